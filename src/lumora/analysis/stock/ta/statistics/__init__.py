"""Rolling statistics of one column."""

from lumora.analysis.stock.ta.statistics._mad import mad
from lumora.analysis.stock.ta.statistics._variance import variance
from lumora.analysis.stock.ta.statistics._entropy import entropy
from lumora.analysis.stock.ta.statistics._stdev import stdev
from lumora.analysis.stock.ta.statistics._zscore import zscore
from lumora.analysis.stock.ta.statistics._median import median
from lumora.analysis.stock.ta.statistics._skew import skew
from lumora.analysis.stock.ta.statistics._kurtosis import kurtosis

__all__ = [
    "mad",
    "variance",
    "entropy",
    "stdev",
    "zscore",
    "median",
    "skew",
    "kurtosis",
]
