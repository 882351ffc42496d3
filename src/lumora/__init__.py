"""lumora: quantitative analysis of the Korean stock market.

Market data from the VARDE data service, technical indicators and a daily
single-stock backtest, all returning pandas objects::

    >>> import lumora as lm
    >>> df = lm.daily_stock("005930", "20220101", "20221231")
"""

__version__ = "0.1.0"

from lumora.data import *  # noqa: F401,F403
from lumora.analysis.stock.ta import *  # noqa: F401,F403
from lumora.analysis.stock.backtest import *  # noqa: F401,F403
