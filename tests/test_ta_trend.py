"""The trend indicator wrappers (lumora.analysis.stock.ta.trend): one table of
what each module declares, and the shared behaviour checked over all of them
against the real pandas_ta."""

import importlib
import inspect
from dataclasses import dataclass, field

import numpy as np
import pandas as pd
import pandas_ta
import pytest

from ta_support import CopyCountingFrame, RecordingTA, StubTA, conversion_error, price_frame

HLC = ["HIGH", "LOW", "CLOSE"]
PKG = "lumora.analysis.stock.ta.trend"


@dataclass
class Spec:
    name: str
    # (parameter, annotation text, default) for every parameter between df and inplace
    params: list
    # (keyword reaching pandas_ta, parameter whose value it carries), in call order
    keywords: list
    # parameter lines of the docstring, in signature order
    param_lines: list
    title: str
    # a call with every parameter given positionally, and the keywords it must produce
    alt_args: tuple
    alt_keywords: dict
    first_line: int = 11
    typing_import: str | None = None
    float_params: tuple = ()
    int_params: tuple = ()
    untested: tuple = ()  # parameters handed on with no test at all
    example_call: str = ""

    @property
    def input_param(self):
        return self.params[0][0]

    @property
    def module(self):
        return importlib.import_module(f"{PKG}._{self.name}")

    @property
    def fn(self):
        return getattr(self.module, self.name)

    def inputs(self, df, value=None):
        value = self.params[0][2] if value is None else value
        return [df[c] for c in value] if self.input_param == "columns" else [df[value]]


def K(*names):
    return [(n, n) for n in names]


