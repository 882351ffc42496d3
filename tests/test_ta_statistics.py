"""The eight rolling statistics (mad, variance, stdev, zscore, median, skew,
kurtosis, entropy): pandas_ta's result stored under its own name, in a copy or
in the caller's frame, and their docstrings."""

import sys
from pathlib import Path

import pandas as pd
import pandas_ta
import pytest

sys.path.insert(0, str(Path(__file__).parent))
from ta_modules import by_style  # noqa: E402
from ta_support import RecordingTA, price_frame  # noqa: E402

STATS = by_style("statistic")
each = pytest.mark.parametrize("m", STATS, ids=lambda m: m.name)


@pytest.fixture
def df():
    return price_frame(120)


def own(m, series, length):
    return getattr(pandas_ta, m.name)(series, length=length)


@each
def test_result_is_stored_under_its_own_name_in_a_copy(m, df, monkeypatch):
    before = df.copy()
    rec = RecordingTA()
    monkeypatch.setattr(m.module, "ta", rec)
    length = m.params[1][2]
    result = m.fn(df)

    (name, args, kwargs), = rec.calls
    assert name == m.name and len(args) == 1 and kwargs == {"length": length}
    assert type(kwargs["length"]) is int
    pd.testing.assert_series_equal(args[0], before["CLOSE"])
    expected = own(m, before["CLOSE"], length)
    assert result is not df
    assert list(result.columns) == [*before.columns, expected.name]
    pd.testing.assert_series_equal(result[expected.name], expected, check_names=False)
    pd.testing.assert_frame_equal(df, before)
    pd.testing.assert_frame_equal(result, m.fn(df, "CLOSE", length, False))


@each
def test_inplace_writes_into_the_callers_frame_and_replaces_where_it_stands(m, df):
    result = m.fn(df, "OPEN", 10, inplace=True)
    assert result is df
    name = own(m, df["OPEN"], 10).name
    assert list(df.columns)[-1] == name
    df.insert(0, "FIRST", 1)
    m.fn(df, "OPEN", 10, inplace=True)  # the same name again: replaced, not added
    assert list(df.columns).count(name) == 1 and list(df.columns)[-1] == name


def test_an_existing_result_column_is_replaced_in_the_copy_only():
    from lumora.analysis.stock.ta.statistics import mad

    df = price_frame(60)
    df["MAD_30"] = -1.0
    result = mad(df)
    assert (df["MAD_30"] == -1.0).all()
    assert list(result.columns) == list(df.columns)
    pd.testing.assert_series_equal(result["MAD_30"], pandas_ta.mad(df["CLOSE"], length=30), check_names=False)


def test_lengths_named_alike_share_a_column():
    from lumora.analysis.stock.ta.statistics import median

    df = price_frame(60)
    median(df, length=10, inplace=True)
    median(df, length=20, inplace=True)
    assert [c for c in df.columns if c.startswith("MEDIAN")] == ["MEDIAN_10", "MEDIAN_20"]


@each
def test_a_frame_shorter_than_the_window_is_a_clear_error(m, df):
    short = df.head(5)
    before = short.copy()
    with pytest.raises(ValueError) as info:
        m.fn(short, inplace=True)
    length = m.params[1][2]
    assert str(info.value) == (f"{m.name}(): pandas_ta computed no values: column 'CLOSE' has 5 rows, "
                               f"fewer than length={length}")
    pd.testing.assert_frame_equal(short, before)


@each
def test_a_result_without_a_name_writes_nothing(m, df, monkeypatch):
    stub = type("Stub", (), {m.name: staticmethod(lambda *a, **k: object())})
    monkeypatch.setattr(m.module, "ta", stub)
    before = df.copy()
    with pytest.raises(AttributeError):
        m.fn(df, inplace=True)
    pd.testing.assert_frame_equal(df, before)


@pytest.mark.parametrize("length", [0, -3])
def test_lengths_are_not_bounded_here(length, df, monkeypatch):
    from lumora.analysis.stock.ta.statistics import _zscore

    rec = RecordingTA()
    monkeypatch.setattr(_zscore, "ta", rec)
    _zscore.zscore(df, length=length)
    assert rec.calls[0][2] == {"length": length}


# --- docstrings -----------------------------------------------------------------

TITLES = {
    "mad": "이동 평균절대편차 (Rolling Mean Absolute Deviation)",
    "variance": "이동 분산 (Rolling Variance)",
    "stdev": "이동 표준편차 (Rolling Standard Deviation)",
    "zscore": "이동 Z-스코어 (Rolling Z Score)",
    "median": "이동 중앙값 (Rolling Median)",
    "skew": "이동 왜도 (Rolling Skew)",
    "kurtosis": "이동 첨도 (Rolling Kurtosis)",
    "entropy": "이동 엔트로피(Entropy)",
}
EXPLANATION = {"zscore": ["    평균과 표준편차로 정규화한 값.", ""],
               "entropy": ["    확률변수의 분포에 대한 엔트로피(Entropy) 개념을 주가 분포에 적용한 값", ""]}


@each
def test_docstring(m):
    column, length = ('    :param str column: 입력 컬럼의 이름 문자열. 디폴트 "CLOSE".',
                      "    :param int length: 구간 데이터수. 디폴트 30.")
    if m.name == "entropy":
        column, length = ("    :param str column: 입력 컬럼의 이름 문자열.",
                          "    :param int length: 데이터 분포를 구하기 위한 구간의 데이터수. 디폴트 10.")
    assert m.fn.__doc__.split("\n") == [
        TITLES[m.name], "", *EXPLANATION.get(m.name, []),
        "    :param pd.DataFrame df: 가격 데이터를 포함한 pandas 데이터프레임", column, length,
        "    :param bool inplace: inplace=True 이면 계산 결과를 입력 데이터프레임에 추가.",
        "      inplace=False 이면 계산 결과를 복사된 데이터프레임에 추가. 디폴트는 False.",
        "    :return pd.DataFrame: 계산된 데이터 컬럼이 포함된 pandas 데이터프레임",
        "", "", "    ##### 예제 코드", "",
        "    >>> import lumora as lm", '    >>> df = lm.daily_stock("005930", "20220101", "20221231")',
        f"    >>> lm.{m.name}(df)", "", "    "]
