"""The fourteen moving-average indicator modules: module form, signatures,
argument binding and entry tests, the calls that reach pandas_ta, the frames
they return, and their docstrings.

The behaviour every module shares is one table (MODULES) driving parametrized
tests; what only `sma` does (it writes one column instead of joining) has
tests of its own."""

import importlib
import inspect
import sys
from dataclasses import dataclass, field
from pathlib import Path

import numpy as np
import pandas as pd
import pandas_ta
import pytest

sys.path.insert(0, str(Path(__file__).parent))
from ta_support import RecordingTA, price_frame  # noqa: E402

PACKAGE = "lumora.analysis.stock.ta.moving_average"


@dataclass
class Member:
    name: str
    # parameters between `df` and `inplace`: (name, annotation, default)
    params: list
    # parameters handed to pandas_ta as keywords, in the order they arrive
    keywords: list
    title: str
    description: str | None
    # the `:param` lines between `columns` and `inplace`
    param_docs: list = field(default_factory=list)
    # columns of a price frame that make a computable call, when the default does not
    inputs: list | None = None
    # non-default indicator settings for the value comparison
    settings: dict = field(default_factory=dict)
    # local names that the code object records after the parameters
    locals: tuple = ()

    @property
    def module(self):
        return importlib.import_module(f"{PACKAGE}._{self.name}")

    @property
    def fn(self):
        return getattr(self.module, self.name)

    @property
    def all_params(self):
        return [("df", "pd.DataFrame", inspect.Parameter.empty), *self.params,
                ("inplace", "bool", False)]

    @property
    def default_columns(self):
        return self.params[0][2]


OFFSET_DOC = ":param int offset: How many periods to offset the result,"
OFFSET = ("offset", "int", 0)
LOCALS = ("args", "kwargs", "df_out")


def _offset_only(name, columns, title, description):
    return Member(name, [("columns", "list[str]", columns), OFFSET], ["offset"], title,
                  description, [OFFSET_DOC], settings={"offset": 2}, locals=LOCALS)


def _plain(name, columns, title, description, inputs=None):
    return Member(name, [("columns", "list[str]", columns)], [], title, description,
                  inputs=inputs)


MODULES = [
    Member("kama",
           [("columns", "list[str]", ["CLOSE"]), ("fast", "int", 2), ("slow", "int", 30),
            ("drift", "int", 1), OFFSET],
           ["fast", "slow", "drift", "offset"],
           "Kaufman's Adaptive Moving Average (KAMA)", None,
           [":param int fast: Fast MA period,", ":param int slow: Slow MA period,",
            ":param int drift: The difference period,", OFFSET_DOC],
           settings={"fast": 3, "slow": 20, "drift": 2, "offset": 1}, locals=LOCALS),
    Member("wma", [("columns", "list[str]", ["CLOSE"]), ("asc", "bool", True), OFFSET],
           ["asc", "offset"], "Weighted Moving Average (WMA)",
           "The Weighted Moving Average where the weights are linearly increasing and",
           [":param bool asc: Recent values weigh more,", OFFSET_DOC],
           settings={"asc": False, "offset": 1}, locals=("kwargs",)),
    _offset_only("supertrend", ["HIGH", "LOW", "CLOSE"], "Supertrend (supertrend)",
                 "Supertrend is an overlap indicator. It is used to help identify trend"),
    _offset_only("vwma", ["CLOSE", "VOLUME"], "Volume Weighted Moving Average (VWMA)",
                 "Volume Weighted Moving Average."),
    _offset_only("linreg", ["CLOSE"], "Linear Regression Moving Average (linreg)",
                 "Linear Regression Moving Average (LINREG). This is a simplified version of a"),
    _offset_only("trima", ["CLOSE"], "Triangular Moving Average (TRIMA)",
                 "A weighted moving average where the shape of the weights are triangular and the"),
    _offset_only("alma", ["CLOSE"], "Arnaud Legoux Moving Average (ALMA)",
                 "The ALMA moving average uses the curve of the Normal (Gauss) distribution, which"),
    _offset_only("rma", ["CLOSE"], "wildeR's Moving Average (RMA)",
                 "The WildeR's Moving Average is simply an Exponential Moving Average (EMA) with"),
    Member("sma",
           [("length", "int", 10), ("column", "str", "CLOSE"),
            ("out_column", "Optional[str]", None)],
           ["length"], "단순이동평균(SMA: Simple Moving Average) 계산 함수", None,
           settings={"length": 5}),
    _plain("hwma", ["CLOSE", "CLOSE"], "HWMA (Holt-Winter Moving Average)",
           "Indicator HWMA (Holt-Winter Moving Average) is a three-parameter moving average"),
    _plain("hlc3", [], "Indicator: HLC3", "설명", inputs=["HIGH", "LOW", "CLOSE"]),
    _plain("hl2", [], "Indicator: HL2", "설명", inputs=["HIGH", "LOW"]),
    _plain("midpoint", [], "Indicator: Midpoint", "설명", inputs=["CLOSE"]),
    _plain("ohlc4", [], "Indicator: OHLC4", "설명", inputs=["OPEN", "HIGH", "LOW", "CLOSE"]),
]
JOINING = [m for m in MODULES if m.name != "sma"]
SMA = next(m for m in MODULES if m.name == "sma")