SPECS = [
    Spec("psar",
         [("columns", "list[str]", HLC), ("af0", "float", 0.0), ("af", "float", 0.0), ("max_af", "float", 0.0)],
         K("af0", "af", "max_af"),
         ['    :param list[str] columns: 입력 컬럼들의 이름 문자열 리스트. 디폴트 ["HIGH", "LOW", "CLOSE"].',
          "    :param float af0: 초기 가속 인수. 디폴트 0.02.",
          "    :param float af: 가속 인수. 디폴트 0.02.",
          "    :param float max_af: 최대 가속 인수. 디폴트 0.2."],
         "Parabolic SAR (Stop and Reverse)",
         (["HIGH", "LOW", "CLOSE"], 0.03, 1, 0.3), {"af0": 0.03, "af": 1.0, "max_af": 0.3},
         float_params=("af0", "af", "max_af")),
    Spec("adx",
         [("columns", "list[str]", HLC), ("length", "int", 14), ("lensig", "int", 14),
          ("scalar", "float", 100.0), ("drift", "int", 1)],
         [("length", "length"), ("signal_length", "lensig"), ("scalar", "scalar"), ("drift", "drift")],
         ['    :param list[str] columns: 입력 컬럼들의 이름 문자열 리스트. 디폴트 ["HIGH", "LOW", "CLOSE"].',
          "    :param int length: 구간. 디폴트 14.",
          "    :param int lensig: 신호길이. 디폴트 14.",
          "    :param float scalar: 확대계수. 디폴트 100.",
          "    :param int drift: 차분구간. 디폴트 1"],
         "ADX (Average Directional Movement)",
         (["HIGH", "LOW", "CLOSE"], 10, 5, 50, 2), {"length": 10, "signal_length": 5, "scalar": 50.0, "drift": 2},
         float_params=("scalar",), int_params=("length", "lensig", "drift")),
    Spec("chop",
         [("columns", "list[str]", HLC), ("atr_length", "int", 14), ("drift", "int", 1), ("scalar", "float", 100.0)],
         K("atr_length", "scalar", "drift"),
         ["    :param list[str] columns: 입력 컬럼들의 이름 문자열 리스트.",
          "    :param int atr_length: 디폴트 14.",
          "    :param int drift: 디폴트 1.",
          "    :param float scalar: 디폴트 100."],
         "Choppiness Index.",
         (["HIGH", "LOW", "CLOSE"], 20, 2, 50), {"atr_length": 20, "scalar": 50.0, "drift": 2},
         float_params=("scalar",), int_params=("atr_length", "drift")),
    Spec("cksp",
         [("columns", "list[str]", HLC), ("p", "int", 10), ("x", "float", 1.0), ("q", "int", 9)],
         K("p", "x", "q"),
         ['    :param list[str] columns: 입력 컬럼들의 이름 문자열 리스트. 디폴트 ["HIGH", "LOW", "CLOSE"].',
          "    :param int p: 1차 stop 구간. 디폴트 10.",
          "    :param float x: ATR scalar. 디폴트 1.0.",
          "    :param int q: 2차 stop 구간. 디폴트 9."],
         "Chande Kroll Stop",
         (["HIGH", "LOW", "CLOSE"], 12, 2, 8), {"p": 12, "x": 2.0, "q": 8},
         float_params=("x",), int_params=("p", "q")),
    Spec("qstick",
         [("columns", "list[str]", ["OPEN", "CLOSE"]), ("length", "int", 10),
          ("ma", "Literal['sma', 'dema', 'ema', 'hma', 'rma']", "sma")],
         K("length", "ma"),
         ['    :param list[str] columns: 입력 컬럼들의 이름 문자열 리스트. 디폴트 ["OPEN", "CLOSE"].',
          "    :param int length: 구간 인수. 디폴트 10.",
          '    :param Literal["sma", "dema", "ema", "hma", "rma"] ma: 평균계산방법. 디폴트 "sma".'],
         "Q Stick 지표",
         (["CLOSE", "OPEN"], 5, "ema"), {"length": 5, "ma": "ema"},
         first_line=13, typing_import="Literal", int_params=("length",), untested=("ma",)),
    Spec("vortex",
         [("columns", "list[str]", HLC), ("length", "int", 14), ("drift", "int", 1)],
         K("length", "drift"),
         ["    :param list[str] columns: 입력 컬럼들의 이름 문자열 리스트.",
          "    :param int length: 구간 인수. 디폴트 14.",
          "    :param int drift: 차분구간 인수. 디폴트 1."],
         "Vortex 추세 지표",
         (["HIGH", "LOW", "CLOSE"], 10, 2), {"length": 10, "drift": 2},
         int_params=("length", "drift")),
    Spec("aroon",
         [("columns", "list[str]", ["HIGH", "LOW"]), ("length", "int", 10), ("scalar", "int", 100)],
         K("length", "scalar"),
         ['    :param list[str] columns: 입력 컬럼들의 이름 문자열 리스트. 디폴트 ["HIGH", "LOW"].',
          "    :param int length: length 인수. 디폴트 14.",
          "    :param int scalar: scalar 인수. 디폴트 100."],
         "Aroon 오실레이터 (Aroon Oscillator)",
         (["LOW", "HIGH"], 14, 50), {"length": 14, "scalar": 50},
         int_params=("length", "scalar")),
    Spec("ttm_trend",
         [("columns", "list[str]", HLC), ("length", "int", 6)],
         K("length"),
         ['    :param list[str] columns: 입력 컬럼들의 이름 문자열 리스트. 디폴트 ["HIGH", "LOW", "CLOSE"].',
          "    :param length int: 구간 길이. 디폴트 6."],
         "TTM 추세",
         (["HIGH", "LOW", "CLOSE"], 4), {"length": 4},
         int_params=("length",)),
    Spec("amat",
         [("column", "str", "CLOSE"), ("fast", "int", 8), ("slow", "int", 21), ("lookback", "int", 2)],
         K("fast", "slow", "lookback"),
         ['    :param str column: 입력 컬럼의 이름 문자열. 디폴트 "CLOSE".',
          "    :param int fast: fast 인수. 디폴트 8.",
          "    :param int slow: slow 인수. 디폴트 21.",
          "    :param int lookback: lookback 인수. 디폴트 2."],
         "AMAT (Archer Moving Averages Trends)",
         ("OPEN", 5, 15, 3), {"fast": 5, "slow": 15, "lookback": 3},
         int_params=("fast", "slow", "lookback")),
    Spec("decay",
         [("column", "str", "CLOSE"), ("length", "int", 5), ("mode", "Literal['exp', 'lin']", "lin")],
         K("length", "mode"),
         ['    :param str column: 입력 컬럼의 이름 문자열. 디폴트 "CLOSE".',
          "    :param int length: length 인수. 디폴트 5.",
          '    :param Literal["exp", "lin"] mode: 지수함수적 감쇄("exp") 혹은 선형적 감쇄("lin"). 디폴트 "lin".'],
         "Decay",
         ("OPEN", 3, "exp"), {"length": 3, "mode": "exp"},
         first_line=13, typing_import="Literal", int_params=("length",), untested=("mode",)),
    Spec("dpo",
         [("column", "str", "CLOSE"), ("length", "int", 20), ("centered", "bool", True)],
         K("length", "centered"),
         ['    :param str column: 입력 컬럼의 이름 문자열. 디폴트 "CLOSE".',
          "    :param length int: length 인수. 디폴트 1.",
          "    :param centered bool: centered 인수. 디폴트 True."],
         "추세제거 가격 오실레이터 (Detrend Price Oscillator)",
         ("OPEN", 5, False), {"length": 5, "centered": False},
         int_params=("length",), untested=("centered",), example_call="lm.dpo(df, length=5)"),
    *[Spec(name,
           [("column", "str", "CLOSE"), ("length", "int", 1), ("strict", "bool", False), ("asint", "bool", True)],
           K("length", "strict", "asint"),
           ['    :param str column: 입력 컬럼의 이름 문자열. 디폴트 "CLOSE".',
            "    :param int length: 구간 길이. 디폴트 1.",
            "    :param bool strict: 단조적 변화. 디폴트 False.",
            "    :param bool asint: 정수 반환. 디폴트 True."],
           title,
           ("OPEN", 3, True, False), {"length": 3, "strict": True, "asint": False},
           int_params=("length",), untested=("strict", "asint"))
      for name, title in [("increasing", "증가 확인"), ("decreasing", "감소 확인")]],
    Spec("vhf",
         [("column", "str", "CLOSE"), ("length", "int", 28)],
         K("length"),
         ['    :param str column: 입력 컬럼의 이름 문자열. 디폴트 "CLOSE".',
          "    :param int length: 구간 인수. 디폴트 28."],
         "Vertical Horizontal 필터",
         ("OPEN", 10), {"length": 10},
         int_params=("length",)),
]
NAMES = [s.name for s in SPECS]

