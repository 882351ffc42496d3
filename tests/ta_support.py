"""Shared test material for the indicator modules: a realistic daily price
frame and a recording double around the real pandas_ta."""

import numpy as np
import pandas as pd
import pandas_ta


def price_frame(n: int = 300, seed: int = 0) -> pd.DataFrame:
    """A daily stock frame with the columns the indicators read by default
    (OPEN, HIGH, LOW, CLOSE, VOLUME) plus DATE and SYMBOL, on the tick grid."""
    rng = np.random.default_rng(seed)
    close = np.round(50_000 * np.exp(np.cumsum(rng.normal(0, 0.015, n))), -2)
    open_ = np.round(close * (1 + rng.normal(0, 0.005, n)), -2)
    high = np.maximum(open_, close) + 100 * rng.integers(0, 10, n)
    low = np.minimum(open_, close) - 100 * rng.integers(0, 10, n)
    return pd.DataFrame({
        "DATE": pd.bdate_range("2022-01-03", periods=n),
        "SYMBOL": pd.array(["005930"] * n, dtype="string"),
        "OPEN": open_.astype(np.int64),
        "HIGH": high.astype(np.int64),
        "LOW": low.astype(np.int64),
        "CLOSE": close.astype(np.int64),
        "VOLUME": rng.integers(100_000, 5_000_000, n).astype(np.int64),
    })


class RecordingTA:
    """Stands in for the module global `ta`: forwards every call to the real
    pandas_ta and records (function name, positional args, keyword args)."""

    def __init__(self):
        self.calls = []

    def __getattr__(self, name):
        real = getattr(pandas_ta, name)

        def record(*args, **kwargs):
            self.calls.append((name, args, kwargs))
            return real(*args, **kwargs)

        return record


# ------------------------------------------------------------------------------
# Checks shared by the indicator families whose wrappers join pandas_ta's result
# beside the frame (volatility, volume): one `Wrapper` row per module, and a
# class of tests that a test module subclasses with its own rows.

import importlib  # noqa: E402
import inspect  # noqa: E402
import math  # noqa: E402
from dataclasses import dataclass  # noqa: E402

import pytest  # noqa: E402

EXACT_KINDS = {"list[str]": "list", "str": "str", "int": "int"}
# A value of the wrong exact type for each kind, and the type name the message gives.
WRONG_VALUE = {"list": (("HIGH", "LOW"), "tuple"), "str": (None, "NoneType"), "int": (True, "bool"),
               "float": (1, "int")}
INPLACE_LINES = ["    :param bool inplace: inplace=True 이면 계산 결과를 입력 데이터프레임에 추가.",
                 "      디폴트는 False."]


class Declared:
    """An indicator module found by its dotted name (`dotted`), whose first
    parameter after `df` names its inputs: `params` holds (parameter,
    annotation text, default) rows."""

    @property
    def module(self):
        return importlib.import_module(self.dotted)

    @property
    def fn(self):
        return getattr(self.module, self.name)

    @property
    def input_param(self):
        return self.params[0][0]

    def inputs(self, df, columns=None):
        """The series the module hands to pandas_ta by default (or for `columns`)."""
        columns = self.params[0][2] if columns is None else columns
        return [df[c] for c in columns] if self.input_param == "columns" else [df[columns]]


@dataclass
class Wrapper(Declared):
    """What one indicator module declares."""
    package: str
    name: str
    params: list        # (parameter, annotation text, default) between df and inplace
    keywords: list      # (keyword reaching pandas_ta, parameter whose value it carries), in call order
    param_lines: list   # docstring lines of those parameters, in signature order
    title: str
    alt_args: tuple     # every parameter given positionally ...
    alt_keywords: dict  # ... and the keywords pandas_ta must then receive
    example: tuple = ("20220101", "20221231")
    module_doc: str | None = None
    typing_import: str | None = None
    first_line: int = 11
    locals: tuple | None = None
    inplace_lines: tuple = tuple(INPLACE_LINES)

    def __repr__(self):
        return self.name

    @property
    def dotted(self):
        return f"{self.package}._{self.name}"

    def default_keywords(self):
        defaults = {p: d for p, _, d in self.params}
        return {kw: defaults[p] for kw, p in self.keywords}

    def keyword_of(self, param):
        return next(kw for kw, p in self.keywords if p == param)

    def params_annotated(self, annotation):
        return [p for p, a, _ in self.params if a == annotation]

    def entry_tests(self):
        """(parameter, expected type name) of the exact-type tests, in parameter order."""
        kinds = {**EXACT_KINDS, "Optional[float]": "float"}
        return [(p, kinds[a]) for p, a, _ in self.params if a in kinds]

    def expected(self, df, inputs_value=None, keywords=None):
        keywords = self.default_keywords() if keywords is None else keywords
        out = getattr(pandas_ta, self.name)(*self.inputs(df, inputs_value), **keywords)
        return pd.concat([df, out], axis=1)


