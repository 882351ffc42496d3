"""Trend indicators."""

from lumora.analysis.stock.ta.trend._psar import psar
from lumora.analysis.stock.ta.trend._adx import adx
from lumora.analysis.stock.ta.trend._chop import chop
from lumora.analysis.stock.ta.trend._cksp import cksp
from lumora.analysis.stock.ta.trend._qstick import qstick
from lumora.analysis.stock.ta.trend._vortex import vortex
from lumora.analysis.stock.ta.trend._aroon import aroon
from lumora.analysis.stock.ta.trend._ttm_trend import ttm_trend
from lumora.analysis.stock.ta.trend._amat import amat
from lumora.analysis.stock.ta.trend._decay import decay
from lumora.analysis.stock.ta.trend._dpo import dpo
from lumora.analysis.stock.ta.trend._increasing import increasing
from lumora.analysis.stock.ta.trend._decreasing import decreasing
from lumora.analysis.stock.ta.trend._vhf import vhf

__all__ = [
    "psar",
    "adx",
    "chop",
    "cksp",
    "qstick",
    "vortex",
    "aroon",
    "ttm_trend",
    "amat",
    "decay",
    "dpo",
    "increasing",
    "decreasing",
    "vhf",
]
