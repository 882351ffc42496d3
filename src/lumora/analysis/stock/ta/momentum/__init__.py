"""Momentum indicators."""

from lumora.analysis.stock.ta.momentum._stoch import stoch
from lumora.analysis.stock.ta.momentum._cci import cci
from lumora.analysis.stock.ta.momentum._macd import macd
from lumora.analysis.stock.ta.momentum._rsi import rsi

__all__ = [
    "stoch",
    "cci",
    "macd",
    "rsi",
]