# Parameters tested on entry and a value of the wrong exact type for each.
WRONG = {"list": (("HIGH", "LOW"), "tuple"), "str": (None, "NoneType"), "int": (True, "bool")}


def spec_params(fn=lambda s: True):
    return [pytest.param(s, id=s.name) for s in SPECS if fn(s)]


@pytest.fixture
def df():
    return price_frame(246)


@pytest.fixture
def recorder(monkeypatch):
    """Installs a fresh recording double as `ta` of the module under test."""
    def install(spec):
        rec = RecordingTA()
        monkeypatch.setattr(spec.module, "ta", rec)
        return rec
    return install


def expected_result(spec, df, inputs_value, keywords):
    out = getattr(pandas_ta, spec.name)(*spec.inputs(df, inputs_value), **keywords)
    return pd.concat([df, out], axis=1)


def default_keywords(spec):
    defaults = {p: d for p, _, d in spec.params}
    return {kw: defaults[p] for kw, p in spec.keywords}


# ---------------------------------------------------------------- module form


@pytest.mark.parametrize("spec", spec_params())
def test_module_form(spec):
    mod = spec.module
    assert mod.__doc__ == f"{spec.name} 지표\n\n"
    assert mod.__all__ == [spec.name]
    bound = [k for k in vars(mod) if not k.startswith("__")]
    assert bound == ([spec.typing_import] if spec.typing_import else []) + ["pd", "ta", spec.name]
    assert mod.pd is pd and mod.ta is pandas_ta
    star = {}
    exec(f"from {mod.__name__} import *", star)
    assert [k for k in star if k != "__builtins__"] == [spec.name]


def test_package_exports_all_fourteen():
    import lumora.analysis.stock.ta as ta_pkg
    import lumora.analysis.stock.ta.trend as trend

    assert trend.__all__ == NAMES
    for spec in SPECS:
        assert getattr(trend, spec.name) is spec.fn
        assert getattr(ta_pkg, spec.name) is spec.fn
        assert spec.name in ta_pkg.__all__


