"""The volume indicator wrappers (lumora.analysis.stock.ta.volume): one row of
what each module declares, the shared behaviour checked over all of them
against the real pandas_ta, and what single modules do on their own."""

import sys
from pathlib import Path

import numpy as np
import pandas as pd
import pandas_ta
import pytest

sys.path.insert(0, str(Path(__file__).parent))
from ta_support import JoinedIndicatorChecks, StubTA, Wrapper, price_frame  # noqa: E402

PKG = "lumora.analysis.stock.ta.volume"
CV = ["CLOSE", "VOLUME"]
HLCV = ["HIGH", "LOW", "CLOSE", "VOLUME"]
HLCVO = [*HLCV, "OPEN"]
COLUMNS = "    :param list[str] columns: 입력 컬럼들의 이름 문자열 리스트."
COLUMNS_HLCVO = COLUMNS + ' 디폴트 ["HIGH", "LOW", "CLOSE", "VOLUME", "OPEN"].'
WITH_KWARGS = ("args", "kwargs", "df_out", "c")


def W(*args, **kwargs):
    return Wrapper(PKG, *args, **kwargs)


def K(*names):
    return [(n, n) for n in names]


WRAPPERS = [
    *[W(name, [("columns", "list[str]", CV)], [], [COLUMNS], title, (["OPEN", "VOLUME"],), {})
      for name, title in [("obv", "잔고 거래량 (On Balance Volume: OBV) 지표"),
                          ("pvt", "가격-거래량 추세 (Price-Volume Trend) 지표"),
                          ("pvol", "가격-거래량 곱 지표 (Price-Volume)"),
                          ("pvr", "가격 거래량 순위 (Price Volume Rank) 지표")]],
    W("ad", [("columns", "list[str]", HLCVO)], [], [COLUMNS_HLCVO],
      "매집/분산 지표 (Accumulation/Distribution)", (HLCV,), {}),
    W("adosc", [("columns", "list[str]", HLCVO), ("fast", "int", 12), ("slow", "int", 26)], K("fast", "slow"),
      [COLUMNS_HLCVO, "    :param int fast: 단기 구간 인수. 디폴트 12.", "    :param int slow: 장기 구간 인수. 디폴트 26."],
      "매집/분산 오실레이터 (Accumulation/Distribution Oscillator) 또는 Chaikin 오실레이터",
      (HLCVO, 5, 10), {"fast": 5, "slow": 10}),
    W("cmf", [("columns", "list[str]", HLCVO), ("length", "int", 20)], K("length"),
      [COLUMNS_HLCVO, "    :param int length: 기간 인수. 디폴트 20."],
      "Chaikin 자금흐름 (Money Flow) 지표", (HLCV, 10), {"length": 10}),
    *[W(name, [("columns", "list[str]", CV), ("length", "int", 13), ("initial", "int", 1000)],
        K("length", "initial"),
        [COLUMNS, "    :param int length: length 인수. 디폴트 13.", "    :param int initial: initial 인수. 디폴트 1000."],
        title, (CV, 20, 500), {"length": 20, "initial": 500}, locals=WITH_KWARGS)
      for name, title in [("pvi", "양수 거래량 지수 (Positive Volume Index)"),
                          ("nvi", "음수 거래량 지수 (Negative Volume Index)")]],
    W("efi", [("columns", "list[str]", CV), ("length", "int", 13), ("drift", "int", 1)], K("length", "drift"),
      [COLUMNS, "    :param int length: 구간 인수. 디폴트 13.", "    :param int drift: 차분기간 인수. 디폴트 1."],
      "엘더 포스 지수 (Elder's Force Index)", (["OPEN", "VOLUME"], 10, 2), {"length": 10, "drift": 2}),
    W("kvo", [("columns", "list[str]", HLCV), ("fast", "int", 34), ("long", "int", 55), ("length_sig", "int", 13)],
      [("fast", "fast"), ("slow", "long"), ("signal", "length_sig")],
      [COLUMNS, "    :param int fast: fast 인수. 디폴트 34.", "    :param int long: long 인수. 디폴트 55.",
       "    :param int length_sig: signal 인수 디폴트 13."],
      "클린저 거래량 오실레이터 (Klinger Volume Oscillator)", (HLCV, 20, 40, 10),
      {"fast": 20, "slow": 40, "signal": 10}, locals=WITH_KWARGS),
    W("mfi", [("columns", "list[str]", HLCV), ("length", "int", 14), ("drift", "int", 1)], K("length", "drift"),
      [COLUMNS, "    :param int length: 기간 인수. 디폴트 14.", "    :param int drift: 차분구간 인수. 디폴트 1."],
      "자금 흐름 지수 (Money Flow Index)", (HLCV, 10, 2), {"length": 10, "drift": 2}, locals=WITH_KWARGS),
    W("eom", [("columns", "list[str]", HLCV), ("length", "int", 14), ("divisor", "int", 100000000)],
      K("length", "divisor"),
      [COLUMNS, "    :param int length: 구간 인수. 디폴트 14.", "    :param int divisor: divisor 인수. 디폴트 100000000."],
      "Ease of Movement 지표", (HLCV, 10, 10**6), {"length": 10, "divisor": 10**6}),
    W("vp", [("columns", "list[str]", CV), ("width", "int", 10)], K("width"),
      [COLUMNS, "    :param int width: 가격 구간의 단위. 디폴트 10."],
      "거래량 분포 (Volume Profile)", (CV, 5), {"width": 5}, locals=WITH_KWARGS),
]
BY_NAME = {w.name: w for w in WRAPPERS}


