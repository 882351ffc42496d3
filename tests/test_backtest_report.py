"""The backtest's performance statistics and chart
(lumora.analysis.stock.backtest.dastrel), on hand-made result tables, and the
common look that lumora._utils gives the package's charts."""

import inspect
import math

import numpy as np
import pandas as pd
import plotly.graph_objects as go
import pytest

from backtest_report_support import STOCK_ROWS, result_table
from lumora import _utils
from lumora.analysis.stock.backtest import dastrel

stats = dastrel.backtest_stats_stock_daily
plot = dastrel.backtest_plot_stock_daily
RED, BLUE = "#DC143C", "#00008B"
D = pd.Timestamp

KEYS = [
    "START_DATE", "END_DATE", "DAYS", "START_PRICE", "END_PRICE", "BENCHMARK_RETURN", "INIT_CASH", "START_VALUE",
    "END_VALUE", "MAX_VALUE", "MAX_VALUE_DATE", "MIN_VALUE", "MIN_VALUE_DATE", "PROFIT", "TOTAL_RETURN",
    "ANNUALIZED_RETURN", "VOLATILITY", "SHARPE_RATIO", "TOTAL_FEE", "TOTAL_TRADE_TAX", "TOTAL_SLIPPAGE", "TOTAL_COST",
    "WINNING_TRADE_COUNT", "LOSING_TRADE_COUNT", "WIN_RATE", "WINNING_PL_SUM", "LOSING_PL_SUM", "WINNING_PL_AVG",
    "LOSING_PL_AVG", "MAXDRAWDOWN", "MAXDRAWDOWN_DATE",
]
TRADE_KEYS = KEYS[22:29]


def expected_stock_stats(days_in_year):
    returns = [1000 / 9985, -510 / 10985, -600 / 10475, 145 / 9875]
    volatility = np.std(returns, ddof=1) * math.sqrt(days_in_year)
    annualized = 20 / 10000 * days_in_year / 5
    values = [
        D("2023-01-02"), D("2023-01-06"), 5, 1000, 950, -0.05, 10000, 10000,
        10020, 10985, D("2023-01-03"), 9875, D("2023-01-05"), 20, 0.002,
        annualized, volatility, annualized / volatility, 18, 5, 9, 32,
        1, 1, 0.5, 188, -158, 188.0, -158.0, -1110, D("2023-01-05"),
    ]
    return pd.Series(dict(zip(KEYS, values)), dtype=object)


# --- statistics ---------------------------------------------------------------


@pytest.mark.parametrize("days_in_year", [252, 100])
def test_stats_of_a_stock_table(days_in_year):
    df = result_table()
    before = df.copy()
    args = (df,) if days_in_year == 252 else (df, days_in_year)
    got = stats(*args)
    pd.testing.assert_series_equal(got, expected_stock_stats(days_in_year), rtol=1e-12)
    # The kinds of the values as the engine's tables give them.
    assert type(got["DAYS"]) is int and type(got["WINNING_TRADE_COUNT"]) is int
    assert isinstance(got["END_VALUE"], np.int64) and isinstance(got["MAXDRAWDOWN_DATE"], pd.Timestamp)
    pd.testing.assert_frame_equal(df, before)


@pytest.mark.parametrize(
    "symbols, keys",
    [
        (["TOTAL"] * 5, KEYS[:22] + KEYS[29:]),
        (["005930"] + ["TOTAL"] * 4, KEYS),
    ],
    ids=["aggregated", "total-in-later-rows"],
)
def test_stats_leave_out_trade_figures_only_for_an_aggregated_table(symbols, keys):
    got = stats(result_table(SYMBOL=symbols))
    assert list(got.index) == keys
    pd.testing.assert_series_equal(got, expected_stock_stats(252)[keys], rtol=1e-12)