def by_name(members):
    return pytest.mark.parametrize("m", members, ids=lambda m: m.name)


@pytest.fixture
def df():
    return price_frame()


@pytest.fixture
def recorder(monkeypatch):
    """Installs a RecordingTA in every module of the package."""
    rec = RecordingTA()
    for m in MODULES:
        monkeypatch.setattr(m.module, "ta", rec)
    return rec


def inputs_of(m):
    return m.inputs if m.inputs is not None else m.default_columns


def direct(m, df, **settings):
    """What the wrapper should return, done by hand with the real pandas_ta."""
    work = df.copy()
    out = getattr(pandas_ta, m.name)(*[work[c] for c in inputs_of(m)], **settings)
    return pd.concat([work, out], axis=1)


# --- module form -------------------------------------------------------------


@by_name(MODULES)
def test_module_docstring_all_and_globals(m):
    mod = m.module
    assert mod.__doc__ == f"{m.name} 지표\n\n"
    assert mod.pd is pd and mod.ta is pandas_ta
    public = {k for k in vars(mod) if not k.startswith("_")}
    if m.name == "sma":
        assert not hasattr(mod, "__all__")
        assert public == {"Optional", "pd", "ta", "sma"}
    else:
        assert mod.__all__ == [m.name]
        assert public == {"pd", "ta", m.name}


def test_package_exports_all_fourteen():
    pkg = importlib.import_module(PACKAGE)
    ta_pkg = importlib.import_module("lumora.analysis.stock.ta")
    names = [m.name for m in MODULES]
    assert sorted(pkg.__all__) == sorted(names) and len(pkg.__all__) == 14
    for m in MODULES:
        assert getattr(pkg, m.name) is m.fn and getattr(ta_pkg, m.name) is m.fn
        assert m.name in ta_pkg.__all__


@by_name(MODULES)
def test_function_object(m):
    fn = m.fn
    assert fn.__name__ == fn.__qualname__ == m.name
    assert fn.__module__ == f"{PACKAGE}._{m.name}"
    assert fn.__kwdefaults__ is None
    assert fn.__defaults__ == tuple(d for _, _, d in m.all_params[1:])
    ann = {n: a for n, a, _ in m.all_params}
    ann["return"] = "pd.DataFrame"
    assert list(fn.__annotations__.items()) == list(ann.items())
    code = fn.__code__
    assert code.co_firstlineno == 11
    params = tuple(n for n, _, _ in m.all_params)
    assert code.co_varnames[:len(params)] == params
    assert set(m.locals) <= set(code.co_varnames[len(params):])