class TestVolumeWrappers(JoinedIndicatorChecks):
    WRAPPERS = WRAPPERS
    PACKAGE = PKG
    # no volume wrapper has a real-number parameter
    test_float_parameters_arrive_as_new_floats = None
    test_float_parameters_refuse_non_numbers = None


@pytest.fixture
def df():
    return price_frame(246)


def fn(name):
    return BY_NAME[name].fn


# ----------------------------------------------------------- single modules


def test_default_result_columns(df):
    names = ["obv", "pvt", "pvol", "pvr", "ad", "adosc", "cmf", "nvi", "efi", "kvo", "mfi", "eom"]
    added = {name: list(fn(name)(df).columns[len(df.columns):]) for name in names}
    assert added == {
        "obv": ["OBV"], "pvt": ["PVT"], "pvol": ["PVOL"], "pvr": ["PVR"], "ad": ["ADo"],
        "adosc": ["ADOSC_12_26"], "cmf": ["CMF_20"], "nvi": ["NVI_13"], "efi": ["EFI_13"],
        "kvo": ["KVO_34_55_13", "KVOs_34_55_13"], "mfi": ["MFI_14"], "eom": ["EOM_14_100000000"]}


def test_open_price_is_the_optional_fifth_input(df):
    ad = fn("ad")
    with_open, without = ad(df), ad(df, HLCV)
    assert with_open.columns[-1] == "ADo" and without.columns[-1] == "AD"
    assert not np.allclose(with_open["ADo"], without["AD"])
    moved = df.drop(columns="OPEN")
    with pytest.raises(KeyError, match="OPEN"):
        ad(moved)


def test_kvo_settings_reach_pandas_ta(df):
    out = fn("kvo")(df, long=60, length_sig=20)
    direct = pandas_ta.kvo(*[df[c] for c in HLCV], fast=34, slow=60, signal=20)
    assert list(direct.columns) == ["KVO_34_60_20", "KVOs_34_60_20"]
    pd.testing.assert_frame_equal(out.iloc[:, len(df.columns):], direct)


@pytest.mark.parametrize("name", ["obv", "pvt", "pvol", "pvr", "ad"])
def test_settingless_wrappers_refuse_settings(name, df):
    with pytest.raises(TypeError, match=rf"^{name}\(\) got an unexpected keyword argument 'drift'$"):
        fn(name)(df, drift=2)
    with pytest.raises(TypeError, match=rf"^{name}\(\) takes at most 3 positional arguments \(4 given\)$"):
        fn(name)(df, CV, False, 1)


