"""The daily single-stock backtest: module frame, one-day step, one-date
update and the run over an order table or a strategy function.

Prices come from a hand-made daily frame served in place of daily_stock
(backtest_support.Market); warnings and log lines are recorded together, in
order, through a rebound `warnings` and the logger's handler."""

import datetime as dt
import inspect
import subprocess
import sys
import types

import numpy as np
import pandas as pd
import pytest

import lumora as lm
from lumora.analysis.stock.backtest import const, dastrel, ventrik

from backtest_support import SYMBOL, Market, make_logger, result_row

TYPE_ERROR = "Argument '{}' has incorrect type (expected {}, got {})"
STEP_DOC = "단일 주식의 일간기준 백테스트 결과를 업데이트하는 내부 함수"

# Two weeks of January 2023 (Monday 2nd to Friday 13th).
JAN = [("2023-01-02", 10_000), ("2023-01-03", 11_000), ("2023-01-04", 12_000), ("2023-01-05", 11_500),
       ("2023-01-06", 11_800), ("2023-01-09", 12_100), ("2023-01-10", 12_300), ("2023-01-11", 12_000),
       ("2023-01-12", 11_900), ("2023-01-13", 12_200)]

RESULT_DTYPES = {c: ("string" if c == "SYMBOL" else t) for c, t in const.EMPTY_DF_RESULT.dtypes.items()}
POSITION_DTYPES = {c: ("string" if c == "SYMBOL" else t) for c, t in const.EMPTY_DF_POSITION.dtypes.items()}


@pytest.fixture
def bt(monkeypatch, request):
    """dastrel with its price source, symbol list and warnings rebound; a
    recording logger. `bt.serve(rows)` changes the prices."""
    logger, events = make_logger(f"bt-{request.node.name}")
    ns = types.SimpleNamespace(logger=logger, events=events)

    def serve(rows):
        ns.market = Market(rows)
        monkeypatch.setattr(dastrel, "daily_stock", ns.market)

    serve(JAN)
    monkeypatch.setattr(dastrel, "_get_stock_symbols", lambda: frozenset({SYMBOL, "000660"}))
    monkeypatch.setattr(dastrel, "warnings", events)
    ns.serve = serve
    return ns


def update(bt, order, date, df_result=None, df_position=None, **kw):
    return dastrel.backtest_update_stock_daily(SYMBOL, order, date, df_result, df_position, logger=bt.logger, **kw)


def day_line(day, before, order, qty, after):
    return ("info", f"[{day}] 종목: {SYMBOL}, 주문전 보유수량: {before:6,} 주문수량: {order:6,}, "
                    f"매매수량: {qty:6,}, 주문후 보유수량: {after:6,}")


def check_tables(df_result, df_position):
    assert df_result.dtypes.astype(str).to_dict() == {k: str(v) for k, v in RESULT_DTYPES.items()}
    assert df_position.dtypes.astype(str).to_dict() == {k: str(v) for k, v in POSITION_DTYPES.items()}
    assert list(df_result.index) == list(range(len(df_result)))
    assert list(df_position.index) == list(range(len(df_position)))


# --- module frame -------------------------------------------------------------

def test_module_frame():
    assert dastrel.__all__ == ["backtest_stock_daily", "backtest_update_stock_daily", "backtest_plot_stock_daily",
                               "backtest_stats_stock_daily"]
    assert dastrel.__doc__ is None
    ns = {}
    exec("from lumora.analysis.stock.backtest.dastrel import *", ns)
    assert sorted(k for k in ns if k != "__builtins__") == sorted(dastrel.__all__)
    assert dastrel.handle_stock_split is ventrik.handle_stock_split
    assert dastrel.EMPTY_DF_RESULT is const.EMPTY_DF_RESULT and dastrel.DF_RESULT_INFO is const.DF_RESULT_INFO
    names = list(vars(dastrel))
    imported = ["dt", "inspect", "logging", "math", "warnings", "OrderedDict", "copy", "Callable", "Optional",
                "Union", "cast", "np", "pd", "go", "_date2dt", "_get_stock_symbols", "_modify_fig_config",
                "daily_stock", "DATE_IN", "LumoraInvalidSymbol", "LumoraNotAllowLoan", "LumoraNotAllowShort",
                "LumoraUpperLimit", "LumoraLowerLimit", "ticksize", "is_datetime64_ns_dtype", "is_integer_dtype",
                "is_string_dtype", "make_subplots", "BACKTEST_BROKER_FEE_PERCENT", "handle_stock_split",
                "handle_stock_merge", "get_logger", "calc_init_cash_from_df_result", "urllib3",
                "_backtest_update_stock_daily", "backtest_update_stock_daily", "backtest_stock_daily",
                "backtest_plot_stock_daily", "backtest_stats_stock_daily"]
    assert [n for n in names if n in imported] == imported
    for fn in ("_backtest_update_stock_daily", *dastrel.__all__):
        f = getattr(dastrel, fn)
        assert f.__module__ == "lumora.analysis.stock.backtest.dastrel" and f.__name__ == f.__qualname__ == fn


