"""Moving-average indicators."""

from lumora.analysis.stock.ta.moving_average._kama import kama
from lumora.analysis.stock.ta.moving_average._wma import wma
from lumora.analysis.stock.ta.moving_average._supertrend import supertrend
from lumora.analysis.stock.ta.moving_average._vwma import vwma
from lumora.analysis.stock.ta.moving_average._linreg import linreg
from lumora.analysis.stock.ta.moving_average._trima import trima
from lumora.analysis.stock.ta.moving_average._alma import alma
from lumora.analysis.stock.ta.moving_average._rma import rma
from lumora.analysis.stock.ta.moving_average._sma import sma
from lumora.analysis.stock.ta.moving_average._hwma import hwma
from lumora.analysis.stock.ta.moving_average._hlc3 import hlc3
from lumora.analysis.stock.ta.moving_average._hl2 import hl2
from lumora.analysis.stock.ta.moving_average._midpoint import midpoint
from lumora.analysis.stock.ta.moving_average._ohlc4 import ohlc4

__all__ = [
    "kama",
    "wma",
    "supertrend",
    "vwma",
    "linreg",
    "trima",
    "alma",
    "rma",
    "sma",
    "hwma",
    "hlc3",
    "hl2",
    "midpoint",
    "ohlc4",
]