@pytest.mark.parametrize("spec", spec_params())
def test_function_introspection(spec):
    fn = spec.fn
    assert fn.__name__ == fn.__qualname__ == spec.name
    assert fn.__module__ == f"{PKG}._{spec.name}"
    assert fn.__code__.co_firstlineno == spec.first_line

    defaults = fn.__defaults__
    expected = tuple(d for _, _, d in spec.params) + (False,)
    assert defaults == expected
    assert [type(d) for d in defaults] == [type(d) for d in expected]
    assert fn.__kwdefaults__ is None

    annotations = {"df": "pd.DataFrame", **{p: a for p, a, _ in spec.params}, "inplace": "bool",
                   "return": "pd.DataFrame"}
    assert list(fn.__annotations__.items()) == list(annotations.items())

    sig = inspect.signature(fn)
    assert list(sig.parameters) == ["df", *[p for p, _, _ in spec.params], "inplace"]
    assert {p.kind for p in sig.parameters.values()} == {inspect.Parameter.POSITIONAL_OR_KEYWORD}
    assert sig.parameters["df"].default is inspect.Parameter.empty
    assert [sig.parameters[p].default for p, _, _ in spec.params] == list(expected[:-1])
    assert sig.parameters["inplace"].default is False
    assert sig.return_annotation == "pd.DataFrame"


@pytest.mark.parametrize("spec", spec_params())
def test_docstring(spec):
    doc = spec.fn.__doc__
    assert doc.startswith(f"\n    {spec.title}\n\n")
    assert doc.endswith("\n    ")
    lines = doc.split("\n")
    assert all(line == "" or line.startswith("    ") for line in lines)

    params = [line for line in lines if line.startswith("    :param ")]
    expected = ["    :param pd.DataFrame df: 가격 데이터를 포함한 pandas 데이터프레임", *spec.param_lines,
                "    :param bool inplace: inplace=True 이면 계산 결과를 입력 데이터프레임에 추가."]
    assert params == expected
    start = lines.index(expected[-1])
    assert lines[start + 1:start + 3] == [
        "      inplace=True 이면 계산 결과를 복사된 데이터프레임에 추가. 디폴트는 False.",
        "    :return pd.DataFrame: 계산된 데이터 컬럼이 포함된 pandas 데이터프레임",
    ]

    example = lines[lines.index("    ##### 예제 코드"):]
    call = spec.example_call or f"lm.{spec.name}(df)"
    assert example[1:5] == ["", "    >>> import lumora as lm",
                            '    >>> df = lm.daily_stock("005930", "20220101", "20221231")',
                            f"    >>> df2 = {call}"]
    assert example[5].startswith("    >>> ")
    assert not any(line.startswith("    >>> ") for line in example[6:])


def test_psar_docstring_lists_its_result_columns():
    doc = importlib.import_module(f"{PKG}._psar").psar.__doc__
    assert ("데이터프레임\n\n"
            "      - PSARl: PSAR Long\n"
            "      - PSARs: PSAR Short\n"
            "      - PSARaf: PSAR af\n"
            "      - PSARr: PSAR Reversal\n"
            "\n    ##### 예제 코드\n") in doc


@pytest.mark.parametrize("spec", spec_params(lambda s: s.name != "psar"))
def test_docstring_has_two_empty_lines_before_the_example(spec):
    assert "데이터프레임\n\n\n    ##### 예제 코드\n\n" in spec.fn.__doc__


# ------------------------------------------------------------------ the call


@pytest.mark.parametrize("inplace", [False, True])
@pytest.mark.parametrize("spec", spec_params())
def test_default_call_matches_pandas_ta(spec, df, recorder, inplace):
    before = df.copy()
    rec = recorder(spec)
    result = spec.fn(df, inplace=inplace)

    assert len(rec.calls) == 1
    name, args, kwargs = rec.calls[0]
    assert name == spec.name
    assert len(args) == len(spec.inputs(df))
    for got, want in zip(args, spec.inputs(df)):
        pd.testing.assert_series_equal(got, want)
    assert list(kwargs) == [kw for kw, _ in spec.keywords]
    for kw, value in default_keywords(spec).items():
        assert kwargs[kw] == value and type(kwargs[kw]) is type(value)

    assert result is not df
    pd.testing.assert_frame_equal(result, expected_result(spec, before, None, default_keywords(spec)))
    pd.testing.assert_frame_equal(df, before)


@pytest.mark.parametrize("spec", spec_params())
def test_every_parameter_given_positionally(spec, df, recorder):
    before = df.copy()
    rec = recorder(spec)
    result = spec.fn(df, *spec.alt_args, False)

    _, args, kwargs = rec.calls[0]
    for got, want in zip(args, spec.inputs(df, spec.alt_args[0]), strict=True):
        pd.testing.assert_series_equal(got, want)
    assert list(kwargs) == list(spec.alt_keywords)
    for kw, value in spec.alt_keywords.items():
        assert kwargs[kw] == value and type(kwargs[kw]) is type(value)
    pd.testing.assert_frame_equal(result, expected_result(spec, before, spec.alt_args[0], spec.alt_keywords))
    pd.testing.assert_frame_equal(df, before)