def test_stats_compare_a_first_symbol_that_is_not_text_through_str():
    class Code:
        def __str__(self):
            return "TOTAL"

    df = result_table()
    df["SYMBOL"] = pd.Series([Code()] + ["005930"] * 4, dtype=object)
    assert "WIN_RATE" not in stats(df).index


@pytest.mark.parametrize(
    "index",
    [range(5, 10), [4, 3, 2, 1, 0], ["a", "b", "c", "d", "e"]],
    ids=["slice", "labels-reversed", "text-labels"],
)
def test_stats_read_first_and_last_rows_by_position(index):
    renumbered = result_table()
    relabelled = renumbered.set_axis(pd.Index(index), axis=0)
    pd.testing.assert_series_equal(stats(relabelled), stats(renumbered))


def test_stats_of_a_slice_equal_those_of_the_same_rows_renumbered():
    part = result_table().iloc[1:4]
    got = stats(part)
    pd.testing.assert_series_equal(got, stats(part.reset_index(drop=True)))
    assert got["START_DATE"] == D("2023-01-03") and got["END_DATE"] == D("2023-01-05")
    assert got["INIT_CASH"] == 4985 and got["PROFIT"] == -125 and got["MAXDRAWDOWN_DATE"] == D("2023-01-05")


@pytest.mark.parametrize(
    "prices",
    [[0, 1200, 1100, 900, 950], ["1000", "1200", "1100", "900", "950"]],
    ids=["zero-start-price", "text-prices"],
)
def test_benchmark_return_is_nan_when_it_cannot_be_computed(prices):
    df = result_table()
    df["PRICE"] = pd.Series(prices, dtype=object)
    got = stats(df)
    assert list(got.index) == KEYS
    assert isinstance(got["BENCHMARK_RETURN"], float) and math.isnan(got["BENCHMARK_RETURN"])
    assert got["TOTAL_RETURN"] == 0.002


def test_stats_without_starting_cash_measure_the_return_on_the_largest_outflow():
    base = result_table()
    shifted = {c: base[c] - 10000 for c in ("CASH", "TOTAL_VALUE", "HIGHWATERMARK")}
    df = result_table(**shifted)
    got = stats(df)
    assert got["INIT_CASH"] == 0 and got["PROFIT"] == 20
    assert got["TOTAL_RETURN"] == pytest.approx(20 / 5015)
    # No outflow at all: the divisor is unknown.
    got = stats(df.assign(CASHFLOW=0, CASH=df["CASH"] - df["CASHFLOW"]))
    assert got["INIT_CASH"] == 0 and math.isnan(got["TOTAL_RETURN"]) and math.isnan(got["SHARPE_RATIO"])


def test_stats_of_one_row():
    got = stats(result_table(STOCK_ROWS[:1]))
    assert got["START_DATE"] == got["END_DATE"] == got["MAX_VALUE_DATE"] == got["MAXDRAWDOWN_DATE"] == D("2023-01-02")
    assert got["DAYS"] == 1 and got["BENCHMARK_RETURN"] == 0.0
    assert math.isnan(got["VOLATILITY"]) and math.isnan(got["SHARPE_RATIO"])


def test_stats_trade_figures_without_sales_and_with_a_break_even_sale():
    buys_only = result_table(QTY=[5, 0, 0, 0, 0])
    got = stats(buys_only)
    assert got[TRADE_KEYS[:5]].tolist() == [0, 0, 0, 0, 0]
    assert type(got["WIN_RATE"]) is int
    assert math.isnan(got["WINNING_PL_AVG"]) and math.isnan(got["LOSING_PL_AVG"])

    even = result_table(REAL_PROFIT=[-10, 0, 188, 0, 0])
    got = stats(even)
    assert got[TRADE_KEYS].tolist() == [1, 1, 0.5, 188, 0, 188.0, 0.0]