def test_signatures_defaults_and_docstrings():
    assert dastrel._backtest_update_stock_daily.__defaults__ is None
    assert dastrel._backtest_update_stock_daily.__doc__ == STEP_DOC
    assert dastrel.backtest_update_stock_daily.__defaults__ == (
        0, None, None, None, 0, False, False, 0.0, 0.0, 0.0, 0, False, None, None, None, None, False)
    assert dastrel.backtest_stock_daily.__defaults__ == (
        None, None, 0, False, False, 0.0, 0.0, 0.0, 0, False, False, None, None, None, None, False)
    assert dastrel.backtest_update_stock_daily.__doc__.startswith(
        "단일 주식의 일간기준 백테스트 결과를 하루 단위로 업데이트하는 함수")
    assert dastrel.backtest_stock_daily.__doc__.startswith("단일 주식의 일간기준 백테스트 수행")
    step = inspect.signature(dastrel._backtest_update_stock_daily)
    assert [(p.name, p.annotation) for p in step.parameters.values()][:4] == [
        ("date_dt", "dt.date"), ("symbol", "str"), ("order", "int"), ("price", "int")]
    assert step.return_annotation == "tuple[pd.DataFrame, pd.DataFrame]"
    run = inspect.signature(dastrel.backtest_stock_daily)
    assert run.parameters["order"].annotation == (
        "Union[pd.DataFrame, Callable[[str, dt.datetime, pd.DataFrame, pd.DataFrame, logging.Logger], int]]")
    assert dastrel.backtest_update_stock_daily.__annotations__["return"] == (
        "tuple[pd.DataFrame, pd.DataFrame] | tuple[pd.DataFrame, pd.DataFrame, logging.Logger]")
    # Every result column is documented, in layout order.
    doc = dastrel.backtest_stock_daily.__doc__
    positions = [doc.index(f"| {c} |") for c, _ in const.DF_RESULT_INFO]
    assert positions == sorted(positions)


def test_defaults_are_frozen_at_load(monkeypatch):
    monkeypatch.setattr(const, "BACKTEST_TRADE_TAX_PERCENT", 0.23)
    monkeypatch.setattr(dastrel, "BACKTEST_SLIPPAGE_TICK", 3)
    assert dastrel.backtest_stock_daily.__defaults__[7:9] == (0.0, 0)
    assert dastrel.backtest_update_stock_daily.__defaults__[9:11] == (0.0, 0)


def test_step_takes_exactly_fourteen_arguments():
    with pytest.raises(TypeError, match=r"takes exactly 14 positional arguments \(13 given\)"):
        dastrel._backtest_update_stock_daily(*range(13))
    with pytest.raises(TypeError, match=r"takes at least 2 positional arguments \(1 given\)"):
        dastrel.backtest_stock_daily(SYMBOL)


def test_http_library_warnings_are_off():
    # In a fresh interpreter: loading the module adds the HTTP library's "ignore" filter.
    code = ("import warnings, urllib3; import lumora.analysis.stock.backtest.dastrel; "
            "print(any(f[0] == 'ignore' and f[2] is urllib3.exceptions.HTTPWarning for f in warnings.filters))")
    out = subprocess.run([sys.executable, "-c", code], capture_output=True, text=True, check=True)
    assert out.stdout.strip() == "True"


# --- entry checks -----------------------------------------------------------

