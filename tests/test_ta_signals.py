"""The signal utilities: crossings of two columns or of a column and a level
(cross, cross_value, computed without pandas_ta), and the at-or-above and
at-or-below tests (above, below, above_value, below_value), checked on small
hand-made series that show each rule."""

import sys
from pathlib import Path

import numpy as np
import pandas as pd
import pandas_ta
import pytest

sys.path.insert(0, str(Path(__file__).parent))
from ta_modules import module  # noqa: E402
from ta_support import RecordingTA  # noqa: E402

from lumora.analysis.stock.ta.utility import (  # noqa: E402
    above, above_value, below, below_value, cross, cross_value)

nan = np.nan


def rows(flags):
    """The marked rows; pandas' missing truth value (nullable inputs) marks none."""
    return [i for i, f in enumerate(flags) if f is not pd.NA and f]


# series A, level B, rows crossing upward, rows crossing downward
CROSSINGS = [
    pytest.param([0, 1, 2, 3, 2, 1, 0, 0], 1, [2], [6], id="docstring-example"),
    pytest.param([0, 2], 1, [1], [], id="second-row"),
    pytest.param([5], 1, [], [], id="one-row"),
    pytest.param([], 1, [], [], id="no-rows"),
    pytest.param([1, 1, 1], 1, [], [], id="equal-rows"),
    pytest.param([0, 1, 2], 1, [2], [], id="rising-through-equal"),
    pytest.param([0, 1, 1, 2], 1, [3], [], id="equal-stretch"),
    pytest.param([0, 1, 0], 1, [], [2], id="touch-and-fall-back"),
    pytest.param([2, 1, 2], 1, [2], [], id="touch-and-rise-back"),
    pytest.param([2, 1, 1, 0], 1, [], [3], id="falling-equal-stretch"),
    pytest.param([2, 0, 2, 0], 1, [2], [1, 3], id="first-row-never"),
]
NAN_CROSSINGS = [
    pytest.param([0, nan, 2, 0], 1, [], [3], id="missing-before"),
    pytest.param([0, 2, nan, 0, 2], 1, [1, 4], [], id="missing-between"),
    pytest.param([0, 2, 0], nan, [], [], id="missing-level"),
]
DTYPES = ["int64", "int8", "uint8", "uint64", "float32", "float64", "object", "Int64", "Float64"]


@pytest.mark.parametrize("a,level,up,down", CROSSINGS)
@pytest.mark.parametrize("dtype", DTYPES)
def test_cross_rules(a, level, up, down, dtype):
    df = pd.DataFrame({"A": pd.array(a, dtype=dtype), "B": pd.array([level] * len(a), dtype=dtype)})
    out = cross(df, "A", "B")
    assert rows(out["CROSS_UP"]) == up and rows(out["CROSS_DOWN"]) == down
    assert list(out.columns) == ["A", "B", "CROSS_UP", "CROSS_DOWN"]
    if dtype in ("int64", "int8", "uint8", "uint64", "float32", "float64"):
        assert out["CROSS_UP"].dtype == bool and out["CROSS_DOWN"].dtype == bool
    via_value = cross_value(df[["A"]], "A", level)
    assert rows(via_value["CROSS_UP"]) == up and rows(via_value["CROSS_DOWN"]) == down


@pytest.mark.parametrize("a,level,up,down", NAN_CROSSINGS)
@pytest.mark.parametrize("dtype", ["float64", "float32"])
def test_a_missing_value_marks_nothing(a, level, up, down, dtype):
    df = pd.DataFrame({"A": np.array(a, dtype=dtype), "B": np.array([level] * len(a), dtype=dtype)})
    for out in (cross(df, "A", "B"), cross_value(df, "A", level)):
        assert rows(out["CROSS_UP"]) == up and rows(out["CROSS_DOWN"]) == down


def test_unsigned_columns_do_not_wrap_around():
    # Negating 0, 2, 1, 0, 3 as uint8 gives 0, 254, 255, 0, 253: crossings that are not there.
    df = pd.DataFrame({"A": np.array([0, 2, 1, 0, 3], dtype=np.uint8), "B": np.ones(5, dtype=np.uint8)})
    out = cross(df, "A", "B")
    assert rows(out["CROSS_UP"]) == [1, 4] and rows(out["CROSS_DOWN"]) == [3]
    signed = cross(df.astype("int64"), "A", "B")
    pd.testing.assert_frame_equal(out[["CROSS_UP", "CROSS_DOWN"]], signed[["CROSS_UP", "CROSS_DOWN"]])


