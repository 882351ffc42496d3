"""The volatility indicator wrappers (lumora.analysis.stock.ta.volatility): one
row of what each module declares, the shared behaviour checked over all of them
against the real pandas_ta, and what single modules do on their own."""

import inspect
import sys
from pathlib import Path

import numpy as np
import pandas as pd
import pandas_ta
import pytest

sys.path.insert(0, str(Path(__file__).parent))
from ta_support import JoinedIndicatorChecks, RecordingTA, StubTA, Wrapper, price_frame  # noqa: E402

PKG = "lumora.analysis.stock.ta.volatility"
HLC = ["HIGH", "LOW", "CLOSE"]
COLUMNS = "    :param list[str] columns: 입력 컬럼들의 이름 문자열 리스트."
COLUMNS_HLC = COLUMNS + ' 디폴트 ["HIGH", "LOW", "CLOSE"].'
COLUMN = '    :param str column: 입력 컬럼의 이름 문자열. 디폴트 "CLOSE".'
H1 = ("20230101", "20230630")


def W(*args, **kwargs):
    return Wrapper(PKG, *args, **kwargs)


def K(*names):
    return [(n, n) for n in names]


WRAPPERS = [
    W("true_range", [("columns", "list[str]", HLC), ("drift", "int", 1)], K("drift"),
      [COLUMNS_HLC, "    :param int drift: 차분구간. 디폴트 1."],
      "True Range. 가장 단순한 변동성 지표.", (["HIGH", "LOW", "OPEN"], 2), {"drift": 2}),
    W("atr", [("columns", "list[str]", HLC), ("length", "int", 14), ("drift", "int", 1)], K("length", "drift"),
      [COLUMNS_HLC, "    :param int length: 구간. 디폴트 14.", "    :param int drift: 차분구간. 디폴트 1."],
      "ATR (Average True Range)", (["HIGH", "LOW", "OPEN"], 10, 2), {"length": 10, "drift": 2}, example=H1),
    W("natr", [("columns", "list[str]", HLC), ("length", "int", 20), ("drift", "int", 1)], K("length", "drift"),
      [COLUMNS_HLC, "    :param int length: 구간. 디폴트 20.", "    :param int drift: 차분구간. 디폴트 1."],
      "NATR (Normailized Average True Range)", (HLC, 14, 2), {"length": 14, "drift": 2}),
    W("bbands", [("column", "str", "CLOSE"), ("length", "int", 5), ("std", "float", 2.0)],
      [("length", "length"), ("lower_std", "std"), ("upper_std", "std")],
      ['    :param str column: 입력 컬럼의 이름 문자열. 디폴트 "CLOSE"',
       "    :param int length: 이동평균선을 계산할 평균일수. 디폴트 5.",
       "    :param float std: 상하한밴드를 계산할 표준편차의 배수. 디폴트 2.0."],
      "볼린저밴드(Bollinger Bands)", ("OPEN", 10, 3), {"length": 10, "lower_std": 3.0, "upper_std": 3.0},
      module_doc="볼린저 밴드 지표\n\n"),
    W("kc", [("columns", "list[str]", HLC), ("length", "int", 20), ("scalar", "float", 2.0)], K("length", "scalar"),
      [COLUMNS_HLC, "    :param int length: 구간 인수. 디폴트 20.", "    :param float scalar: 스케일링 인수. 디폴트 2.0."],
      "켈트너 채널 (Keltner Channels). 볼린저 밴드와 유사한 변동성 지표.", (HLC, 10, 1), {"length": 10, "scalar": 1.0}),
    W("donchian", [("columns", "list[str]", ["HIGH", "LOW"]), ("lower_length", "int", 20),
                   ("upper_length", "int", 20), ("offset", "int", 0)], K("lower_length", "upper_length", "offset"),
      [COLUMNS + ' 디폴트 ["HIGH", "LOW"].', "    :param int lower_length: 디폴트 20.",
       "    :param int upper_length: 디폴트 20."],
      "Donchian 채널 (DC)", (["LOW", "HIGH"], 10, 15, 2), {"lower_length": 10, "upper_length": 15, "offset": 2}),
    W("accbands", [("columns", "list[str]", HLC), ("length", "int", 10), ("c", "int", 4), ("drift", "int", 1)],
      K("length", "c", "drift"),
      [COLUMNS_HLC, "    :param int length: 구간. 디폴트 10.", "    :param int c: 승수. 디폴트 4.",
       "    :param int drift: 차분구간. 디폴트 1."],
      "ACCBANDS (Acceleration Bands)", (HLC, 20, 2, 3), {"length": 20, "c": 2, "drift": 3}, example=H1),
    W("aberration", [("columns", "list[str]", HLC), ("length", "int", 5), ("atr_length", "int", 15)],
      K("length", "atr_length"),
      [COLUMNS_HLC, "    :param int length: length 인수. 디폴트 5.",
       "    :param int atr_length: atr_length 인수. 디폴트 15."],
      "Keltner Channels과 유사한 변동성 지표", (HLC, 8, 10), {"length": 8, "atr_length": 10}, example=H1,
      inplace_lines=("    :param bool inplace: inplace=True면 계산 결과를 입력 데이터프레임에 추가.",
                     "      디폴트는 False.")),
    W("hwc", [("column", "str", "CLOSE"), *[(p, "Optional[float]", None) for p in ("na", "nb", "nc", "nd", "scaler")]],
      [*K("na", "nb", "nc", "nd"), ("scalar", "scaler")],
      [COLUMN, *[f"    :param float {p}: 홀트-윈터 이동평균 계수. 디폴트 {d}." for p, d in
                 [("na", "0.2"), ("nb", "0.1"), ("nc", "0.1"), ("nd", "0.1")]],
       "    :param float scaler: 홀트-윈터 이동평균의 multiplier 계수. 디폴트 1."],
      "홀트-윈터 채널 (Holt-Winter Channel)", ("OPEN", 0.3, None, 0.2, 0.05, 2.0),
      {"na": 0.3, "nb": None, "nc": 0.2, "nd": 0.05, "scalar": 2.0}, typing_import="Optional", first_line=13),
    W("rvi", [("columns", "list[str]", ["CLOSE", "HIGH", "LOW"]), ("length", "int", 14), ("scalar", "float", 100.0)],
      K("length", "scalar"),
      [COLUMNS, "    :param int length: 구간 인수. 디폴트 14.", "    :param float scalar: 스케일 계수. 디폴트 100."],
      "RVI (Relative Volatility Index) 지표. RSI와 달리 표준편차를 누적.", (["OPEN"], 10, 50), {"length": 10, "scalar": 50.0}),
    W("massi", [("columns", "list[str]", ["HIGH", "LOW"]), ("fast", "int", 9), ("slow", "int", 25)], K("fast", "slow"),
      [COLUMNS + ' 디폴트 ["HIGH", "LOW"].', "    :param int fast: 단기구간 인수. 디폴트 9.",
       "    :param int slow: 장기구간 인수. 디폹, 25."],
      "Mass Index (MASSI)", (["HIGH", "LOW"], 5, 20), {"fast": 5, "slow": 20}),
    W("pdist", [("columns", "list[str]", ["OPEN", "HIGH", "LOW", "CLOSE"]), ("drift", "int", 1)], K("drift"),
      [COLUMNS + ' 디폴트 ["OPEN", "HIGH", "LOW", "CLOSE"].', "    :param int drift: 차분구간. 디폴트 1."],
      "Price Distance (PDIST) 지표", (["OPEN", "HIGH", "LOW", "CLOSE"], 0), {"drift": 0}),
]
BY_NAME = {w.name: w for w in WRAPPERS}