@pytest.mark.parametrize("fn, kw, name, expected", [
    ("backtest_update_stock_daily", {"symbol": 5930}, "symbol", "str"),
    ("backtest_update_stock_daily", {"order": True}, "order", "int"),
    ("backtest_update_stock_daily", {"init_cash": 1.0}, "init_cash", "int"),
    ("backtest_update_stock_daily", {"slippage_tick": None}, "slippage_tick", "int"),
    ("backtest_update_stock_daily", {"loglevel": "INFO"}, "loglevel", "int"),
    ("backtest_update_stock_daily", {"logname": 1, "loglevel": "INFO"}, "logname", "str"),
    ("backtest_stock_daily", {"init_cash": np.int64(1)}, "init_cash", "int"),
    ("backtest_stock_daily", {"init_cash": 100.0}, "init_cash", "int"),
    ("backtest_stock_daily", {"slippage_tick": True}, "slippage_tick", "int"),
    ("backtest_stock_daily", {"logpath": b"x"}, "logpath", "str"),
])
def test_exact_type_tests(bt, fn, kw, name, expected):
    args = {"symbol": SYMBOL, **({"order": pd.DataFrame()} if fn == "backtest_stock_daily" else {}), **kw}
    with pytest.raises(TypeError) as e:
        getattr(dastrel, fn)(**args)
    got = type(kw[name]).__name__ if type(kw[name]).__module__ == "builtins" else "numpy.int64"
    assert str(e.value) == TYPE_ERROR.format(name, expected, got)
    assert bt.events.items == [] and bt.market.calls == []


@pytest.mark.parametrize("value", ["0.1", None])
def test_percent_that_is_no_real_number(bt, value):
    with pytest.raises(TypeError):
        dastrel.backtest_update_stock_daily(SYMBOL, broker_fee_percent=value)
    with pytest.raises(TypeError):
        dastrel.backtest_stock_daily(SYMBOL, pd.DataFrame(), trade_tax_percent=value)


def test_percent_arrives_as_float_and_none_loglevel_passes(bt, monkeypatch):
    seen = []

    def step(**kw):
        seen.append(kw)
        return dastrel.EMPTY_DF_RESULT.copy(), dastrel.EMPTY_DF_POSITION.copy()

    monkeypatch.setattr(dastrel, "_backtest_update_stock_daily", step)
    dastrel.backtest_update_stock_daily(SYMBOL, 0, "2023-01-02", broker_fee_percent=1,
                                        exchange_fee_percent=True, trade_tax_percent=np.int32(2),
                                        loglevel=None, logger=bt.logger)
    fees = [seen[0][k] for k in ("broker_fee_percent", "exchange_fee_percent", "trade_tax_percent")]
    assert fees == [1.0, 1.0, 2.0] and all(type(f) is float for f in fees)


# --- one-day step -----------------------------------------------------------

def step(bt, day, order, price, df_result, df_position, init_cash=1_000_000, trade_close=False, allow_loan=False,
         broker=0.0, exchange=0.0, tax=0.0, slippage=0):
    return dastrel._backtest_update_stock_daily(
        dt.date.fromisoformat(day), SYMBOL, order, price, df_result, df_position, init_cash, trade_close,
        allow_loan, broker, exchange, tax, slippage, bt.logger)


def empty():
    return const.EMPTY_DF_RESULT.copy(), const.EMPTY_DF_POSITION.copy()


def test_step_first_day_buy_with_fees(bt):
    df_result, df_position = step(bt, "2023-01-02", 10, 10_050, *empty(), broker=0.015, exchange=0.0036)
    check_tables(df_result, df_position)
    assert df_result.to_dict("records") == [result_row(
        DATE=pd.Timestamp("2023-01-02"), SYMBOL=SYMBOL, PRICE=10_050, ORDER=10, QTY=10, TRADE_PRICE=10_050,
        POSITION=10, AVG_PRICE=10_050.0, FEE=20, CASHFLOW=-100_520, CASH=899_480, HIST_VALUE=100_500,
        STOCK_VALUE=100_500, TOTAL_VALUE=999_980, REAL_PROFIT=-20, PROFIT=-20, HIGHWATERMARK=1_000_000,
        DRAWDOWN=20)]
    assert df_position.to_dict("records") == [{
        "DATE": pd.Timestamp("2023-01-02"), "SYMBOL": SYMBOL, "QTY": 10, "TRADE_PRICE": 10_050,
        "HIST_VALUE": 100_500, "FEE": 20, "NOT_DELETE": True}]
    assert bt.events.items == [day_line("2023-01-02", 0, 10, 10, 10)]