@pytest.mark.parametrize("a,b,up,down", [
    pytest.param(np.array([0, 10, 0], np.uint64), np.array([5, 5, 5], np.int64), [1], [2], id="uint64-int64"),
    pytest.param(np.array([0, 10, 0], np.int64), np.array([5.5, 5.5, 5.5]), [1], [2], id="int64-float64"),
    pytest.param(np.array([-1, 3, -1], np.int8), np.array([2, 2, 2], np.uint16), [1], [2], id="int8-uint16"),
    pytest.param(np.array([2**62, 2**62 + 1, 2**62 - 1]), np.array([2**62] * 3), [1], [2], id="int64-exact"),
    pytest.param(np.array([False, True, False]), np.array([True, False, True]), [1], [2], id="bool"),
    pytest.param(np.array([0, 2, 0], np.uint8), np.array([True, True, True]), [1], [2], id="uint8-bool"),
])
def test_mixed_dtypes_compare_like_numpy(a, b, up, down):
    out = cross(pd.DataFrame({"A": a, "B": b}), "A", "B")
    assert rows(out["CROSS_UP"]) == up and rows(out["CROSS_DOWN"]) == down


@pytest.mark.parametrize("dtype", ["object", "string"])
def test_text_columns_cross_by_their_order(dtype):
    df = pd.DataFrame({"A": pd.array(["a", "b", "c", "b", "a"], dtype=dtype),
                       "B": pd.array(["b"] * 5, dtype=dtype)})
    out = cross(df, "A", "B")
    assert rows(out["CROSS_UP"]) == [2] and rows(out["CROSS_DOWN"]) == [4]


def test_strided_columns_of_one_block_are_read_by_position():
    block = np.arange(24, dtype=np.float64).reshape(12, 2) % 4
    block[:, 1] = 1.5
    df = pd.DataFrame(block, columns=["A", "B"], copy=False)  # one 2-D block: strided columns
    assert df["A"].to_numpy().strides == (16,)
    out = cross(df, "A", "B")
    a = block[:, 0]
    assert rows(out["CROSS_UP"]) == [i for i in range(1, 12) if a[i] > 1.5 >= a[i - 1]]
    assert rows(out["CROSS_DOWN"]) == [i for i in range(1, 12) if a[i] < 1.5 <= a[i - 1]]


def test_same_column_twice_marks_nothing():
    df = pd.DataFrame({"A": [0, 2, 0, 2]})
    out = cross(df, "A", "A")
    assert not out["CROSS_UP"].any() and not out["CROSS_DOWN"].any()


def test_integer_and_real_levels_agree():
    df = pd.DataFrame({"A": [0, 1, 2, 3, 2, 1, 0, 0]})
    pd.testing.assert_frame_equal(cross_value(df, "A", 1), cross_value(df, "A", 1.0))
    pd.testing.assert_frame_equal(cross_value(df, "A", True), cross_value(df, "A", 1.0))


@pytest.mark.parametrize("fn,args", [(cross, ("A", "B")), (cross_value, ("A", 1))])
def test_inplace_and_copy(fn, args):
    df = pd.DataFrame({"A": [0, 1, 2, 3, 2, 1, 0, 0], "B": [1] * 8})
    out = fn(df, *args)
    assert out is not df and list(df.columns) == ["A", "B"]
    out = fn(df, *args, inplace=True)
    assert out is df and list(df.columns) == ["A", "B", "CROSS_UP", "CROSS_DOWN"]
    df.insert(0, "FIRST", 0)
    fn(df, *args, "B", "CROSS_UP", inplace=True)  # existing names are replaced where they stand
    assert list(df.columns) == ["FIRST", "A", "B", "CROSS_UP", "CROSS_DOWN"]
    assert rows(df["B"]) == [2] and rows(df["CROSS_UP"]) == [6]  # computed from B's values before the store


