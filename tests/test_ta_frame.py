"""The frame that the 22 momentum, candle, performance, statistics and signal
modules share, checked as one table over all of them: module form, the
function object, argument binding, conversion and exact-type tests in their
order, the copy rule and the globals looked up at each call."""

import inspect
import math
import sys
from pathlib import Path

import numpy as np
import pandas as pd
import pandas_ta
import pytest

sys.path.insert(0, str(Path(__file__).parent))
from ta_modules import CATEGORIES, MODULES, REQUIRED  # noqa: E402
from ta_support import RecordingTA, price_frame  # noqa: E402

each = pytest.mark.parametrize("m", MODULES, ids=lambda m: m.name)

# A value of the wrong exact type for each tested annotation, and its type name.
WRONG = {"list[str]": (("HIGH", "LOW", "CLOSE"), "tuple"), "str": (None, "NoneType"), "int": (True, "bool")}
EXPECTED = {"list[str]": "list", "str": "str", "int": "int"}


def required_args(m):
    """Valid values for the required parameters after `df`."""
    return {"column_a": "CLOSE", "column_b": "OPEN", "column": "CLOSE", "value": 50_000.0}


def call(m, df, **kwargs):
    """A call with valid required arguments, by keyword, and `kwargs`."""
    return m.fn(df, **{p: required_args(m)[p] for p in m.required[1:] if p not in kwargs}, **kwargs)


@pytest.fixture
def df():
    return price_frame(80)


@pytest.fixture
def recorder(monkeypatch):
    """A recording `ta` in every module that binds one."""
    rec = RecordingTA()
    for m in MODULES:
        if m.style != "cross":
            monkeypatch.setattr(m.module, "ta", rec)
    return rec


class CopySpy:
    """Records the frames whose `copy` is called without arguments."""

    def __init__(self, monkeypatch):
        self.copied = []
        real = pd.DataFrame.copy

        def copy(frame, *args, **kwargs):
            if not args and not kwargs:
                self.copied.append(frame)
            return real(frame, *args, **kwargs)

        monkeypatch.setattr(pd.DataFrame, "copy", copy)

    def copies(self, frame):
        return sum(f is frame for f in self.copied)


# --- module form ---------------------------------------------------------------


@each
def test_module_form(m):
    mod = m.module
    assert mod.__doc__ == ("Draw Down" if m.name == "drawdown" else m.name) + " 지표\n\n"
    assert mod.__all__ == [m.name]
    bound = [k for k in vars(mod) if not k.startswith("__")]
    assert bound == (["pd", m.name] if m.style == "cross" else ["pd", "ta", m.name])
    assert mod.pd is pd and getattr(mod, "ta", pandas_ta) is pandas_ta
    star = {}
    exec(f"from {mod.__name__} import *", star)
    assert [k for k in star if k != "__builtins__"] == [m.name]


def test_category_packages_and_package_reexports():
    import importlib

    import lumora as lm
    import lumora.analysis.stock.ta as ta_pkg

    for category, names in CATEGORIES.items():
        sub = importlib.import_module(f"lumora.analysis.stock.ta.{category}")
        assert sub.__all__ == names
    for m in MODULES:
        assert getattr(lm, m.name) is m.fn and getattr(ta_pkg, m.name) is m.fn
        assert m.name in ta_pkg.__all__
    star = {}
    exec("from lumora.analysis.stock.ta import *", star)
    assert star["rsi"] is lm.rsi and star["cross"] is lm.cross


@each
def test_function_object(m):
    fn = m.fn
    assert fn.__name__ == fn.__qualname__ == m.name
    assert fn.__module__ == m.module.__name__
    defaults = tuple(d for _, _, d in m.all_params if d is not REQUIRED)
    assert fn.__defaults__ == defaults
    assert [type(d) for d in fn.__defaults__] == [type(d) for d in defaults]
    assert fn.__kwdefaults__ is None
    annotations = {p: a for p, a, _ in m.all_params} | {"return": "pd.DataFrame"}
    assert list(fn.__annotations__.items()) == list(annotations.items())

    sig = inspect.signature(fn)
    assert [(p.name, p.kind, p.default, p.annotation) for p in sig.parameters.values()] == [
        (p, inspect.Parameter.POSITIONAL_OR_KEYWORD, d, a) for p, a, d in m.all_params]
    assert sig.return_annotation == "pd.DataFrame"

    local_names = {"join": ["df_out"], "statistic": ["df_out"], "threshold": [],
                   "cross": ["series_a", "series_b", "_cross_up"]}[m.style]
    if m.input_param == "columns":
        local_names = ["args", *local_names]
    assert fn.__code__.co_varnames == (*[p for p, _, _ in m.all_params], *local_names)
    assert fn.__code__.co_argcount == len(m.all_params)


