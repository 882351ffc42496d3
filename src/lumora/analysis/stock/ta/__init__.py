"""Technical indicators computed by pandas_ta; every function takes a price frame
and returns it with the indicator's columns."""

from lumora.analysis.stock.ta.moving_average import *  # noqa: F401,F403
from lumora.analysis.stock.ta.trend import *  # noqa: F401,F403
from lumora.analysis.stock.ta.volatility import *  # noqa: F401,F403
from lumora.analysis.stock.ta.volume import *  # noqa: F401,F403

from lumora.analysis.stock.ta import moving_average as _moving_average
from lumora.analysis.stock.ta import trend as _trend
from lumora.analysis.stock.ta import volatility as _volatility
from lumora.analysis.stock.ta import volume as _volume

__all__ = [*_moving_average.__all__, *_trend.__all__, *_volatility.__all__, *_volume.__all__]