def test_one_name_for_both_signals_keeps_the_downward_one():
    df = pd.DataFrame({"A": [0, 1, 2, 3, 2, 1, 0, 0], "B": [1] * 8})
    out = cross(df, "A", "B", "X", "X")
    assert list(out.columns) == ["A", "B", "X"] and rows(out["X"]) == [6]


class UpOnly:
    """A value that compares with > and <= but not with < or >=."""

    def __init__(self, v):
        self.v = v

    def __gt__(self, other):
        return self.v > other.v

    def __le__(self, other):
        return self.v <= other.v

    def __lt__(self, other):
        raise TypeError("no downward comparison")

    __ge__ = __lt__


@pytest.mark.parametrize("inplace", [True, False])
def test_a_failing_signal_leaves_the_frame_as_it_was(inplace):
    df = pd.DataFrame({"A": [UpOnly(0), UpOnly(2)], "B": [UpOnly(1), UpOnly(1)]})
    with pytest.raises(TypeError, match="no downward comparison"):
        cross(df, "A", "B", inplace=inplace)
    assert list(df.columns) == ["A", "B"]


def test_cross_does_not_use_pandas_ta(monkeypatch):
    df = pd.DataFrame({"A": [0, 2, 0]})
    monkeypatch.setattr(pandas_ta, "cross", None)
    monkeypatch.setattr(pandas_ta, "cross_value", None)
    assert rows(cross_value(df, "A", 1)["CROSS_DOWN"]) == [2]


# --- thresholds -------------------------------------------------------------------

EXAMPLE_A = [0, 1, 2, 3, 2, 1, 0]
ABOVE = [False, True, True, True, True, True, False]
BELOW = [True, True, False, False, False, True, True]


@pytest.mark.parametrize("fn,args,column,expected", [
    (above, ("A", "B"), "ABOVE", ABOVE),
    (below, ("A", "B"), "BELOW", BELOW),
    (above_value, ("A", 1), "ABOVE", ABOVE),
    (below_value, ("A", 1), "BELOW", BELOW),
])
def test_threshold_example(fn, args, column, expected):
    df = pd.DataFrame({"A": EXAMPLE_A, "B": [1] * 7})
    before = df.copy()
    out = fn(df, *args)
    assert list(out.columns) == ["A", "B", column] and out[column].tolist() == expected
    assert out[column].dtype == bool
    pd.testing.assert_frame_equal(df, before)


@pytest.mark.parametrize("name,args,passed", [
    ("above", ("A", "B"), None), ("below", ("A", "B"), None),
    ("above_value", ("A", 1), 1.0), ("below_value", ("A", np.float32(0.5)), 0.5),
    ("above_value", ("A", True), 1.0)])
def test_threshold_calls_pandas_ta_with_asint_false(name, args, passed, monkeypatch):
    m = module(name)
    rec = RecordingTA()
    monkeypatch.setattr(m.module, "ta", rec)
    df = pd.DataFrame({"A": EXAMPLE_A, "B": [1] * 7})
    m.fn(df, *args)
    (called, pos, kwargs), = rec.calls
    assert called == name and kwargs == {"asint": False} and kwargs["asint"] is False
    pd.testing.assert_series_equal(pos[0], df["A"])
    if passed is None:
        pd.testing.assert_series_equal(pos[1], df["B"])
    else:
        assert type(pos[1]) is float and pos[1] == passed


def test_threshold_inplace_output_names():
    df = pd.DataFrame({"A": EXAMPLE_A, "B": [1] * 7})
    assert above(df, "A", "B", inplace=True) is df
    above(df, "A", "B", inplace=True)
    below(df, "A", "B", inplace=True)
    assert list(df.columns) == ["A", "B", "ABOVE", "BELOW"]
    out = above(df, "A", "B", "A")  # the input column itself, replaced after the comparison
    assert out["A"].tolist() == ABOVE and df["A"].tolist() == EXAMPLE_A


# --- docstrings -----------------------------------------------------------------------

INPLACE = ["    :param bool inplace: inplace=True 이면 계산 결과를 입력 데이터프레임에 추가.",
           "      inplace=False 이면 계산 결과를 복사된 데이터프레임에 추가. 디폴트는 False."]