@by_name(MODULES)
def test_signature(m):
    sig = inspect.signature(m.fn)
    expected = [inspect.Parameter(n, inspect.Parameter.POSITIONAL_OR_KEYWORD, default=d, annotation=a)
                for n, a, d in m.all_params]
    assert list(sig.parameters.values()) == expected
    assert sig.return_annotation == "pd.DataFrame"


@by_name(JOINING)
def test_default_column_list_is_one_shared_object(m, df, monkeypatch):
    calls = []

    def record(*args, **kwargs):
        calls.append([s.name for s in args])
        return pd.DataFrame(index=df.index)

    monkeypatch.setattr(m.module, "ta", type("T", (), {m.name: staticmethod(record)}))
    default = m.fn.__defaults__[0]
    assert default is inspect.signature(m.fn).parameters["columns"].default
    m.fn(df)
    default.append("OPEN")
    try:
        m.fn(df)
    finally:
        default.pop()
    assert calls == [list(m.default_columns), [*m.default_columns, "OPEN"]]
    assert m.fn.__defaults__[0] == m.default_columns


# --- docstrings --------------------------------------------------------------

SHARED_HEAD = [":param pd.DataFrame df: 가격 데이터를 포함한 pandas 데이터프레임",
               ":param list[str] columns: 입력 컬럼들의 이름 문자열 리스트."]
SHARED_TAIL = [":param bool inplace: inplace=True 이면 계산 결과를 입력 데이터프레임에 추가.",
               "  inplace=True 이면 계산 결과를 복사된 데이터프레임에 추가. 디폴트는 False.",
               ":return pd.DataFrame: 계산된 데이터 컬럼이 포함된 pandas 데이터프레임",
               "", "", "##### 예제 코드", "",
               ">>> from lumora.data import daily_stock",
               ">>> from lumora.analysis.stock.ta import *",
               '>>> df = daily_stock("005930")']


def _doc(lines):
    return "\n" + "".join(f"    {line}\n" if line else "\n" for line in lines) + "    "


@by_name(JOINING)
def test_docstring(m):
    lines = m.fn.__doc__.split("\n")
    description = m.description
    if description is None:
        # kama: one free sentence naming the developer, broken off after "is a moving average"
        description = lines[3].removeprefix("    ")
        assert "Kaufman" in description and description.endswith(" is a moving average")
    expected = _doc([m.title, "", description, "", *SHARED_HEAD, *m.param_docs, *SHARED_TAIL])
    assert m.fn.__doc__ == expected


def test_sma_docstring():
    assert SMA.fn.__doc__ == _doc([
        "단순이동평균(SMA: Simple Moving Average) 계산 함수",
        "",
        ":param pd.DataFrame df: 가격 데이터를 포함한 데이터프레임",
        ":param int length: 단순평균 기간을 나타내는 양의 정수. 디폴트 10",
        ':param str column: 데이터프레임의 가격 컬럼의 이름. 디폴트 "CLOSE"',
        ':param Optional[str] out_column: 결과 컬럼명 문자열. None이면 f"SMA_{length}"',
        ":param bool inplace: True면 계산 결과를 입력 데이터프레임에 추가. 디폴트 False",
        ":return pd.DataFrame: 출력 데이터프레임",
    ])


# --- what reaches pandas_ta, and what comes back ----------------------------


@by_name(JOINING)
def test_result_equals_pandas_ta_joined_on(m, df):
    before = df.copy()
    columns = inputs_of(m)
    got = m.fn(df, columns, **m.settings)
    pd.testing.assert_frame_equal(got, direct(m, df, **m.settings))
    assert list(got.columns[:len(df.columns)]) == list(df.columns)
    assert len(got.columns) > len(df.columns)
    pd.testing.assert_frame_equal(df, before)