@pytest.mark.parametrize("m", [m for m in MODULES if m.input_param == "columns"], ids=lambda m: m.name)
def test_default_column_list_is_one_object_that_calls_leave_alone(m, df, recorder):
    default = m.fn.__defaults__[0]
    m.fn(df)
    m.fn(df)
    assert recorder.calls[0][1] and default == m.params[0][2] and m.fn.__defaults__[0] is default
    default.append("NOPE")  # the caller who changes the list changes later defaults
    try:
        with pytest.raises(KeyError, match="NOPE"):
            m.fn(df)
    finally:
        default.pop()


# --- binding -------------------------------------------------------------------


@each
def test_binding_errors(m, df):
    n, required = len(m.all_params), len(m.required)
    full = [df, *[required_args(m).get(p, d) for p, _, d in m.all_params[1:]]]
    with pytest.raises(TypeError) as info:
        m.fn(*full, 1)
    assert str(info.value) == f"{m.name}() takes at most {n} positional arguments ({n + 1} given)"
    plural = "" if required == 1 else "s"
    with pytest.raises(TypeError) as info:
        m.fn()
    assert str(info.value) == f"{m.name}() takes at least {required} positional argument{plural} (0 given)"
    with pytest.raises(TypeError) as info:
        m.fn(bogus=1)
    assert str(info.value) == f"{m.name}() takes at least {required} positional argument{plural} (0 given)"
    second = m.all_params[1][0]
    with pytest.raises(TypeError) as info:
        m.fn(*full[:max(2, required)], **{second: full[1]})
    assert str(info.value) == f"{m.name}() got multiple values for keyword argument '{second}'"
    with pytest.raises(TypeError) as info:
        call(m, df, window=5)
    assert str(info.value) == f"{m.name}() got an unexpected keyword argument 'window'"


@pytest.mark.parametrize("m", [m for m in MODULES if len(m.required) == 3], ids=lambda m: m.name)
def test_required_parameters_may_come_by_keyword(m, df):
    args = {p: required_args(m)[p] for p in m.required[1:]}
    pd.testing.assert_frame_equal(m.fn(df=df, **args), call(m, df))
    with pytest.raises(TypeError) as info:
        m.fn(df, **{m.required[2]: args[m.required[2]]})
    assert str(info.value) == f"{m.name}() takes at least 3 positional arguments (1 given)"


# --- conversion and exact-type tests ----------------------------------------------

EXACT = [pytest.param(m, p, a, id=f"{m.name}-{p}") for m in MODULES for p, a, _ in m.params if a in WRONG]


@pytest.mark.parametrize("m,param,annotation", EXACT)
def test_exact_type_refusals(m, param, annotation, df, recorder, monkeypatch):
    spy = CopySpy(monkeypatch)
    near = {"list[str]": [list.__new__(type("L", (list,), {})), None],
            "str": [np.str_("CLOSE"), 1, type("S", (str,), {})("CLOSE")],
            "int": [30.0, None, np.int64(3), type("I", (int,), {})(3)]}[annotation]
    for bad, got in [WRONG[annotation], *[(v, type(v).__qualname__) for v in near]]:
        with pytest.raises(TypeError) as info:
            call(m, df, **{param: bad})
        expected = EXPECTED[annotation]
        text = str(info.value)
        assert text.startswith(f"Argument '{param}' has incorrect type (expected {expected}, got ")
        if bad is WRONG[annotation][0]:
            assert text.endswith(f"got {got})")
    assert spy.copied == [] and recorder.calls == []


