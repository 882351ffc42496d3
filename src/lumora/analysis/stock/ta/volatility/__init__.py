"""Volatility indicators."""

from lumora.analysis.stock.ta.volatility._true_range import true_range
from lumora.analysis.stock.ta.volatility._atr import atr
from lumora.analysis.stock.ta.volatility._natr import natr
from lumora.analysis.stock.ta.volatility._bbands import bbands
from lumora.analysis.stock.ta.volatility._kc import kc
from lumora.analysis.stock.ta.volatility._donchian import donchian
from lumora.analysis.stock.ta.volatility._accbands import accbands
from lumora.analysis.stock.ta.volatility._aberration import aberration
from lumora.analysis.stock.ta.volatility._hwc import hwc
from lumora.analysis.stock.ta.volatility._rvi import rvi
from lumora.analysis.stock.ta.volatility._massi import massi
from lumora.analysis.stock.ta.volatility._pdist import pdist

__all__ = [
    "true_range",
    "atr",
    "natr",
    "bbands",
    "kc",
    "donchian",
    "accbands",
    "aberration",
    "hwc",
    "rvi",
    "massi",
    "pdist",
]