@pytest.mark.filterwarnings("ignore:invalid value encountered:RuntimeWarning")
def test_stats_constant_value_has_no_volatility_and_no_drawdown():
    df = result_table(TOTAL_VALUE=10000, HIGHWATERMARK=10000, PROFIT=0, QTY=0)
    got = stats(df)
    assert got["VOLATILITY"] == 0.0 and got["MAXDRAWDOWN"] == 0 and math.isnan(got["SHARPE_RATIO"])
    assert got["MAX_VALUE_DATE"] == got["MAXDRAWDOWN_DATE"] == D("2023-01-02")


def test_stats_drop_infinite_daily_returns():
    df = result_table(TOTAL_VALUE=[0, 100, 110, 121, 133])
    expected = np.std([0.1, 0.1, 12 / 121], ddof=1) * math.sqrt(252)
    assert stats(df)["VOLATILITY"] == pytest.approx(expected)


@pytest.mark.parametrize(
    "args, kwargs, error, message",
    [
        ((), {}, TypeError, "backtest_stats_stock_daily() takes at least 1 positional argument (0 given)"),
        ((1, 2, 3), {}, TypeError, "backtest_stats_stock_daily() takes at most 2 positional arguments (3 given)"),
        ((None,), {"days": 1}, TypeError, "backtest_stats_stock_daily() got an unexpected keyword argument 'days'"),
        ((None, True), {}, TypeError, "Argument 'days_in_year' has incorrect type (expected int, got bool)"),
        ((None, 252.0), {}, TypeError, "Argument 'days_in_year' has incorrect type (expected int, got float)"),
        ((None, np.int64(252)), {}, TypeError, "Argument 'days_in_year' has incorrect type (expected int, got numpy.int64)"),
        ((None, None), {}, TypeError, "Argument 'days_in_year' has incorrect type (expected int, got NoneType)"),
    ],
)
def test_stats_entry_errors(args, kwargs, error, message):
    with pytest.raises(error) as info:
        stats(*args, **kwargs)
    assert str(info.value) == message


@pytest.mark.parametrize(
    "df, error",
    [
        (result_table([]), IndexError),
        (result_table().drop(columns="FEE"), KeyError),
        (object(), TypeError),
    ],
    ids=["empty", "missing-column", "no-table"],
)
def test_stats_table_errors_reach_the_caller(df, error):
    with pytest.raises(error):
        stats(df)


def test_stats_function_object():
    assert stats.__defaults__ == (252,)
    assert stats.__annotations__ == {"df_result": "pd.DataFrame", "days_in_year": "int", "return": "pd.Series"}
    assert stats.__module__ == "lumora.analysis.stock.backtest.dastrel"
    doc = stats.__doc__.split("\n")
    assert doc[:7] == [
        "백테스트의 성능 평가를 위한 함수",
        "",
        "    :param pd.DataFrame df_result: 백테스트 결과 데이터프레임",
        "    :param int days_in_year: 1년의 거래일 수, 디폴트는 252",
        "    :return pd.Series: 백테스트의 성능 평가 결과를 담은 Pandas 시리즈(Series)",
        "",
        "    성능평가 항목은 다음과 같습니다.",
    ]
    listed = [line.split(" : ")[0].removeprefix("    - ") for line in doc[8:39]]
    assert listed == KEYS and doc[39:] == ["", "    "]


# --- chart --------------------------------------------------------------------

STOCK_TRACES = [
    ("scatter", "가격", "y"), ("scatter", "매수", "y"), ("scatter", "매도", "y"), ("scatter", "잔고수량", "y2"),
    ("scatter", "잔고가치", "y3"), ("bar", "실현손익", "y4"), ("scatter", "총자산가치", "y5"),
    ("scatter", "최고자산가치", "y5"), ("bar", "최종손익", "y5"), ("scatter", "", "y5"),
]
TOTAL_TRACES = [
    ("scatter", "잔고가치", "y"), ("bar", "실현손익", "y2"), ("scatter", "총자산가치", "y3"),
    ("scatter", "최고자산가치", "y3"), ("bar", "최종손익", "y3"), ("scatter", "", "y3"),
]