class StubTA:
    """A `ta` that records calls and returns an empty frame on the first input's index."""

    def __init__(self):
        self.calls = []

    def __getattr__(self, name):
        def record(*args, **kwargs):
            self.calls.append((name, args, kwargs))
            return pd.DataFrame(index=args[0].index if args else None)
        return record


class CopyCountingFrame(pd.DataFrame):
    copies = 0

    @property
    def _constructor(self):
        return CopyCountingFrame

    def copy(self, *args, **kwargs):
        type(self).copies += 1
        return super().copy(*args, **kwargs)


def conversion_error(value):
    """The interpreter's own error for a value that is no real number."""
    with pytest.raises((TypeError, OverflowError)) as info:
        math.isnan(value)
    return info.type, str(info.value)


class JoinedIndicatorChecks:
    """The behaviour every joining wrapper shares. A test module subclasses this
    as `Test...` with WRAPPERS, its package path and its package's name list."""

    WRAPPERS: list = []
    PACKAGE: str = ""

    def pytest_generate_tests(self, metafunc):
        rows = self.WRAPPERS
        if "float_case" in metafunc.fixturenames:
            cases = [(w, p) for w in rows for p in w.params_annotated("float")]
            metafunc.parametrize("float_case", cases, ids=[f"{w.name}-{p}" for w, p in cases])
        elif "exact_case" in metafunc.fixturenames:
            cases = [(w, p, t) for w in rows for p, t in w.entry_tests()]
            metafunc.parametrize("exact_case", cases, ids=[f"{w.name}-{p}" for w, p, _ in cases])
        elif "wrapper" in metafunc.fixturenames:
            metafunc.parametrize("wrapper", rows, ids=[w.name for w in rows])

    @pytest.fixture
    def df(self):
        return price_frame(246)

    @pytest.fixture
    def recorder(self, monkeypatch):
        """Installs a fresh recording double as `ta` of the module under test."""
        def install(wrapper, double=None):
            rec = double or RecordingTA()
            monkeypatch.setattr(wrapper.module, "ta", rec)
            return rec
        return install

    # ------------------------------------------------------------ module form

    def test_package_exports(self):
        import lumora
        import lumora.analysis.stock.ta as ta_pkg

        package = importlib.import_module(self.PACKAGE)
        assert package.__all__ == [w.name for w in self.WRAPPERS]
        for w in self.WRAPPERS:
            assert getattr(package, w.name) is getattr(ta_pkg, w.name) is getattr(lumora, w.name) is w.fn
            assert w.name in ta_pkg.__all__

    def test_module_form(self, wrapper):
        mod = wrapper.module
        assert mod.__doc__ == (wrapper.module_doc or f"{wrapper.name} 지표\n\n")
        assert mod.__all__ == [wrapper.name]
        bound = [k for k in vars(mod) if not k.startswith("__")]
        assert bound == ([wrapper.typing_import] if wrapper.typing_import else []) + ["pd", "ta", wrapper.name]
        assert mod.pd is pd and mod.ta is pandas_ta
        star = {}
        exec(f"from {mod.__name__} import *", star)
        assert [k for k in star if k != "__builtins__"] == [wrapper.name]

    def test_function_introspection(self, wrapper):
        fn = wrapper.fn
        assert fn.__name__ == fn.__qualname__ == wrapper.name
        assert fn.__module__ == f"{wrapper.package}._{wrapper.name}"
        names = [p for p, _, _ in wrapper.params]
        local = wrapper.locals or (("args", "df_out", "c") if wrapper.input_param == "columns" else ("df_out",))
        assert fn.__code__.co_varnames == ("df", *names, "inplace", *local)
        assert fn.__code__.co_firstlineno == wrapper.first_line

        expected = tuple(d for _, _, d in wrapper.params) + (False,)
        assert fn.__defaults__ == expected and fn.__defaults__ is fn.__defaults__
        assert [type(d) for d in fn.__defaults__] == [type(d) for d in expected]
        assert fn.__kwdefaults__ is None
        assert list(fn.__annotations__.items()) == [
            ("df", "pd.DataFrame"), *[(p, a) for p, a, _ in wrapper.params], ("inplace", "bool"),
            ("return", "pd.DataFrame")]

        sig = inspect.signature(fn)
        assert list(sig.parameters) == ["df", *names, "inplace"]
        assert {p.kind for p in sig.parameters.values()} == {inspect.Parameter.POSITIONAL_OR_KEYWORD}
        assert sig.parameters["df"].default is inspect.Parameter.empty
        assert sig.return_annotation == "pd.DataFrame"

    def test_docstring(self, wrapper):
        doc = wrapper.fn.__doc__
        assert doc.startswith(f"\n    {wrapper.title}\n\n") and doc.endswith("\n    ")
        lines = doc.split("\n")
        assert all(line == "" or line.startswith("    ") for line in lines)
        params = [line for line in lines if line.startswith("    :param ")]
        assert params == ["    :param pd.DataFrame df: 가격 데이터를 포함한 pandas 데이터프레임",
                          *wrapper.param_lines, wrapper.inplace_lines[0]]
        start = lines.index(wrapper.inplace_lines[0])
        assert lines[start + 1:start + 3] == [
            wrapper.inplace_lines[1], "    :return pd.DataFrame: 계산된 데이터 컬럼이 포함된 pandas 데이터프레임"]
        assert "\n\n\n    ##### 예제 코드\n\n    >>> " in doc
        example = lines[lines.index("    ##### 예제 코드") + 2:]
        if example[0] == "    >>> import lumora as lm":
            first, last = wrapper.example
            assert example[1:3] == [f'    >>> df = lm.daily_stock("005930", "{first}", "{last}")',
                                    f"    >>> df2 = lm.{wrapper.name}(df)"]

    # ---------------------------------------------------------------- the call

    @pytest.mark.parametrize("inplace", [False, True])
    def test_default_call_matches_pandas_ta(self, wrapper, df, recorder, inplace):
        before = df.copy()
        rec = recorder(wrapper)
        result = wrapper.fn(df, inplace=inplace)

        assert len(rec.calls) == 1
        name, args, kwargs = rec.calls[0]
        assert name == wrapper.name
        for got, want in zip(args, wrapper.inputs(before), strict=True):
            pd.testing.assert_series_equal(got, want)
        assert list(kwargs.items()) == list(wrapper.default_keywords().items())
        assert [type(v) for v in kwargs.values()] == [type(v) for v in wrapper.default_keywords().values()]

        assert result is not df
        pd.testing.assert_frame_equal(result, wrapper.expected(before))
        assert list(result.columns[:len(df.columns)]) == list(df.columns)
        pd.testing.assert_frame_equal(df, before)

    def test_every_parameter_given_positionally(self, wrapper, df, recorder):
        rec = recorder(wrapper)
        result = wrapper.fn(df, *wrapper.alt_args, False)

        _, args, kwargs = rec.calls[0]
        for got, want in zip(args, wrapper.inputs(df, wrapper.alt_args[0]), strict=True):
            pd.testing.assert_series_equal(got, want)
        assert list(kwargs.items()) == list(wrapper.alt_keywords.items())
        assert [type(v) for v in kwargs.values()] == [type(v) for v in wrapper.alt_keywords.values()]
        pd.testing.assert_frame_equal(result, wrapper.expected(df, wrapper.alt_args[0], wrapper.alt_keywords))

    def test_missing_input_column_raises_before_pandas_ta(self, wrapper, df, recorder):
        rec = recorder(wrapper)
        before = df.copy()
        missing = [*wrapper.params[0][2][:-1], "NOPE"] if wrapper.input_param == "columns" else "NOPE"
        with pytest.raises(KeyError, match="NOPE"):
            wrapper.fn(df, missing)
        assert rec.calls == []
        pd.testing.assert_frame_equal(df, before)

    @pytest.mark.parametrize("inplace,copies",
                             [(True, 0), (1, 0), ("x", 0), ([0], 0), (False, 1), (0, 1), ("", 1), (None, 1)])
    def test_inplace_is_truth_tested(self, wrapper, inplace, copies, recorder, monkeypatch):
        monkeypatch.setattr(CopyCountingFrame, "copies", 0)
        recorder(wrapper, StubTA())
        frame = CopyCountingFrame(price_frame(40))
        before = frame.copy()
        CopyCountingFrame.copies = 0
        result = wrapper.fn(frame, inplace=inplace)
        assert CopyCountingFrame.copies == copies
        assert result is not frame
        pd.testing.assert_frame_equal(frame, before)

    def test_inplace_truth_test_error_passes_out_first(self, wrapper, recorder, monkeypatch):
        class Bad:
            def __bool__(self):
                raise ZeroDivisionError("truth")

        monkeypatch.setattr(CopyCountingFrame, "copies", 0)
        stub = recorder(wrapper, StubTA())
        with pytest.raises(ZeroDivisionError, match="truth"):
            wrapper.fn(CopyCountingFrame(price_frame(40)), inplace=Bad())
        assert CopyCountingFrame.copies == 0 and stub.calls == []

    def test_module_globals_are_looked_up_at_every_call(self, df, monkeypatch):
        module = self.WRAPPERS[0].module
        stub = StubTA()
        monkeypatch.setattr(module, "ta", stub)
        self.WRAPPERS[0].fn(df)
        assert stub.calls[0][0] == self.WRAPPERS[0].name
        monkeypatch.delattr(module, "pd")
        with pytest.raises(NameError, match="name 'pd' is not defined"):
            self.WRAPPERS[0].fn(df)

    # ------------------------------------------------------- entry tests, binding

    @pytest.mark.parametrize("value,converted", [(2, 2.0), (True, 1.0), (np.int64(3), 3.0),
                                                 (np.float32(0.5), 0.5), (np.float64(0.25), 0.25)])
    def test_float_parameters_arrive_as_new_floats(self, float_case, value, converted, df, recorder):
        wrapper, param = float_case
        stub = recorder(wrapper, StubTA())
        wrapper.fn(df, **{param: value})
        got = stub.calls[0][2][wrapper.keyword_of(param)]
        assert type(got) is float and got == converted

    @pytest.mark.parametrize("value", ["2", None, [1.0], 10**400])
    def test_float_parameters_refuse_non_numbers(self, float_case, value, df, recorder):
        wrapper, param = float_case
        rec = recorder(wrapper)
        kind, text = conversion_error(value)
        # the conversion comes before every exact-type test, a wrong input parameter included
        with pytest.raises(kind) as info:
            wrapper.fn(df, None, **{param: value})
        assert str(info.value) == text
        assert rec.calls == []

    def test_exact_type_failures(self, exact_case, df, recorder):
        wrapper, param, expected = exact_case
        rec = recorder(wrapper)
        bad, got = WRONG_VALUE[expected]
        with pytest.raises(TypeError) as info:
            wrapper.fn(df, **{param: bad})
        assert str(info.value) == f"Argument '{param}' has incorrect type (expected {expected}, got {got})"
        assert rec.calls == []

    def test_exact_type_refuses_near_misses(self, exact_case, df):
        wrapper, param, expected = exact_case

        class SubList(list):
            pass

        class SubStr(str):
            pass

        near = {"list": [SubList(["CLOSE"]), None], "str": [SubStr("CLOSE"), ["CLOSE"]],
                "int": [2.0, np.int64(2), None], "float": [True, np.float64(0.5), "0.5"]}[expected]
        for value in near:
            with pytest.raises(TypeError, match=rf"^Argument '{param}' has incorrect type \(expected {expected}, "):
                wrapper.fn(df, **{param: value})

    def test_first_failing_parameter_is_reported(self, wrapper, df):
        tests = wrapper.entry_tests()
        wrong = {p: WRONG_VALUE[t][0] for p, t in reversed(tests)}  # given last-to-first
        first, kind = tests[0]
        with pytest.raises(TypeError, match=rf"^Argument '{first}' has incorrect type \(expected {kind}, "):
            wrapper.fn(df, **wrong)

    def test_binding_errors(self, wrapper, df):
        fn, n, name = wrapper.fn, len(wrapper.params) + 2, wrapper.name
        everything = [p[2] for p in wrapper.params] + [False]
        cases = [
            (lambda: fn(df, *everything, 1), f"{name}() takes at most {n} positional arguments ({n + 1} given)"),
            (lambda: fn(), f"{name}() takes at least 1 positional argument (0 given)"),
            # a missing df is reported before an unknown keyword
            (lambda: fn(bogus=1), f"{name}() takes at least 1 positional argument (0 given)"),
            (lambda: fn(df, df=df), f"{name}() got multiple values for keyword argument 'df'"),
            (lambda: fn(df, bogus=1, other=2), f"{name}() got an unexpected keyword argument 'bogus'"),
            (lambda: fn(df, period=1), f"{name}() got an unexpected keyword argument 'period'"),
        ]
        for call, message in cases:
            with pytest.raises(TypeError) as info:
                call()
            assert str(info.value) == message

    # --------------------------------------------- keywords the installed pandas_ta takes

    def test_keywords_are_named_parameters_of_pandas_ta(self):
        for w in self.WRAPPERS:
            taken = inspect.signature(getattr(pandas_ta, w.name)).parameters
            for kw, _ in w.keywords:
                assert kw in taken and taken[kw].kind is inspect.Parameter.POSITIONAL_OR_KEYWORD, (w.name, kw)
