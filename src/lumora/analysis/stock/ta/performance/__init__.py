"""Performance indicators: returns and drawdown."""

from lumora.analysis.stock.ta.performance._log_return import log_return
from lumora.analysis.stock.ta.performance._percent_return import percent_return
from lumora.analysis.stock.ta.performance._drawdown import drawdown

__all__ = [
    "log_return",
    "percent_return",
    "drawdown",
]