OUTS = ["    :param str out_column_up: 첫번째 시그널값이 두번째 시그널값보다 커지는 시점을 나타내는",
        '      출력 컬럼의 이름 문자열. 디폴트는 "CROSS_UP"',
        "    :param str out_column_down: 첫번째 시그널값이 두번째 시그널값보다 작아지는 시점을 나타내는",
        '      출력 컬럼의 이름 문자열. 디폴트는 "CROSS_DOWN"']


def example(rows_a, with_b, call):
    b = [f'    ...     "B": [{", ".join(["1"] * len(rows_a))}],'] if with_b else []
    return ["    ##### 예제 코드", "", "    >>> import pandas as pd", "    >>> import lumora as lm",
            "    >>> df = pd.DataFrame({", f'    ...     "A": [{", ".join(map(str, rows_a))}],', *b,
            "    ... })", f"    >>> lm.{call}", "", "    "]


CROSS_A = [0, 1, 2, 3, 2, 1, 0, 0]
CROSS_RETURN = "    :return pd.DataFrame: 교차지점 데이터 컬럼이 포함된 pandas 데이터프레임"
CROSS_RETURN_2 = "      교차지점인 행의 값은 True, 교차지점이 아닌 행의 값은 False"
THRESHOLD_PAIR = ["    :param pd.DataFrame df: pandas 데이터프레임", "    :param str column_a: 입력 컬럼 A의 이름 문자열.",
                  "    :param str column_b: 입력 컬럼 B의 이름 문자열."]
THRESHOLD_VALUE = ["    :param pd.DataFrame df: 가격 데이터를 포함한 pandas 데이터프레임",
                   "    :param str column: 입력 컬럼 이름 문자열.", "    :param float value: 기준 설정값."]

DOCS = {
    "cross": ["", "    두 시그널이 교차하는 지점을 찾아내는 함수", "",
              "    :param pd.DataFrame df: 두개의 시그널 데이터 컬럼을 포함하는 pandas 데이터프레임",
              "    :param str column_a: A 시그널 컬럼의 이름 문자열", "    :param str column_b: B 시그널 컬럼의 이름 문자열",
              *OUTS, *INPLACE, CROSS_RETURN + ".", CROSS_RETURN_2, "",
              *example(CROSS_A, True, 'cross(df, "A", "B")')],
    "cross_value": ["", "    시그널이 설정값을 교차하는 지점을 찾아내는 함수", "",
                    "    :param pd.DataFrame df: 시그널 데이터 컬럼을 포함하는 pandas 데이터프레임",
                    "    :param str column: 시그널 컬럼의 이름 문자열.", "    :param float value: 설정값",
                    *OUTS, *INPLACE, CROSS_RETURN, CROSS_RETURN_2, "",
                    *example(CROSS_A, False, 'cross_value(df, "A", 1)')],
}
for name, title, inputs, out, call in [
    ("above", "A 시계열 값이 B 시계열 값 이상이면 True, 미만이면 False를 반환하는 함수", THRESHOLD_PAIR, "ABOVE",
     'above(df, "A", "B")'),
    ("below", "A 시계열 값이 B 시계열 값 이하이면 True, 초과면 False를 반환하는 함수", THRESHOLD_PAIR, "BELOW",
     'below(df, "A", "B")'),
    ("above_value", "시계열 값이 기준 설정값 이상이면 True, 미만이면 False를 반환하는 함수", THRESHOLD_VALUE, "ABOVE",
     'above_value(df, "A", 1)'),
    ("below_value", "시계열 값이 기준 설정값 이하이면 True, 초과면 False를 반환하는 함수", THRESHOLD_VALUE, "BELOW",
     'below_value(df, "A", 1)'),
]:
    DOCS[name] = ["", f"    {title}", "", *inputs, f'    :param str out_column: 출력 컬럼의 이름 문자열. 디폴트 "{out}".',
                  *INPLACE, "    :return pd.DataFrame: 계산된 데이터 컬럼이 포함된 pandas 데이터프레임", "", "",
                  *example(EXAMPLE_A, inputs is THRESHOLD_PAIR, call)]


@pytest.mark.parametrize("name", list(DOCS))
def test_docstring(name):
    assert module(name).fn.__doc__.split("\n") == DOCS[name]