@by_name(JOINING)
def test_defaults_reach_pandas_ta(m, df, recorder):
    columns = inputs_of(m)
    if m.inputs is None:
        m.fn(df)
    else:
        m.fn(df, list(columns))
    [(name, args, kwargs)] = recorder.calls
    assert name == m.name
    assert [s.name for s in args] == list(columns)
    for series, column in zip(args, columns):
        pd.testing.assert_series_equal(series, df[column])
    defaults = dict((n, d) for n, _, d in m.params)
    assert list(kwargs.items()) == [(k, defaults[k]) for k in m.keywords]


@by_name([m for m in JOINING if m.keywords])
def test_keywords_keep_their_order_and_objects(m, df, recorder):
    # Given in reverse order, the keywords still reach pandas_ta in the wrapper's order,
    # each the very object the caller passed.
    given = {k: m.settings[k] for k in reversed(m.keywords)}
    m.fn(df, **given)
    [(_, _, kwargs)] = recorder.calls
    assert list(kwargs) == m.keywords
    assert all(kwargs[k] is given[k] for k in m.keywords)


def test_wma_asc_is_passed_untested(df, recorder):
    from lumora.analysis.stock.ta.moving_average import wma

    for asc in (0, None, "no"):
        wma(df, asc=asc, offset=-1)
    assert [(c[2]["asc"], c[2]["offset"]) for c in recorder.calls] == [(0, -1), (None, -1), ("no", -1)]


@pytest.mark.parametrize("name, columns, expected", [
    ("hwma", ["CLOSE"], ["CLOSE"]),
    ("ohlc4", ["OPEN", "HIGH", "LOW", "CLOSE"], ["OPEN", "HIGH", "LOW", "CLOSE"]),
    ("hl2", ["LOW", "HIGH"], ["LOW", "HIGH"]),  # taken as given, never reordered
    ("linreg", ["CLOSE", "VOLUME"], ["CLOSE", "VOLUME"]),  # the wrapper counts nothing
])
def test_inputs_follow_columns_as_given(name, columns, expected, df, recorder):
    fn = getattr(importlib.import_module(PACKAGE), name)
    fn(df, columns)
    [(_, args, _)] = recorder.calls
    assert [s.name for s in args] == expected


@pytest.mark.parametrize("name", ["hlc3", "hl2", "midpoint", "ohlc4"])
def test_empty_default_calls_pandas_ta_bare(name, df, recorder):
    fn = getattr(importlib.import_module(PACKAGE), name)
    before = df.copy()
    with pytest.raises(TypeError, match="required positional argument"):
        fn(df)
    assert recorder.calls == [(name, (), {})]
    pd.testing.assert_frame_equal(df, before)


@by_name(MODULES)
def test_ta_is_looked_up_at_every_call(m, df, monkeypatch):
    monkeypatch.delattr(m.module, "ta")
    with pytest.raises(NameError, match="^name 'ta' is not defined$"):
        m.fn(df, m.inputs) if m.inputs else m.fn(df)


# --- the caller's frame ------------------------------------------------------


class CopySpy:
    """Records which frames had `copy` called on them."""

    def __init__(self, monkeypatch):
        self.copied = []
        real = pd.DataFrame.copy

        def copy(frame, *args, **kwargs):
            self.copied.append(frame)
            return real(frame, *args, **kwargs)

        monkeypatch.setattr(pd.DataFrame, "copy", copy)

    def copied_object(self, obj):
        return any(f is obj for f in self.copied)


@by_name(JOINING)
@pytest.mark.parametrize("inplace", [False, True, 1, "yes", [0]])
def test_joining_modules_never_change_the_callers_frame(m, inplace, df, monkeypatch):
    before = price_frame()
    spy = CopySpy(monkeypatch)
    got = m.fn(df, inputs_of(m), inplace=inplace)
    assert got is not df
    assert spy.copied_object(df) is (not inplace)
    pd.testing.assert_frame_equal(df, before)