def test_adx_signal_length_reaches_pandas_ta(df):
    from lumora.analysis.stock.ta.trend import adx

    result = adx(df, lensig=5)
    assert "ADX_5" in result.columns
    pd.testing.assert_frame_equal(
        result, expected_result(SPECS[1], df, None, {"length": 14, "signal_length": 5, "scalar": 100.0, "drift": 1}))


@pytest.mark.parametrize("spec", spec_params())
def test_missing_input_column_raises_before_pandas_ta(spec, df, recorder):
    rec = recorder(spec)
    missing = [*spec.params[0][2][:-1], "NOPE"] if spec.input_param == "columns" else "NOPE"
    with pytest.raises(KeyError):
        spec.fn(df, missing)
    assert rec.calls == []


@pytest.mark.parametrize("spec,param", [pytest.param(s, p, id=f"{s.name}-{p}") for s in SPECS for p in s.untested])
def test_untested_parameters_reach_pandas_ta_unchanged(spec, param, df, monkeypatch):
    stub = StubTA()
    monkeypatch.setattr(spec.module, "ta", stub)
    for value in (None, "other", 3, object()):
        spec.fn(df, **{param: value})
        kw = next(kw for kw, p in spec.keywords if p == param)
        assert stub.calls[-1][2][kw] is value


@pytest.mark.parametrize("spec", spec_params())
@pytest.mark.parametrize("inplace,copies", [(True, 0), (1, 0), ("x", 0), ([0], 0), (False, 1), (0, 1), ("", 1), (None, 1)])
def test_inplace_is_truth_tested(spec, inplace, copies, monkeypatch):
    monkeypatch.setattr(CopyCountingFrame, "copies", 0)
    monkeypatch.setattr(spec.module, "ta", StubTA())
    frame = CopyCountingFrame(price_frame(40))
    spec.fn(frame, inplace=inplace)
    assert CopyCountingFrame.copies == copies


@pytest.mark.parametrize("spec", spec_params())
def test_inplace_truth_test_error_passes_out_first(spec, monkeypatch):
    class Bad:
        def __bool__(self):
            raise ZeroDivisionError("truth")

    monkeypatch.setattr(CopyCountingFrame, "copies", 0)
    stub = StubTA()
    monkeypatch.setattr(spec.module, "ta", stub)
    with pytest.raises(ZeroDivisionError, match="truth"):
        spec.fn(CopyCountingFrame(price_frame(40)), inplace=Bad())
    assert CopyCountingFrame.copies == 0 and stub.calls == []


def test_globals_are_looked_up_at_every_call(df, monkeypatch):
    from lumora.analysis.stock.ta.trend import _vhf

    stub = StubTA()
    monkeypatch.setattr(_vhf, "ta", stub)
    _vhf.vhf(df)
    assert stub.calls[0][0] == "vhf"
    monkeypatch.delattr(_vhf, "pd")
    with pytest.raises(NameError, match="name 'pd' is not defined"):
        _vhf.vhf(df)


# ------------------------------------------------------------ float parameters


FLOAT_CASES = [pytest.param(s, p, id=f"{s.name}-{p}") for s in SPECS for p in s.float_params]


@pytest.mark.parametrize("spec,param", FLOAT_CASES)
@pytest.mark.parametrize("value,converted", [(2, 2.0), (True, 1.0), (np.int64(3), 3.0), (np.float32(0.5), 0.5),
                                             (np.float64(0.25), 0.25)])
def test_float_parameters_arrive_as_new_floats(spec, param, value, converted, df, monkeypatch):
    stub = StubTA()
    monkeypatch.setattr(spec.module, "ta", stub)
    spec.fn(df, **{param: value})
    got = stub.calls[0][2][next(kw for kw, p in spec.keywords if p == param)]
    assert type(got) is float and got == converted


@pytest.mark.parametrize("spec,param", FLOAT_CASES)
@pytest.mark.parametrize("value", ["2", None, [1.0], 10**400])
def test_float_parameters_refuse_non_numbers(spec, param, value, df, recorder):
    rec = recorder(spec)
    kind, text = conversion_error(value)
    # the conversion comes before every exact-type test, a wrong input parameter included
    with pytest.raises(kind) as info:
        spec.fn(df, None, **{param: value})
    assert str(info.value) == text
    assert rec.calls == []


