"""Technical indicators computed by pandas_ta; every function takes a price frame
and returns it with the indicator's columns."""

from lumora.analysis.stock.ta.moving_average import *  # noqa: F401,F403
from lumora.analysis.stock.ta.trend import *  # noqa: F401,F403
from lumora.analysis.stock.ta.volatility import *  # noqa: F401,F403
from lumora.analysis.stock.ta.volume import *  # noqa: F401,F403
from lumora.analysis.stock.ta.momentum import *  # noqa: F401,F403
from lumora.analysis.stock.ta.candle import *  # noqa: F401,F403
from lumora.analysis.stock.ta.performance import *  # noqa: F401,F403
from lumora.analysis.stock.ta.statistics import *  # noqa: F401,F403
from lumora.analysis.stock.ta.utility import *  # noqa: F401,F403

from lumora.analysis.stock.ta import moving_average as _moving_average
from lumora.analysis.stock.ta import trend as _trend
from lumora.analysis.stock.ta import volatility as _volatility
from lumora.analysis.stock.ta import volume as _volume
from lumora.analysis.stock.ta import momentum as _momentum
from lumora.analysis.stock.ta import candle as _candle
from lumora.analysis.stock.ta import performance as _performance
from lumora.analysis.stock.ta import statistics as _statistics
from lumora.analysis.stock.ta import utility as _utility

__all__ = [
    *_moving_average.__all__,
    *_trend.__all__,
    *_volatility.__all__,
    *_volume.__all__,
    *_momentum.__all__,
    *_candle.__all__,
    *_performance.__all__,
    *_statistics.__all__,
    *_utility.__all__,
]