def traces(fig):
    return {t.name: t for t in fig.data}


def yaxes(fig, n):
    return [fig.layout["yaxis" + (str(i) if i > 1 else "")] for i in range(1, n + 1)]


@pytest.mark.parametrize(
    "symbols, titles, heights, bottom, kinds",
    [
        ("005930", ["가격", "잔고수량", "잔고가치", "실현손익", "총자산가치"], [0.2, 0.1, 0.2, 0.2, 0.3], "x5", STOCK_TRACES),
        ("TOTAL", ["잔고가치", "실현손익", "총자산가치"], [0.3, 0.3, 0.4], "x3", TOTAL_TRACES),
    ],
    ids=["stock", "aggregated"],
)
def test_chart_panels_and_traces(symbols, titles, heights, bottom, kinds):
    fig = plot(result_table(SYMBOL=symbols))
    assert [a.text for a in fig.layout.annotations] == titles
    assert [(t.type, t.name, t.yaxis) for t in fig.data] == kinds
    assert {t.xaxis for t in fig.data} == {bottom}
    # Panels from top to bottom, 0.05 apart, sized by their row heights.
    domains = [ax.domain for ax in yaxes(fig, len(titles))]
    assert [d[1] - d[0] for d in domains] == pytest.approx([h * (1 - 0.05 * (len(titles) - 1)) for h in heights])
    assert all(upper[0] > lower[1] for upper, lower in zip(domains, domains[1:]))


def test_chart_layout_of_five_panels():
    fig = plot(result_table())
    lay = fig.layout
    assert lay.title.text == "백테스트 결과: 005930, 2023-01-02~2023-01-06"
    assert (lay.height, lay.width, lay.title.x, lay.title.y) == (800, None, 0.5, 0.98)
    assert (lay.margin.t, lay.margin.l, lay.margin.r, lay.margin.b) == (80, 25, 25, 25)
    assert (lay.showlegend, lay.hovermode, lay.uniformtext.minsize, lay.uniformtext.mode) == (False, "x unified", 12, "show")
    assert lay.xaxis.showticklabels is False
    assert (lay.xaxis5.showticklabels, lay.xaxis5.tickformat, lay.xaxis5.hoverformat) == (True, "%Y-%m-%d", "%Y-%m-%d")
    assert [ax.tickformat for ax in yaxes(fig, 5)] == [",d", None, ",d", ",d", ",d"]
    assert lay.yaxis2.dtick == "L1"


def test_chart_layout_of_three_panels():
    lay = plot(result_table(SYMBOL="TOTAL")).layout
    assert lay.xaxis.showticklabels is False and lay.xaxis3.showticklabels is True
    assert lay.xaxis3.tickformat == "%Y-%m-%d"
    assert [lay.yaxis.tickformat, lay.yaxis2.tickformat, lay.yaxis3.tickformat] == [",d"] * 3
    assert lay.yaxis2.dtick is None and "yaxis4" not in lay.to_plotly_json()


