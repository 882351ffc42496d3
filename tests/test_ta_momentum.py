"""The eight modules that join their result to the frame: stoch, cci, macd and
rsi (momentum), ha (candle), log_return, percent_return and drawdown
(performance). Checked against the real pandas_ta: the inputs and keywords
that reach it, the frame returned, and the docstrings."""

import sys
from pathlib import Path

import numpy as np
import pandas as pd
import pandas_ta
import pytest

sys.path.insert(0, str(Path(__file__).parent))
from ta_modules import by_style, module  # noqa: E402
from ta_support import RecordingTA, price_frame  # noqa: E402

JOIN = by_style("join")
each = pytest.mark.parametrize("m", JOIN, ids=lambda m: m.name)

# A call of each with every parameter given positionally, and the keywords it must produce.
POSITIONAL = {
    "stoch": ((["HIGH", "LOW", "OPEN"], 10, 5, 2), {"k": 10, "d": 5, "smooth_k": 2}),
    "cci": ((["HIGH", "LOW", "OPEN"], 10, 1), {"length": 10, "c": 1.0}),
    "macd": (("OPEN", 5, 35, 5), {"fast": 5, "slow": 35, "signal": 5}),
    "rsi": (("OPEN", 10, 50, 2), {"length": 10, "scalar": 50.0, "drift": 2}),
    "ha": ((["CLOSE", "HIGH", "LOW", "OPEN"],), {}),
    "log_return": (("OPEN", 3, True), {"length": 3, "cumulative": True}),
    "percent_return": (("OPEN", 3, True), {"length": 3, "cumulative": True}),
    "drawdown": (("OPEN",), {}),
}


@pytest.fixture
def df():
    return price_frame(246)


@pytest.fixture
def recorder(monkeypatch):
    rec = RecordingTA()
    for m in JOIN:
        monkeypatch.setattr(m.module, "ta", rec)
    return rec


def default_keywords(m):
    defaults = {p: d for p, _, d in m.params}
    return {k: defaults[k] for k in m.keywords}


def joined(m, df, inputs, keywords):
    out = getattr(pandas_ta, m.name)(*m.inputs(df, inputs), **keywords)
    return pd.concat([df, out], axis=1)


def assert_call(rec, m, series, keywords):
    (name, args, kwargs), = rec.calls
    assert name == m.name
    assert len(args) == len(series)
    for got, want in zip(args, series):
        pd.testing.assert_series_equal(got, want)
    assert list(kwargs) == list(keywords)
    for k, v in keywords.items():
        assert kwargs[k] == v and type(kwargs[k]) is type(v)


@each
@pytest.mark.parametrize("inplace", [False, True])
def test_default_call_joins_pandas_ta_result(m, inplace, df, recorder):
    before = df.copy()
    result = m.fn(df, inplace=inplace)
    assert_call(recorder, m, m.inputs(before), default_keywords(m))
    assert result is not df
    pd.testing.assert_frame_equal(result, joined(m, before, None, default_keywords(m)))
    assert list(result.columns[:len(df.columns)]) == list(df.columns)
    pd.testing.assert_frame_equal(df, before)  # never written, even with inplace


@each
def test_every_parameter_given_positionally(m, df, recorder):
    args, keywords = POSITIONAL[m.name]
    result = m.fn(df, *args, False)
    assert_call(recorder, m, m.inputs(df, args[0]), keywords)
    pd.testing.assert_frame_equal(result, joined(m, df, args[0], keywords))


@pytest.mark.parametrize("name", ["rsi", "macd", "stoch", "drawdown", "ha", "log_return"])
def test_result_column_names(name, df):
    added = {"rsi": ["RSI_14"], "macd": ["MACD_12_26_9", "MACDh_12_26_9", "MACDs_12_26_9"],
             "drawdown": ["DD", "DD_PCT", "DD_LOG"], "ha": ["HA_open", "HA_high", "HA_low", "HA_close"],
             "log_return": ["LOGRET_1"]}
    result = module(name).fn(df)
    new = list(result.columns[len(df.columns):])
    if name == "stoch":
        assert new[:2] == ["STOCHk_14_3_3", "STOCHd_14_3_3"]
    else:
        assert new == added[name]


@each
def test_applied_twice_the_result_columns_come_twice(m, df):
    once = m.fn(df)
    twice = m.fn(once)
    added = list(once.columns[len(df.columns):])
    assert list(twice.columns) == [*once.columns, *added]


@pytest.mark.parametrize("name,param,keyword", [("rsi", "scalar", "scalar"), ("cci", "c", "c")])
@pytest.mark.parametrize("value,expected", [(50, 50.0), (True, 1.0), (np.int64(3), 3.0), (np.float32(0.5), 0.5)])
def test_real_parameters_reach_pandas_ta_as_new_floats(name, param, keyword, value, expected, df, recorder):
    module(name).fn(df, **{param: value})
    got = recorder.calls[0][2][keyword]
    assert type(got) is float and got == expected