class TestVolatilityWrappers(JoinedIndicatorChecks):
    WRAPPERS = WRAPPERS
    PACKAGE = PKG


@pytest.fixture
def df():
    return price_frame(246)


def call_with(name, double, *args, **kwargs):
    """Calls the wrapper with `double` standing in for its module's `ta`; returns the double's call."""
    w = BY_NAME[name]
    real = w.module.ta
    w.module.ta = double
    try:
        w.fn(*args, **kwargs)
    finally:
        w.module.ta = real
    return double.calls[-1]


# ----------------------------------------------------------- single modules


def test_default_result_columns(df):
    from lumora.analysis.stock.ta.volatility import aberration, atr, donchian, kc, massi, natr, pdist, rvi, true_range

    added = {fn.__name__: list(fn(df).columns[len(df.columns):])
             for fn in (true_range, atr, natr, kc, donchian, aberration, rvi, massi, pdist)}
    assert added == {
        "true_range": ["TRUERANGE_1"], "atr": ["ATRr_14"], "natr": ["NATR_20"],
        "kc": ["KCLe_20_2.0", "KCBe_20_2.0", "KCUe_20_2.0"], "donchian": ["DCL_20_20", "DCM_20_20", "DCU_20_20"],
        "aberration": ["ABER_ZG_5_15", "ABER_SG_5_15", "ABER_XG_5_15", "ABER_ATR_5_15"],
        "rvi": ["RVI_14"], "massi": ["MASSI_9_25"], "pdist": ["PDIST"]}


def test_bbands_std_sets_both_band_widths(df):
    from lumora.analysis.stock.ta.volatility import bbands

    three = bbands(df, std=3)
    direct = pandas_ta.bbands(df["CLOSE"], length=5, lower_std=3.0, upper_std=3.0)
    pd.testing.assert_frame_equal(three.iloc[:, len(df.columns):], direct)
    two = bbands(df).iloc[:, len(df.columns):]
    width = lambda out: (out.iloc[:, 2] - out.iloc[:, 1]).dropna()  # noqa: E731  upper band over the middle
    np.testing.assert_allclose(width(three.iloc[:, len(df.columns):]), 1.5 * width(two))
    pd.testing.assert_frame_equal(bbands(df, std=2), bbands(df))


def test_bbands_on_another_column(df):
    from lumora.analysis.stock.ta.volatility import bbands

    _, args, _ = call_with("bbands", RecordingTA(), df, "OPEN")
    pd.testing.assert_series_equal(args[0], df["OPEN"])