def test_chart_trace_values():
    df = result_table()
    before = df.copy()
    t = traces(plot(df))
    dates = list(df["DATE"])
    assert list(t["가격"].y) == [1000, 1200, 1100, 900, 950] and t["가격"].mode == "lines"
    assert (list(t["매수"].x), list(t["매수"].y)) == ([dates[0]], [1001])
    assert (list(t["매도"].x), list(t["매도"].y)) == ([dates[2], dates[4]], [1099, 950])
    assert (t["매수"].marker.symbol, t["매수"].marker.color) == ("triangle-up", RED)
    assert (t["매도"].marker.symbol, t["매도"].marker.color) == ("triangle-down", BLUE)
    assert (t["매도"].marker.size, t["매도"].marker.line.color, t["매도"].marker.line.width) == (12, "white", 1)
    assert (t["잔고수량"].line.shape, t["잔고수량"].fill, t["잔고수량"].fillcolor) == ("hv", "tozeroy", "lightgray")
    # The value line breaks where nothing is held.
    value = list(t["잔고가치"].y)
    assert value[:4] == [5000, 6000, 3300, 2700] and math.isnan(value[4])
    profit = t["실현손익"]
    assert list(profit.text) == ["-10", "", "188", "", "-158"]
    assert list(profit.marker.color) == [BLUE, BLUE, RED, BLUE, BLUE]
    assert (profit.width, profit.textposition, profit.cliponaxis) == (432000000, "outside", False)
    assert (t["최고자산가치"].line.dash, t["최고자산가치"].line.color) == ("dash", RED)
    last = t["최종손익"]
    assert (list(last.x), list(last.y), list(last.base)) == ([dates[4]], [20], [10000])
    assert (last.text, last.marker.color, last.width) == ("최종수익: 20", RED, 864000000)
    marks = t[""]
    assert list(marks.x) == [dates[1], dates[3]] and list(marks.y) == [10985, 9875]
    assert list(marks.text) == ["최고자산가치: 10,985", "MDD: -1,110"]
    assert list(marks.textposition) == ["top center", "bottom center"]
    pd.testing.assert_frame_equal(df, before)


def test_drawdown_mark_stands_at_the_trough_when_the_maximum_comes_later():
    rows = [r[:15] + (tv, 0, 0, 0, hwm, hwm - tv) for r, tv, hwm in zip(STOCK_ROWS, [10000, 8000, 9000, 15000, 14000], [10000, 10000, 10000, 15000, 15000])]
    marks = traces(plot(result_table(rows)))[""]
    assert list(marks.text) == ["최고자산가치: 15,000", "MDD: -2,000"]
    assert list(marks.x) == [D("2023-01-05"), D("2023-01-03")]
    assert list(marks.y) == [15000, 8000]


def test_drawdown_mark_without_a_drawdown_stands_at_the_maximum():
    df = result_table(TOTAL_VALUE=[10000, 10500, 11000, 11000, 12000], HIGHWATERMARK=[10000, 10500, 11000, 11000, 12000])
    marks = traces(plot(df))[""]
    assert list(marks.text) == ["최고자산가치: 12,000", "MDD: 0"]
    assert list(marks.x) == [D("2023-01-06"), D("2023-01-02")] and list(marks.y) == [12000, 10000]


@pytest.mark.parametrize(
    "profit, text, color",
    [(-12345, "최종손실: -12,345", BLUE), (0, "최종수익: 0", BLUE), (12345, "최종수익: 12,345", RED)],
)
def test_final_profit_bar_follows_the_statistics(monkeypatch, profit, text, color):
    calls = []

    def fake_stats(*args, **kwargs):
        calls.append((args, kwargs))
        result = stats(*args, **kwargs)
        result["PROFIT"] = profit
        return result

    monkeypatch.setattr(dastrel, "backtest_stats_stock_daily", fake_stats)
    df = result_table()
    last = traces(plot(df))["최종손익"]
    assert (last.text, last.marker.color, list(last.y)) == (text, color, [profit])
    assert len(calls) == 1 and calls[0][0][0] is df and calls[0][1] == {} and len(calls[0][0]) == 1


def test_chart_of_a_table_without_buys_or_sells():
    t = traces(plot(result_table(QTY=0)))
    assert len(t["매수"].x) == 0 and len(t["매도"].x) == 0


@pytest.mark.parametrize(
    "index, kwargs, title",
    [
        (None, {}, "백테스트 결과: 005930, 2023-01-02~2023-01-06"),
        (range(5, 10), {}, "백테스트 결과: 005930, 2023-01-02~2023-01-06"),
        (["a", "b", "c", "d", "e"], {}, "백테스트 결과: 005930, 2023-01-02~2023-01-06"),
        (None, {"title": ""}, ""),
        (None, {"title": "내 전략"}, "내 전략"),
    ],
    ids=["default", "index-from-5", "text-index", "empty-title", "own-title"],
)
def test_chart_title(index, kwargs, title):
    df = result_table()
    if index is not None:
        df.index = pd.Index(index)
    assert plot(df, **kwargs).layout.title.text == title


