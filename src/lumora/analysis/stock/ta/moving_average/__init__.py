"""Moving-average indicators."""

from lumora.analysis.stock.ta.moving_average._kama import kama

__all__ = ["kama"]