@pytest.mark.parametrize("inplace", [0, "", None])
def test_false_inplace_values_copy(inplace, df, monkeypatch):
    spy = CopySpy(monkeypatch)
    MODULES[0].fn(df, inplace=inplace)
    assert spy.copied_object(df)


class BadTruth:
    def __bool__(self):
        raise ZeroDivisionError("no truth value")


@by_name(MODULES)
def test_inplace_truth_error_passes_out_before_anything(m, df, recorder, monkeypatch):
    spy = CopySpy(monkeypatch)
    with pytest.raises(ZeroDivisionError, match="no truth value"):
        m.fn(df, inplace=BadTruth())
    assert spy.copied == [] and recorder.calls == []


@by_name(MODULES)
def test_missing_column_is_pandas_keyerror_before_pandas_ta(m, df, recorder):
    before = df.copy()
    args = ([10, "NOPE"] if m is SMA else [["CLOSE", "NOPE"]])
    with pytest.raises(KeyError, match="NOPE"):
        m.fn(df, *args, inplace=True)
    assert recorder.calls == []
    pd.testing.assert_frame_equal(df, before)


# --- sma: one column written into the work frame -----------------------------


@pytest.mark.filterwarnings("error")  # a plain column assignment: no chained-assignment warning
def test_sma_writes_one_column_into_a_copy(df, recorder):
    before = df.copy()
    got = SMA.fn(df)
    assert got is not df
    pd.testing.assert_frame_equal(df, before)
    assert list(got.columns) == [*df.columns, "SMA_10"]
    pd.testing.assert_series_equal(got["SMA_10"], pandas_ta.sma(df["CLOSE"], length=10),
                                   check_names=False)
    [(name, args, kwargs)] = recorder.calls
    assert name == "sma" and list(kwargs.items()) == [("length", 10)]
    assert len(args) == 1 and args[0].name == "CLOSE"


def test_sma_inplace_writes_into_the_callers_frame(df):
    columns = list(df.columns)
    got = SMA.fn(df, inplace=True)
    assert got is df and list(df.columns) == [*columns, "SMA_10"]
    SMA.fn(df, inplace=True)  # the same name is replaced, not added again
    assert list(df.columns) == [*columns, "SMA_10"]


@pytest.mark.filterwarnings("error")
@pytest.mark.parametrize("args, kwargs, column", [
    ((5,), {}, "SMA_5"),
    ((-5,), {}, "SMA_-5"),
    ((5,), {"out_column": "MA"}, "MA"),
    ((5,), {"out_column": ""}, ""),  # an empty name is a name, not "use the default"
    ((3, "OPEN"), {}, "SMA_3"),
])
def test_sma_output_column_name(args, kwargs, column, df, recorder):
    got = SMA.fn(df, *args, **kwargs)
    assert got.columns[-1] == column and len(got.columns) == len(df.columns) + 1
    [(_, (series,), kw)] = recorder.calls
    assert series.name == (args[1] if len(args) > 1 else "CLOSE")
    assert kw == {"length": args[0]}


def test_sma_pandas_ta_failure_leaves_frame_unwritten(df, monkeypatch):
    def boom(*args, **kwargs):
        raise RuntimeError("pandas_ta failed")

    monkeypatch.setattr(SMA.module, "ta", type("T", (), {"sma": staticmethod(boom)}))
    before = df.copy()
    with pytest.raises(RuntimeError, match="pandas_ta failed"):
        SMA.fn(df, inplace=True)
    pd.testing.assert_frame_equal(df, before)


# --- argument binding and entry tests ----------------------------------------


def full_positional(m, df):
    return [df, *(d for _, _, d in m.all_params[1:])]


@by_name(MODULES)
def test_too_many_positional(m, df):
    n = len(m.all_params)
    with pytest.raises(TypeError) as e:
        m.fn(*full_positional(m, df), None)
    assert str(e.value) == f"{m.name}() takes at most {n} positional arguments ({n + 1} given)"