def test_chart_of_a_slice_charts_its_own_rows():
    fig = plot(result_table().iloc[2:])
    assert fig.layout.title.text == "백테스트 결과: 005930, 2023-01-04~2023-01-06"
    assert list(traces(fig)["최종손익"].base) == [7175 - 2190]


@pytest.mark.parametrize(
    "kwargs, size",
    [({}, (800, None)), ({"height": None}, (None, None)), ({"height": 500, "width": 640}, (500, 640))],
)
def test_chart_size(kwargs, size):
    lay = plot(result_table(), **kwargs).layout
    assert (lay.height, lay.width) == size


@pytest.mark.parametrize(
    "df, kwargs, error, message",
    [
        ("table", {"height": 0}, ValueError, "height: 양수가 아님"),
        ("table", {"height": -1}, ValueError, "height: 양수가 아님"),
        ("table", {"width": 0}, ValueError, "width: 양수가 아님"),
        ("table", {"height": 0, "width": 0}, ValueError, "height: 양수가 아님"),
        ("table", {"height": True}, TypeError, "Argument 'height' has incorrect type (expected int, got bool)"),
        ("table", {"width": 1.0}, TypeError, "Argument 'width' has incorrect type (expected int, got float)"),
        ("table", {"title": 1}, TypeError, "Argument 'title' has incorrect type (expected str, got int)"),
        ("table", {"size": 1}, TypeError, "backtest_plot_stock_daily() got an unexpected keyword argument 'size'"),
        ("empty", {"height": 0}, IndexError, None),
        ("no-price", {}, KeyError, None),
    ],
)
def test_chart_errors(df, kwargs, error, message):
    table = {"table": result_table(), "empty": result_table([]), "no-price": result_table().drop(columns="PRICE")}[df]
    with pytest.raises(error) as info:
        plot(table, **kwargs)
    if message is not None:
        assert str(info.value) == message


def test_chart_returns_what_the_common_look_returns(monkeypatch):
    seen = []

    def look(fig):
        seen.append(fig)
        return "finished"

    monkeypatch.setattr(dastrel, "_modify_fig_config", look)
    assert plot(result_table()) == "finished"
    assert len(seen) == 1 and isinstance(seen[0], go.Figure) and len(seen[0].data) == 10


def test_chart_function_object():
    assert str(inspect.signature(plot)) == (
        "(df_result: 'pd.DataFrame', title: 'Optional[str]' = None, height: 'Optional[int]' = 800, "
        "width: 'Optional[int]' = None) -> 'go.Figure'"
    )
    doc = plot.__doc__
    assert doc.startswith("백테스트 결과를 챠트로 시각화하는 함수\n") and "디폴트는 to 800" in doc
    assert ":return go.Figure:" in doc and ">>>" not in doc


# --- common look of the charts -----------------------------------------------


def test_common_look_fills_what_a_figure_leaves_unset():
    fig = go.Figure()
    assert _utils._modify_fig_config(fig) is fig
    lay = fig.layout
    assert lay.font.family.startswith("NanumGothic") and lay.hoverlabel.font.family == lay.font.family
    assert lay.hovermode == "x unified"
    assert (lay.margin.t, lay.margin.l, lay.margin.r, lay.margin.b) == (60, 25, 25, 25)


def test_common_look_keeps_what_a_figure_sets():
    fig = go.Figure(layout={"font_family": "Arial", "hovermode": "closest", "margin": {"t": 5, "l": 6}})
    lay = _utils._modify_fig_config(fig).layout
    assert (lay.font.family, lay.hovermode) == ("Arial", "closest")
    assert (lay.margin.t, lay.margin.l, lay.margin.r, lay.margin.b) == (5, 6, 25, 25)
