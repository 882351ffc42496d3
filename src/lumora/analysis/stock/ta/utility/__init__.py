"""Signal utilities: crossings and above/below tests."""

from lumora.analysis.stock.ta.utility._cross import cross
from lumora.analysis.stock.ta.utility._cross_value import cross_value
from lumora.analysis.stock.ta.utility._above import above
from lumora.analysis.stock.ta.utility._below import below
from lumora.analysis.stock.ta.utility._above_value import above_value
from lumora.analysis.stock.ta.utility._below_value import below_value

__all__ = [
    "cross",
    "cross_value",
    "above",
    "below",
    "above_value",
    "below_value",
]