def test_rvi_defaults_compute_on_the_close(df):
    from lumora.analysis.stock.ta.volatility import rvi

    out = rvi(df)["RVI_14"]
    pd.testing.assert_series_equal(out, pandas_ta.rvi(df["CLOSE"], length=14, scalar=100.0))
    assert not np.allclose(out.dropna(), pandas_ta.rvi(df["HIGH"], length=14, scalar=100.0).dropna())


def test_rvi_takes_any_number_of_inputs(df):
    _, args, _ = call_with("rvi", StubTA(), df, ["CLOSE"])
    assert len(args) == 1


def test_donchian_offset_reaches_pandas_ta(df):
    from lumora.analysis.stock.ta.volatility import donchian

    shifted = donchian(df, offset=5).iloc[:, len(df.columns):]
    plain = donchian(df).iloc[:, len(df.columns):]
    pd.testing.assert_frame_equal(shifted, plain.shift(5))


def test_accbands_multiplier_and_example_length(df):
    from lumora.analysis.stock.ta.volatility import accbands

    assert list(accbands(df).columns[-3:]) == ["ACCBL_10", "ACCBM_10", "ACCBU_10"]
    assert list(accbands(df, length=20).columns[-3:]) == ["ACCBL_20", "ACCBM_20", "ACCBU_20"]
    _, _, kwargs = call_with("accbands", StubTA(), df, ["OPEN", "CLOSE", "LOW"], c=2)
    assert kwargs == {"length": 10, "c": 2, "drift": 1}


@pytest.mark.parametrize("value", [None, 0.2, 1.5])
def test_hwc_optional_settings_pass_as_given(df, value):
    na, nb, nc, nd, scalar = (call_with("hwc", StubTA(), df, na=value, nb=value, nc=value, nd=value,
                                        scaler=value)[2].values())
    assert all(v is value for v in (na, nb, nc, nd, scalar))


def test_hwc_scaler_reaches_pandas_ta_as_scalar(df):
    from lumora.analysis.stock.ta.volatility import hwc

    pd.testing.assert_frame_equal(hwc(df, scaler=2.0).iloc[:, len(df.columns):],
                                  pandas_ta.hwc(df["CLOSE"], scalar=2.0))
    with pytest.raises(TypeError, match="^hwc\\(\\) got an unexpected keyword argument 'scalar'$"):
        hwc(df, scalar=1.0)


def test_default_column_list_is_one_shared_object(df):
    from lumora.analysis.stock.ta.volatility import atr

    default = atr.__defaults__[0]
    assert default is inspect.signature(atr).parameters["columns"].default
    stub = StubTA()
    call_with("atr", stub, df)
    default.append("OPEN")
    try:
        call_with("atr", stub, df)
    finally:
        default.pop()
    assert [len(call[1]) for call in stub.calls] == [3, 4]


def test_result_columns_are_never_replaced(df):
    from lumora.analysis.stock.ta.volatility import atr, pdist

    assert list(atr(atr(df)).columns).count("ATRr_14") == 2
    assert list(pdist(pdist(df)).columns).count("PDIST") == 2


def test_bbands_docstring_lists_its_result_columns():
    assert ("데이터프레임\n\n"
            "      - BBL: 하단(LOWER)밴드\n"
            "      - BBM: 중앙(MID)선\n"
            "      - BBU: 상단(UPPER)밴드\n"
            "      - BBB: Bandwidth = 100 * (UPPER - LOWER) / MID\n"
            "      - BBP: PERCENT = (close - LOWER) / (UPPER - LOWER)\n"
            "\n\n    ##### 예제 코드\n") in BY_NAME["bbands"].fn.__doc__


@pytest.mark.parametrize("name,shown,last", [
    ("true_range", ">>> df2.TRUERANGE_1", "Name: TRUERANGE_1, Length: 246, dtype: float64"),
    ("atr", ">>> df2.ATRr_14", "Name: ATRr_14, Length: 123, dtype: float64"),
    ("bbands", '>>> print(df2[["BBL_5_2.0", "BBM_5_2.0", "BBU_5_2.0", "BBB_5_2.0", "BBP_5_2.0"]][20:30])',
     "29 " ),
    ("accbands", '>>> print(df2[["ACCBL_20", "ACCBM_20", "ACCBU_20"]])', "[123 rows x 3 columns]"),
    ("aberration", '>>> print(df2[["ABER_ZG_5_15", "ABER_SG_5_15", "ABER_XG_5_15", "ABER_ATR_5_15"]])',
     "[123 rows x 4 columns]"),
    ("hwc", '>>> print(df2[["HWM", "HWU","HWL"]])', "[246 rows x 3 columns]"),
    ("pdist", ">>> df2.PDIST", "Name: PDIST, Length: 246, dtype: float64"),
])
def test_example_shows_its_result(name, shown, last):
    lines = BY_NAME[name].fn.__doc__.split("\n")
    assert "    " + shown in lines
    assert lines[-2].startswith("    " + last)