@pytest.mark.parametrize("name", ["log_return", "percent_return"])
def test_cumulative_is_passed_on_untested(name, df, monkeypatch):
    seen = []
    stub = type("Stub", (), {name: staticmethod(lambda *a, **k: seen.append(k["cumulative"]))})
    monkeypatch.setattr(module(name).module, "ta", stub)
    for value in (1, "yes", None, marker := object()):
        module(name).fn(df, cumulative=value)
    assert seen[:3] == [1, "yes", None] and seen[3] is marker


@pytest.mark.parametrize("name,columns", [("stoch", ["CLOSE", "CLOSE", "CLOSE"]), ("ha", [])])
def test_column_lists_are_used_as_given(name, columns, df, recorder):
    m = module(name)
    if columns:
        m.fn(df, columns)
        assert [s.name for s in recorder.calls[0][1]] == columns
    else:
        with pytest.raises(TypeError):  # pandas_ta's own error for missing inputs
            m.fn(df, columns)
        assert recorder.calls[0][1] == ()


@each
def test_none_from_pandas_ta_returns_the_frame_alone(m, df, monkeypatch):
    stub = type("Stub", (), {m.name: staticmethod(lambda *a, **k: None)})
    monkeypatch.setattr(m.module, "ta", stub)
    result = m.fn(df)
    assert result is not df
    pd.testing.assert_frame_equal(result, df)


@pytest.mark.parametrize("name,args,message", [
    ("rsi", {"length": True}, "Argument 'length' has incorrect type (expected int, got bool)"),
    ("rsi", {"length": 14.0}, "Argument 'length' has incorrect type (expected int, got float)"),
    ("macd", {"fast": 12.0}, "Argument 'fast' has incorrect type (expected int, got float)"),
    ("macd", {"column": 1}, "Argument 'column' has incorrect type (expected str, got int)"),
    ("stoch", {"d": True}, "Argument 'd' has incorrect type (expected int, got bool)"),
    ("log_return", {"column": None, "length": "x"}, "Argument 'column' has incorrect type (expected str, got NoneType)"),
])
def test_entry_test_messages(name, args, message, df):
    with pytest.raises(TypeError) as info:
        module(name).fn(df, **args)
    assert str(info.value) == message


# --- docstrings -----------------------------------------------------------------

INPLACE = ["    :param bool inplace: inplace=True 이면 계산 결과를 입력 데이터프레임에 추가.",
           "      inplace=False 이면 계산 결과를 복사된 데이터프레임에 추가. 디폴트는 False."]
RETURN = "    :return pd.DataFrame: 계산된 데이터 컬럼이 포함된 pandas 데이터프레임"
DF = "    :param pd.DataFrame df: 가격 데이터를 포함한 pandas 데이터프레임"
COLUMN = '    :param str column: 입력 컬럼의 이름 문자열. 디폴트 "CLOSE".'
COLUMNS = "    :param list[str] columns: 입력 컬럼들의 이름 문자열 리스트."
PACKAGE = ["    >>> import lumora as lm", '    >>> df = lm.daily_stock("005930", "20220101", "20221231")']
STAR = ["    >>> from lumora.data import daily_stock", "    >>> from lumora.analysis.stock.ta import *",
        '    >>> df = daily_stock("005930")']

# title, parameter lines between df and inplace, lines after the return entry, example prompt lines
DOCS = {
    "rsi": ("상대강도지수(RSI: Relative Strength Index)",
            ['    :param str column: 주가 컬럼의 이름 문자열. 디폴트 "CLOSE".', "    :param int length: 이동평균 일수. 디폴트 14.",
             "    :param float scalar: RSI 확대배수. 디폴트 100.",
             "    :param int drift: 주가의 차분(difference) 기간 일수. 디폴트 1."],
            [], [*PACKAGE, "    >>> df2 = lm.rsi(df)", '    >>> df2["RSI_14"][20:30]']),
    "macd": ("MACD (Moving Average Convergence Divergence)",
             ['    :param str column: 주가 컬럼의 이름 문자열. 디폴트 "CLOSE".',
              "    :param int fast: 단기 이동평균의 평균계산 일수. 디폴트 12.",
              "    :param int slow: 장기 이동평균의 평균계산 일수. 디폴트 26.",
              "    :param int signal: 시그널 평균계산 일수. 디폴트 9."],
             ["", "      - MACD: MACD 값", "      - MACDh: 히스토그램", "      - MACDs: 시그널"],
             [*PACKAGE, "    >>> df2 = lm.macd(df)",
              '    >>> print(df2[["MACD_12_26_9", "MACDh_12_26_9", "MACDs_12_26_9"]][50:60])']),
    "stoch": ("스토케스틱 오실레이터 (Stochastic Oscillator)",
              [COLUMNS, "    :param int k: 최고가, 최저가를 계산하기 위한 기간. 디폴트 14.",
               "    :param int d: 스토케스틱 d를 계산하기 위한 이동평균 기간. 디폴트 3.",
               "    :param int smooth_k: 스토케스틱 k를 계산하기 위한 이동평균 기간. 디폴트 3."],
              [], [*PACKAGE, "    >>> df2 = lm.stoch(df)", '    >>> print(df2[["STOCHk_14_3_3", "STOCHd_14_3_3"]][30:40])']),
    "cci": ("CCI (Commodity Channel Index)",
            [COLUMNS + ' 디폴트 ["HIGH", "LOW", "CLOSE"]', "    :param int length: 이동평균 구간. 디폴트 14.",
             "    :param float c: 스케일링 상수. 디폴트 0.015"], [], STAR),
    "ha": ("Heikin Ashi Candles (HA)", [COLUMNS], [], STAR),
    "log_return": ("로그 수익률 (Log Return)",
                   [COLUMN, "    :param int length: 구간 데이터수. 디폴트 1.",
                    "    :param bool cumulative: True이면 누적 수익률. 디폴트 False."],
                   [], [*PACKAGE, "    >>> df2 = lm.log_return(df)", "    >>> df2.LOGRET_1[-10:]"]),
    "percent_return": ("퍼센트 수익률 (Percent Return)",
                       [COLUMN, "    :param int length: 구간 데이터수. 디폴트 1.",
                        "    :param bool cumulative: True이면 누적 수익률. 디폴트 False."],
                       [], [*PACKAGE, "    >>> df2 = lm.percent_return(df)", "    >>> df2.PCTRET_1[-10:]"]),
    "drawdown": ("고점대비 하락 (Draw Down)", [COLUMN], [],
                 ["    >>> import lumora as lm", '    >>> df = lm.daily_stock("005930", "20230101", "20230630")',
                  "    >>> df2 = lm.drawdown(df)", '    >>> print(df2[["CLOSE", "DD", "DD_PCT", "DD_LOG"]])']),
}