@by_name(MODULES)
@pytest.mark.parametrize("kwargs", [{}, {"bogus": 1}, {"inplace": True}])
def test_missing_df_is_reported_first(m, kwargs):
    with pytest.raises(TypeError) as e:
        m.fn(**kwargs)
    assert str(e.value) == f"{m.name}() takes at least 1 positional argument (0 given)"


@by_name(MODULES)
def test_multiple_values(m, df):
    second = m.params[0]
    with pytest.raises(TypeError) as e:
        m.fn(df, second[2], **{second[0]: second[2]})
    assert str(e.value) == f"{m.name}() got multiple values for keyword argument '{second[0]}'"


@by_name(MODULES)
def test_unexpected_keyword(m, df, recorder):
    foreign = "columns" if m is SMA else "length"
    with pytest.raises(TypeError) as e:
        m.fn(df, **{foreign: 20})
    assert str(e.value) == f"{m.name}() got an unexpected keyword argument '{foreign}'"
    with pytest.raises(TypeError, match="'df'"):
        m.fn(df, df=df)
    assert recorder.calls == []


class ListSub(list):
    pass


BAD_VALUES = {
    "list": [(("CLOSE",), "tuple"), (None, "NoneType"), ("CLOSE", "str"), (ListSub(["CLOSE"]), "ListSub")],
    "int": [(True, "bool"), (2.0, "float"), (None, "NoneType"), (np.int64(2), "numpy.int64"), ("2", "str")],
    "str": [(None, "NoneType"), (1, "int"), (b"CLOSE", "bytes")],
    "Optional[str]": [(1, "int"), (["A"], "list")],
}
EXPECTED = {"list[str]": "list", "int": "int", "str": "str", "Optional[str]": "str"}
TYPE_CASES = [
    pytest.param(m, p, bad, got, id=f"{m.name}-{p}-{got}")
    for m in MODULES for p, ann, _ in m.params if ann in EXPECTED
    for bad, got in BAD_VALUES[ann if ann != "list[str]" else "list"]
]


@pytest.mark.parametrize("m, param, bad, got", TYPE_CASES)
def test_exact_type_refusals(m, param, bad, got, df, recorder):
    ann = dict((n, a) for n, a, _ in m.params)[param]
    with pytest.raises(TypeError) as e:
        m.fn(df, **{param: bad})
    assert str(e.value) == (f"Argument '{param}' has incorrect type "
                            f"(expected {EXPECTED[ann]}, got {got})")
    assert recorder.calls == []


@by_name([m for m in MODULES if sum(a in EXPECTED for _, a, _ in m.params) > 1])
def test_first_failing_parameter_is_reported(m, df):
    tested = [(n, a) for n, a, _ in m.params if a in EXPECTED]
    # every tested parameter wrong, given as keywords in reverse order
    kwargs = {n: BAD_VALUES[a if a != "list[str]" else "list"][0][0] for n, a in reversed(tested)}
    with pytest.raises(TypeError, match=f"^Argument '{tested[0][0]}' "):
        m.fn(df, **kwargs)


@pytest.mark.parametrize("m, value", [(MODULES[0], -3), (SMA, 0)], ids=["kama", "sma"])
def test_any_int_passes_the_entry_test(m, value, df, recorder):
    key = m.keywords[-1]
    m.fn(df, **{key: value})
    assert recorder.calls[0][2][key] == value


# --- the installed pandas_ta takes every keyword by name ----------------------


@by_name([m for m in MODULES if m.keywords])
def test_pandas_ta_takes_every_keyword(m):
    taken = inspect.signature(getattr(pandas_ta, m.name)).parameters
    assert all(taken.get(k) is not None and taken[k].kind is not inspect.Parameter.VAR_KEYWORD
               for k in m.keywords)