def test_psar_float_conversions_run_in_parameter_order(df):
    from lumora.analysis.stock.ta.trend import psar

    with pytest.raises(TypeError, match="not NoneType"):
        psar(df, max_af="0.2", af0=None)


# ------------------------------------------------------ entry tests and binding


def entry_tests(spec):
    """(parameter, expected type name) of the exact-type tests, in parameter order."""
    kinds = {"list[str]": "list", "str": "str", "int": "int"}
    return [(p, kinds[a]) for p, a, _ in spec.params if a in kinds]


EXACT_CASES = [pytest.param(s, p, t, id=f"{s.name}-{p}") for s in SPECS for p, t in entry_tests(s)]


@pytest.mark.parametrize("spec,param,expected", EXACT_CASES)
def test_exact_type_failures(spec, param, expected, df, recorder):
    rec = recorder(spec)
    bad, got = WRONG[expected]
    with pytest.raises(TypeError) as info:
        spec.fn(df, **{param: bad})
    assert str(info.value) == f"Argument '{param}' has incorrect type (expected {expected}, got {got})"
    assert rec.calls == []


@pytest.mark.parametrize("spec,param,expected", [c for c in EXACT_CASES if c.values[2] != "str"])
def test_exact_type_refuses_near_misses(spec, param, expected, df):
    class Sub(list):
        pass

    near = {"list": [Sub(["CLOSE"]), None], "int": [2.0, np.int64(2), None]}[expected]
    for value in near:
        with pytest.raises(TypeError, match=rf"^Argument '{param}' has incorrect type \(expected {expected}, got "):
            spec.fn(df, **{param: value})


@pytest.mark.parametrize("spec", spec_params())
def test_first_failing_parameter_is_reported(spec, df):
    tests = entry_tests(spec)
    wrong = {p: WRONG[t][0] for p, t in reversed(tests)}  # given last-to-first
    first, kind = tests[0]
    with pytest.raises(TypeError, match=rf"^Argument '{first}' has incorrect type \(expected {kind}, "):
        spec.fn(df, **wrong)


@pytest.mark.parametrize("spec", spec_params())
def test_binding_errors(spec, df):
    fn, n = spec.fn, len(spec.params) + 2
    everything = [p[2] for p in spec.params] + [False]
    with pytest.raises(TypeError) as info:
        fn(df, *everything, 1)
    assert str(info.value) == f"{spec.name}() takes at most {n} positional arguments ({n + 1} given)"
    with pytest.raises(TypeError) as info:
        fn()
    assert str(info.value) == f"{spec.name}() takes at least 1 positional argument (0 given)"
    with pytest.raises(TypeError) as info:
        fn(bogus=1)  # a missing df is reported before an unknown keyword
    assert str(info.value) == f"{spec.name}() takes at least 1 positional argument (0 given)"
    with pytest.raises(TypeError) as info:
        fn(df, spec.params[0][2], **{spec.input_param: spec.params[0][2]})
    assert str(info.value) == f"{spec.name}() got multiple values for keyword argument '{spec.input_param}'"
    with pytest.raises(TypeError) as info:
        fn(df, bogus=1, other=2)
    assert str(info.value) == f"{spec.name}() got an unexpected keyword argument 'bogus'"


def test_second_positional_is_the_input_parameter(df):
    from lumora.analysis.stock.ta.trend import dpo, ttm_trend, vhf

    for fn, name, kind in [(ttm_trend, "columns", "list"), (dpo, "column", "str"), (vhf, "column", "str")]:
        with pytest.raises(TypeError) as info:
            fn(df, 6)
        assert str(info.value) == f"Argument '{name}' has incorrect type (expected {kind}, got int)"


# ----------------------------------------------- keywords the installed pandas_ta takes


def test_keywords_are_named_parameters_of_pandas_ta():
    """Every keyword a wrapper hands on is a named parameter of the installed
    pandas_ta function, except qstick's `ma`, which pandas_ta (calling it
    `mamode`) takes only into **kwargs."""
    swallowed = []
    for spec in SPECS:
        taken = inspect.signature(getattr(pandas_ta, spec.name)).parameters
        swallowed += [(spec.name, kw) for kw, _ in spec.keywords
                      if kw not in taken or taken[kw].kind is inspect.Parameter.VAR_KEYWORD]
    assert swallowed == [("qstick", "ma")]

