"""Volume indicators."""

from lumora.analysis.stock.ta.volume._obv import obv
from lumora.analysis.stock.ta.volume._pvt import pvt
from lumora.analysis.stock.ta.volume._pvol import pvol
from lumora.analysis.stock.ta.volume._pvr import pvr
from lumora.analysis.stock.ta.volume._ad import ad
from lumora.analysis.stock.ta.volume._adosc import adosc
from lumora.analysis.stock.ta.volume._cmf import cmf
from lumora.analysis.stock.ta.volume._pvi import pvi
from lumora.analysis.stock.ta.volume._nvi import nvi
from lumora.analysis.stock.ta.volume._efi import efi
from lumora.analysis.stock.ta.volume._kvo import kvo
from lumora.analysis.stock.ta.volume._mfi import mfi
from lumora.analysis.stock.ta.volume._eom import eom
from lumora.analysis.stock.ta.volume._vp import vp

__all__ = [
    "obv",
    "pvt",
    "pvol",
    "pvr",
    "ad",
    "adosc",
    "cmf",
    "pvi",
    "nvi",
    "efi",
    "kvo",
    "mfi",
    "eom",
    "vp",
]