@pytest.mark.parametrize("m", [m for m in MODULES if sum(a in WRONG for _, a, _ in m.params) > 1],
                         ids=lambda m: m.name)
def test_first_failing_exact_test_is_reported(m, df):
    tested = [(p, a) for p, a, _ in m.params if a in WRONG]
    wrong = {p: WRONG[a][0] for p, a in reversed(tested)}
    first, annotation = tested[0]
    with pytest.raises(TypeError, match=rf"^Argument '{first}' has incorrect type \(expected {EXPECTED[annotation]},"):
        call(m, df, **wrong)


FLOATS = [pytest.param(m, p, id=f"{m.name}-{p}") for m in MODULES for p, a, _ in m.params if a == "float"]


def conversion_error(value):
    with pytest.raises((TypeError, OverflowError)) as info:
        math.isnan(value)
    return info.type, str(info.value)


@pytest.mark.parametrize("m,param", FLOATS)
@pytest.mark.parametrize("value", ["1", None, [1.0], 10**400])
def test_real_numbers_are_converted_before_every_exact_test(m, param, value, df, recorder, monkeypatch):
    spy = CopySpy(monkeypatch)
    kind, text = conversion_error(value)
    wrong_input = {p: None for p, a, _ in m.params if a == "str"}
    with pytest.raises(kind) as info:
        m.fn(df, **wrong_input, **{param: value})
    assert str(info.value) == text
    assert spy.copied == [] and recorder.calls == []


# --- copy rule and globals ----------------------------------------------------------


@each
@pytest.mark.parametrize("inplace,copies", [(False, 1), (0, 1), ("", 1), (None, 1),
                                            (True, 0), (1, 0), ("x", 0), ([0], 0)])
def test_inplace_is_truth_tested(m, inplace, copies, df, monkeypatch):
    spy = CopySpy(monkeypatch)
    call(m, df, inplace=inplace)
    assert spy.copies(df) == copies


class BadTruth:
    def __bool__(self):
        raise ZeroDivisionError("no truth value")


@each
def test_inplace_truth_error_passes_out_before_anything(m, df, recorder, monkeypatch):
    before = df.copy()
    spy = CopySpy(monkeypatch)
    with pytest.raises(ZeroDivisionError, match="no truth value"):
        call(m, df, inplace=BadTruth())
    assert spy.copied == [] and recorder.calls == []
    pd.testing.assert_frame_equal(df, before)


@each
def test_missing_column_raises_keyerror_and_writes_nothing(m, df, recorder):
    before = df.copy()
    missing = {"columns": ["HIGH", "NOPE", "CLOSE"]}.get(m.input_param, "NOPE")
    with pytest.raises(KeyError, match="NOPE"):
        call(m, df, **{m.input_param: missing}, inplace=True)
    pd.testing.assert_frame_equal(df, before)
    if m.input_param == "columns":
        assert recorder.calls == []  # the inputs are selected before pandas_ta is looked up


@each
def test_globals_are_looked_up_at_every_call(m, df, monkeypatch):
    if m.style != "cross":
        rec = RecordingTA()
        monkeypatch.setattr(m.module, "ta", rec)
        call(m, df)
        assert [c[0] for c in rec.calls] == [m.name]
        monkeypatch.delattr(m.module, "ta")
        with pytest.raises(NameError, match="name 'ta' is not defined"):
            call(m, df)
    elif m.name == "cross_value":
        monkeypatch.delattr(m.module, "pd")
        with pytest.raises(NameError, match="name 'pd' is not defined"):
            call(m, df)


# --- the installed pandas_ta ----------------------------------------------------------


def test_every_keyword_is_a_named_parameter_of_the_installed_pandas_ta():
    swallowed = []
    for m in MODULES:
        if m.style == "cross":
            continue
        keywords = (*m.keywords, "asint") if m.style == "threshold" else m.keywords
        taken = inspect.signature(getattr(pandas_ta, m.name)).parameters
        swallowed += [(m.name, k) for k in keywords
                      if k not in taken or taken[k].kind is inspect.Parameter.VAR_KEYWORD]
    assert swallowed == []