def test_step_fifo_sale_then_a_quiet_day(bt):
    r, p = step(bt, "2023-01-02", 10, 10_000, *empty(), exchange=0.0036)
    r, p = step(bt, "2023-01-03", 20, 11_000, r, p, exchange=0.0036)
    given, snapshot = p, p.copy()
    r, p = step(bt, "2023-01-04", -15, 12_000, r, p)
    pd.testing.assert_frame_equal(given, snapshot)  # the caller's parcels are not rewritten
    r, p = step(bt, "2023-01-05", 0, 11_500, r, p)
    hist_day2 = int(30 * (320_000 / 30))
    assert r.to_dict("records") == [
        result_row(DATE=pd.Timestamp("2023-01-02"), SYMBOL=SYMBOL, PRICE=10_000, ORDER=10, QTY=10,
                   TRADE_PRICE=10_000, POSITION=10, AVG_PRICE=10_000.0, FEE=4, CASHFLOW=-100_004, CASH=899_996,
                   HIST_VALUE=100_000, STOCK_VALUE=100_000, TOTAL_VALUE=999_996, REAL_PROFIT=-4, PROFIT=-4,
                   HIGHWATERMARK=1_000_000, DRAWDOWN=4),
        result_row(DATE=pd.Timestamp("2023-01-03"), SYMBOL=SYMBOL, PRICE=11_000, ORDER=20, QTY=20,
                   TRADE_PRICE=11_000, POSITION=30, AVG_PRICE=320_000 / 30, FEE=8, CASHFLOW=-220_008,
                   CASH=679_988, HIST_VALUE=hist_day2, STOCK_VALUE=330_000, TOTAL_VALUE=1_009_988,
                   REAL_PROFIT=-8, UNREAL_PROFIT=330_000 - hist_day2, PROFIT=9_988, HIGHWATERMARK=1_009_988),
        result_row(DATE=pd.Timestamp("2023-01-04"), SYMBOL=SYMBOL, PRICE=12_000, ORDER=-15, QTY=-15,
                   TRADE_PRICE=12_000, POSITION=15, AVG_PRICE=11_000.0, CASHFLOW=180_000, CASH=859_988,
                   HIST_VALUE=165_000, STOCK_VALUE=180_000, TOTAL_VALUE=1_039_988, REAL_PROFIT=25_000,
                   UNREAL_PROFIT=15_000, PROFIT=39_988, HIGHWATERMARK=1_039_988),
        result_row(DATE=pd.Timestamp("2023-01-05"), SYMBOL=SYMBOL, PRICE=11_500, POSITION=15,
                   AVG_PRICE=11_000.0, CASH=859_988, HIST_VALUE=165_000, STOCK_VALUE=172_500,
                   TOTAL_VALUE=1_032_488, UNREAL_PROFIT=7_500, PROFIT=32_488, HIGHWATERMARK=1_039_988,
                   DRAWDOWN=7_500),
    ]
    # The second parcel keeps 15 of its 20 shares and int(0.75 * 8) of its fee.
    assert p[["DATE", "QTY", "TRADE_PRICE", "HIST_VALUE", "FEE"]].to_dict("records") == [
        {"DATE": pd.Timestamp("2023-01-03"), "QTY": 15, "TRADE_PRICE": 11_000, "HIST_VALUE": 165_000, "FEE": 6}]
    check_tables(r, p)


@pytest.mark.parametrize("sell, left", [(-10, [20]), (-30, [])])
def test_step_sale_of_whole_parcels(bt, sell, left):
    r, p = step(bt, "2023-01-02", 10, 10_000, *empty())
    r, p = step(bt, "2023-01-03", 20, 11_000, r, p)
    r, p = step(bt, "2023-01-04", sell, 12_000, r, p)
    assert p["QTY"].tolist() == left
    assert r["AVG_PRICE"].iloc[-1] == (11_000.0 if left else 0.0)
    check_tables(r, p)


def test_step_refuses_a_short_sale(bt):
    r, p = step(bt, "2023-01-02", 3, 10_000, *empty())
    r, p = step(bt, "2023-01-03", -5, 11_000, r, p)
    text = "공매도 금지 오류: 매도 수량이 현재 보유수량보다 큼"
    assert bt.events.items[1:] == [
        ("warn", "LumoraNotAllowShort", text),
        ("warning", f"[2023-01-03] <LumoraNotAllowShort> {text}"),
        day_line("2023-01-03", 3, -5, 0, 3),
    ]
    last = r.iloc[-1]
    assert (last["ORDER"], last["QTY"], last["POSITION"], last["CASHFLOW"]) == (-5, 0, 3, 0)


