"""What each of the 22 momentum, candle, performance, statistics and signal
modules declares: one table that the tests of these modules share."""

import inspect
from dataclasses import dataclass

from ta_support import Declared

REQUIRED = inspect.Parameter.empty
HLC = ["HIGH", "LOW", "CLOSE"]


@dataclass
class Module(Declared):
    name: str
    category: str
    # parameters between `df` and `inplace`: (name, annotation, default or REQUIRED)
    params: list
    # keywords that reach pandas_ta, in order, each carrying the parameter of its name
    keywords: tuple = ()
    # join | statistic (stored under the result's name) | threshold | cross
    style: str = "join"

    @property
    def dotted(self):
        return f"lumora.analysis.stock.ta.{self.category}._{self.name}"

    @property
    def all_params(self):
        return [("df", "pd.DataFrame", REQUIRED), *self.params, ("inplace", "bool", False)]

    @property
    def required(self):
        return [p for p, _, d in self.all_params if d is REQUIRED]


def _column(*rest):
    return [("column", "str", "CLOSE"), *rest]


def _statistic(name, length=30):
    return Module(name, "statistics", _column(("length", "int", length)), ("length",), "statistic")


def _signal(name, style, value, outs):
    inputs = ([("column", "str", REQUIRED), ("value", "float", REQUIRED)] if value
              else [("column_a", "str", REQUIRED), ("column_b", "str", REQUIRED)])
    return Module(name, "utility", [*inputs, *[(o, "str", d) for o, d in outs]], (), style)


_CROSS_OUT = [("out_column_up", "CROSS_UP"), ("out_column_down", "CROSS_DOWN")]

MODULES = [
    Module("stoch", "momentum", [("columns", "list[str]", HLC), ("k", "int", 14), ("d", "int", 3),
                                 ("smooth_k", "int", 3)], ("k", "d", "smooth_k")),
    Module("cci", "momentum", [("columns", "list[str]", HLC), ("length", "int", 14), ("c", "float", 0.015)],
           ("length", "c")),
    Module("macd", "momentum", _column(("fast", "int", 12), ("slow", "int", 26), ("signal", "int", 9)),
           ("fast", "slow", "signal")),
    Module("rsi", "momentum", _column(("length", "int", 14), ("scalar", "float", 100.0), ("drift", "int", 1)),
           ("length", "scalar", "drift")),
    Module("ha", "candle", [("columns", "list[str]", ["OPEN", "HIGH", "LOW", "CLOSE"])]),
    Module("log_return", "performance", _column(("length", "int", 1), ("cumulative", "bool", False)),
           ("length", "cumulative")),
    Module("percent_return", "performance", _column(("length", "int", 1), ("cumulative", "bool", False)),
           ("length", "cumulative")),
    Module("drawdown", "performance", _column()),
    *[_statistic(n) for n in ("mad", "variance", "stdev", "zscore", "median", "skew", "kurtosis")],
    _statistic("entropy", 10),
    _signal("cross", "cross", False, _CROSS_OUT),
    _signal("cross_value", "cross", True, _CROSS_OUT),
    _signal("above", "threshold", False, [("out_column", "ABOVE")]),
    _signal("below", "threshold", False, [("out_column", "BELOW")]),
    _signal("above_value", "threshold", True, [("out_column", "ABOVE")]),
    _signal("below_value", "threshold", True, [("out_column", "BELOW")]),
]

CATEGORIES = {
    "momentum": ["stoch", "cci", "macd", "rsi"],
    "candle": ["ha"],
    "performance": ["log_return", "percent_return", "drawdown"],
    "statistics": ["mad", "variance", "entropy", "stdev", "zscore", "median", "skew", "kurtosis"],
    "utility": ["cross", "cross_value", "above", "below", "above_value", "below_value"],
}


def by_style(*styles):
    return [m for m in MODULES if m.style in styles]


def module(name):
    return next(m for m in MODULES if m.name == name)