@each
def test_docstring_layout(m):
    title, params, after_return, example = DOCS[m.name]
    doc = m.fn.__doc__
    assert doc.startswith(f"\n    {title}\n\n") and doc.endswith("\n    ")
    lines = doc.split("\n")
    assert all(line == "" or line.startswith("    ") for line in lines)
    start = lines.index(DF)
    assert lines[start:start + len(params) + 4 + len(after_return) + 4] == [
        DF, *params, *INPLACE, RETURN, *after_return, "", "", "    ##### 예제 코드", ""]
    if m.category == "performance":
        assert start == 3  # no explanation or formula lines
    tail = lines[lines.index("    ##### 예제 코드") + 2:]
    assert tail[:len(example)] == example
    output = tail[len(example):-1]
    assert tail[-1] == "    "
    assert not any(line.startswith("    >>> ") for line in output)
    if m.name in ("cci", "ha"):
        assert output == []


@pytest.mark.parametrize("name,first,last,footer", [
    ("rsi", "    20 ", "    29 ", "    Name: RSI_14, dtype: float64"),
    ("log_return", "    236 ", "    245 ", "    Name: LOGRET_1, dtype: float64"),
    ("percent_return", "    236 ", "    245 ", "    Name: PCTRET_1, dtype: float64"),
    ("stoch", "    30 ", "    39 ", None),
    ("macd", "    50 ", "    59 ", None),
])
def test_docstring_sample_output_shape(name, first, last, footer):
    lines = module(name).fn.__doc__.split("\n")
    rows = [line for line in lines if line[4:5].isdigit()]
    assert len(rows) == 10 and rows[0].startswith(first) and rows[-1].startswith(last)
    if footer:
        assert lines[-2] == footer
    else:
        header = lines[lines.index(rows[0]) - 1]
        assert header.split() == {"stoch": ["STOCHk_14_3_3", "STOCHd_14_3_3"],
                                  "macd": ["MACD_12_26_9", "MACDh_12_26_9", "MACDs_12_26_9"]}[name]


def test_drawdown_docstring_shows_an_abridged_table():
    lines = module("drawdown").fn.__doc__.split("\n")
    assert lines[-3:] == ["", "    [123 rows x 4 columns]", "    "]
    assert lines[-9].split() == ["..", "...", "...", "...", "..."]


def test_explanation_and_formula_blocks():
    rsi, stoch, cci = (module(n).fn.__doc__ for n in ("rsi", "stoch", "cci"))
    assert "상대강도지수(RSI)는 모멘텀 지표 중 하나로" in rsi and "RSI가 70을 넘으면 과매수, 30 미만이면 과매도로 간주합니다." in rsi
    assert "    - RSI = scalar * pos_avg / (pos_avg + neg_avg)\n\n" in rsi
    assert "    - HH  = 과거 k 일간의 최고가\n    - LL  = 과거 k 일간의 최저가\n" in stoch
    assert "1950년대에 개발한 지표입니다.\n    두 레벨 사이를" in stoch
    assert "\n\n    The Heikin-Ashi technique averages price data to create a Japanese\n\n" in module("ha").fn.__doc__
    assert "    CCI는 1980년대에 " in cci and "    - CCI = (tp - mean_tp) / (c * mad_tp)\n\n" in cci
