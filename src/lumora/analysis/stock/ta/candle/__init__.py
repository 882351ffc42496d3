"""Candle indicators."""

from lumora.analysis.stock.ta.candle._ha import ha

__all__ = [
    "ha",
]