@pytest.mark.parametrize("allow_loan", [False, None, True])
def test_step_purchase_beyond_the_cash(bt, allow_loan):
    r, p = step(bt, "2023-01-02", 101, 10_000, *empty(), allow_loan=allow_loan)
    text = "융자 금지 오류: 매매가능 현금 미보유"
    if allow_loan:
        assert r["CASH"].tolist() == [-10_000] and len(p) == 1
        assert bt.events.items == [day_line("2023-01-02", 0, 101, 101, 101)]
    else:
        assert r[["ORDER", "QTY", "CASH", "POSITION", "TRADE_PRICE"]].values.tolist() == [[101, 0, 1_000_000, 0, 0]]
        assert len(p) == 0
        assert bt.events.items == [("warn", "LumoraNotAllowLoan", text),
                                   ("warning", f"[2023-01-02] <LumoraNotAllowLoan> {text}"),
                                   day_line("2023-01-02", 0, 101, 0, 0)]


def test_step_sells_and_waits_on_credit_without_refusal(bt):
    # Cash below zero from a purchase on credit: quiet days and a sale go
    # through; only a purchase that leaves the cash negative is refused.
    r, p = step(bt, "2023-01-02", 101, 10_000, *empty(), allow_loan=True)
    r, p = step(bt, "2023-01-03", 0, 10_000, r, p)
    r, p = step(bt, "2023-01-04", -1, 10_000, r, p)
    assert bt.events.of("warn") == []
    r, p = step(bt, "2023-01-05", 1, 10_000, r, p)
    assert r["QTY"].tolist() == [101, 0, -1, 0] and r["CASH"].tolist() == [-10_000, -10_000, 0, 0]
    assert bt.events.of("warn") == [("warn", "LumoraNotAllowLoan", "융자 금지 오류: 매매가능 현금 미보유")]


def test_step_close_out(bt):
    r, p = step(bt, "2023-01-02", 0, 10_000, *empty(), trade_close=True)
    assert bt.events.items == [("info", "정리 매매: 주문수량 무시하고 잔고 매도"), day_line("2023-01-02", 0, 0, 0, 0)]
    r, p = step(bt, "2023-01-03", 7, 10_000, r, p)
    r, p = step(bt, "2023-01-04", 3, 12_000, r, p, trade_close=True)
    assert r[["ORDER", "QTY", "POSITION"]].values.tolist()[-1] == [3, -7, 0] and len(p) == 0


def test_step_fee_parts_tax_and_slippage(bt):
    # 1,000 shares at 1,000: each fee part is 0.2 and is rounded up on its own.
    r, p = step(bt, "2023-01-02", 1, 1_000, *empty(), broker=0.02, exchange=0.02, tax=0.5)
    assert (r["FEE"].iloc[0], r["TRADE_TAX"].iloc[0]) == (2, 0)
    # Two ticks of slippage: up from 19,990 by 10 won, down from 20,000 by 10 won.
    r, p = step(bt, "2023-01-03", 2, 19_990, r, p, slippage=2)
    assert (r["TRADE_PRICE"].iloc[-1], r["SLIPPAGE"].iloc[-1]) == (20_010, 40)
    r, p = step(bt, "2023-01-04", -3, 20_000, r, p, slippage=2, tax=0.2)
    last = r.iloc[-1]
    assert (last["TRADE_PRICE"], last["SLIPPAGE"], last["TRADE_TAX"]) == (19_980, 60, 120)  # 59,940 * 0.2 %
    assert last["CASHFLOW"] == 59_940 - 120


def test_step_restores_entry_dtypes_and_reads_object_symbols(bt):
    r, p = step(bt, "2023-01-02", 1, 1_000, *empty())
    r = r.astype({"SYMBOL": object, "AVG_PRICE": "float32"})
    p = p.astype({"SYMBOL": object})
    r2, p2 = step(bt, "2023-01-03", 1, 1_100, r, p)
    assert r2["SYMBOL"].dtype == "string" and p2["SYMBOL"].dtype == "string"
    assert r2["AVG_PRICE"].dtype == np.float32
    assert r["SYMBOL"].dtype == object and len(r) == 1  # the caller's table is not changed


@pytest.mark.parametrize("order, price, init_cash, slippage, name", [
    (1.0, 1, 0, 0, "order"), (1, np.int64(1), 0, 0, "price"), (1, 1, None, 0, "init_cash"),
    (1, 1, 0, False, "slippage_tick"),
])
def test_step_entry_tests(bt, order, price, init_cash, slippage, name):
    with pytest.raises(TypeError, match=f"Argument '{name}' has incorrect type"):
        dastrel._backtest_update_stock_daily(dt.date(2023, 1, 2), SYMBOL, order, price, *empty(), init_cash,
                                             False, False, 0.0, 0.0, 0.0, slippage, bt.logger)
    assert bt.events.items == []