def test_pvi_initial_and_length_reach_pandas_ta(df):
    out = fn("pvi")(df, CV, 20, 500)
    pd.testing.assert_frame_equal(out.iloc[:, len(df.columns):],
                                  pandas_ta.pvi(df["CLOSE"], df["VOLUME"], length=20, initial=500))


class TestVolumeProfile:
    """The bins come back as rows of their own, labelled from 0, and are joined
    beside the price rows by label."""

    @staticmethod
    def profile(frame, width=10):
        return pandas_ta.vp(frame["CLOSE"], frame["VOLUME"], width=width)

    def test_bins_stand_beside_the_first_rows(self, df):
        out = fn("vp")(df)
        prof = self.profile(df)
        k = len(prof)
        assert list(out.index) == list(df.index)
        assert list(out.columns) == [*df.columns, *prof.columns]
        pd.testing.assert_frame_equal(out[df.columns], df)
        pd.testing.assert_frame_equal(out[prof.columns].iloc[:k], prof, check_dtype=False)
        assert out[prof.columns].iloc[k:].isna().all().all()

    def test_dated_frame_gets_the_bins_as_extra_rows(self, df):
        dated = df.set_index("DATE")
        out = fn("vp")(dated)
        k = len(self.profile(dated))
        assert len(out) == len(dated) + k
        assert out.loc[dated.index, "mean_CLOSE"].isna().all()
        bins = out.loc[~out.index.isin(dated.index)]
        assert sorted(bins.index) == list(range(k)) and bins["CLOSE"].isna().all()

    def test_too_few_rows_for_the_bins(self):
        # pandas_ta returns None when the frame has fewer rows than bins; the join drops it
        small = price_frame(6)
        assert self.profile(small) is None
        pd.testing.assert_frame_equal(fn("vp")(small), small)

    def test_pairing_comes_from_the_labels(self, df):
        shuffled = df.sort_values("VOLUME")
        out = fn("vp")(shuffled)
        prof = self.profile(shuffled)
        assert list(out.index) == list(shuffled.index)
        pd.testing.assert_frame_equal(out.loc[prof.index, prof.columns], prof, check_dtype=False)

    def test_width_reaches_pandas_ta(self, df, monkeypatch):
        stub = StubTA()
        monkeypatch.setattr(BY_NAME["vp"].module, "ta", stub)
        fn("vp")(df, width=4)
        assert stub.calls[0][2] == {"width": 4}


def test_star_import_example_of_pvt():
    assert fn("pvt").__doc__.endswith(
        "    ##### 예제 코드\n\n"
        "    >>> from lumora.data import daily_stock\n"
        "    >>> from lumora.analysis.stock.ta import *\n"
        '    >>> df = daily_stock("005930")\n'
        "    ")


@pytest.mark.parametrize("name,shown,last", [
    ("obv", ">>> df2.OBV", "Name: OBV, Length: 246, dtype: float64"),
    ("pvol", ">>> df2.PVOL", None),
    ("pvr", ">>> df2.PVR", None),
    ("nvi", ">>> df2.NVI_13", None),
    ("pvi", ">>> df2.PVI_13", "Name: PVI_13, Length: 246, dtype: float64"),
    ("ad", ">>> df2.ADo", "Name: ADo, Length: 246, dtype: float64"),
    ("kvo", '>>> print(df2[["KVO_34_55_13", "KVOs_34_55_13"]])', "[246 rows x 2 columns]"),
    ("eom", ">>> df2.EOM_14_100000000", "Name: EOM_14_100000000, Length: 246, dtype: float64"),
    ("vp", '>>> print(df2[["mean_CLOSE", "high_CLOSE", "pos_VOLUME", "neg_VOLUME", "total_VOLUME"]])',
     "[246 rows x 5 columns]"),
])
def test_example_shows_its_result(name, shown, last):
    lines = fn(name).__doc__.split("\n")
    at = lines.index("    " + shown)
    if last is None:
        assert lines[at + 1:] == ["    "]
    else:
        assert lines[-2] == "    " + last
