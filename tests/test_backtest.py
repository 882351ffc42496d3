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


# --- one-date update ----------------------------------------------------------

def d(text):
    return dt.date.fromisoformat(text)


def test_update_first_day_books_the_target_day_alone(bt):
    r, p = update(bt, 1, "20230103", init_cash=100_000)
    check_tables(r, p)
    assert bt.market.calls == [(SYMBOL, d("2023-01-03"), d("2023-01-03"))]
    assert r[["DATE", "PRICE", "ORDER", "QTY", "CASH"]].values.tolist() == [
        [pd.Timestamp("2023-01-03"), 11_000, 1, 1, 89_000]]
    assert p["QTY"].tolist() == [1]
    r0, p0 = update(bt, 1, "20230103")  # no cash: the purchase is refused
    assert r0["QTY"].tolist() == [0] and len(p0) == 0


def test_update_catches_up_to_the_target_date(bt):
    r, p = update(bt, 1, "2023-01-02", init_cash=100_000)
    r2, p2 = update(bt, 2, "2023-01-06", r, p, init_cash=5)  # init_cash comes from the table
    assert bt.market.calls[-1] == (SYMBOL, d("2023-01-02"), d("2023-01-06"))
    assert r2["DATE"].dt.strftime("%m-%d").tolist() == ["01-02", "01-03", "01-04", "01-05", "01-06"]
    assert r2["ORDER"].tolist() == [1, 0, 0, 0, 2] and r2["POSITION"].tolist() == [1, 1, 1, 1, 3]
    assert r2["CASH"].iloc[-1] == 100_000 - 10_000 - 2 * 11_800
    assert len(r) == 1 and len(p) == 1  # the caller's tables are unchanged
    assert [e[1][:12] for e in bt.events.items] == ["[2023-01-02]", "[2023-01-03]", "[2023-01-04]",
                                                    "[2023-01-05]", "[2023-01-06]"]


@pytest.mark.parametrize("again", ["2023-01-03", "2023-01-02"])
def test_update_refuses_a_booked_or_earlier_date(bt, monkeypatch, again):
    r, p = update(bt, 1, "2023-01-03", init_cash=100_000)
    asked = []
    monkeypatch.setattr(dastrel, "_get_stock_symbols", lambda: asked.append(1) or {SYMBOL})
    with pytest.raises(ValueError, match="^date 값이 과거임$"):
        update(bt, 1, again, r, p)
    assert asked == []


def test_update_target_on_a_weekend(bt):
    r, p = update(bt, 1, "2023-01-06", init_cash=100_000)
    with pytest.raises(ValueError, match="^해당 날짜의 주식 가격이 존재하지 않음$"):
        update(bt, 0, "2023-01-07", r, p)
    with pytest.raises(ValueError, match="^데이터 없음$"):
        update(bt, 1, "2023-01-08")


def test_update_order_for_a_day_without_trading_is_reported(bt):
    r, p = update(bt, 3, "2023-01-04", init_cash=100_000)
    bt.events.items.clear()
    r2, p2 = update(bt, 1, "2023-01-07", r, p, trade_close=True)
    text = f"거래일이 아닌 날짜의 주문 취소 주식 종목 단축코드: {SYMBOL}"
    assert bt.events.items == [
        day_line("2023-01-05", 3, 0, 0, 3),
        ("info", "정리 매매: 주문수량 무시하고 잔고 매도"),
        day_line("2023-01-06", 3, 0, -3, 0),
        ("warn", "UserWarning", text),
        ("warning", f"[2023-01-07] <UserWarning> {text}"),
    ]
    assert r2["QTY"].tolist() == [3, 0, -3] and len(p2) == 0
    bt.events.items.clear()
    update(bt, 0, "2023-01-07", r, p)  # no order: nothing to report
    assert bt.events.of("warn") == []


@pytest.mark.parametrize("chg_type, order, refused", [
    (1, 2, "UpperLimit"), (6, 2, "UpperLimit"), (1, -1, None), (4, -1, "LowerLimit"), (8, -1, "LowerLimit"),
    (4, 2, None), (2, 2, None),
])
def test_update_price_limits(bt, chg_type, order, refused):
    bt.serve([("2023-01-02", 10_000), ("2023-01-03", 11_000, chg_type)])
    r, p = update(bt, 1, "2023-01-02", init_cash=100_000)
    bt.events.items.clear()
    r, p = update(bt, order, "2023-01-03", r, p)
    if refused is None:
        assert r["QTY"].iloc[-1] == order and bt.events.of("warn") == []
        return
    word = {"UpperLimit": "상한가", "LowerLimit": "하한가"}[refused]
    text = f"{word} 주식 종목 단축코드: {SYMBOL}"
    assert bt.events.items == [("warn", f"Lumora{refused}", text),
                               ("warning", f"[2023-01-03] <Lumora{refused}> {text}"),
                               day_line("2023-01-03", 1, 0, 0, 1)]
    assert r[["ORDER", "QTY"]].values.tolist()[-1] == [0, 0]


def test_update_close_out_on_a_lower_limit_day_still_sells(bt):
    bt.serve([("2023-01-02", 10_000), ("2023-01-03", 9_000, 4)])
    r, p = update(bt, 2, "2023-01-02", init_cash=100_000)
    r, p = update(bt, -1, "2023-01-03", r, p, trade_close=True)
    assert r[["ORDER", "QTY", "POSITION"]].values.tolist()[-1] == [0, -2, 0]
    assert [e[1] for e in bt.events.of("warn")] == ["LumoraLowerLimit"]


def test_update_prices_at_the_actual_close(bt):
    bt.serve([("2023-01-02", 2_000, 2, 10_000)])
    r, _ = update(bt, 1, "2023-01-02", init_cash=100_000, use_notadj=True)
    assert (r["PRICE"].iloc[0], r["TRADE_PRICE"].iloc[0]) == (10_000, 10_000)


@pytest.mark.parametrize("return_logger", [False, True])
def test_update_unknown_symbol(bt, return_logger):
    out = dastrel.backtest_update_stock_daily("999999", 1, "2023-01-03", logger=bt.logger,
                                              return_logger=return_logger)
    assert len(out) == (3 if return_logger else 2)
    pd.testing.assert_frame_equal(out[0], const.EMPTY_DF_RESULT)
    assert out[0] is not const.EMPTY_DF_RESULT and out[1] is None
    if return_logger:
        assert out[2] is bt.logger
    text = "존재하지 않는 주식 종목 단축코드: 999999"
    assert bt.events.items == [("warn", "LumoraInvalidSymbol", text),
                               ("warning", f"[2023-01-03] <LumoraInvalidSymbol> {text}")]
    assert bt.market.calls == []
    r, p = update(bt, 1, "2023-01-02", init_cash=100_000)
    r2, p2 = dastrel.backtest_update_stock_daily("999999", 1, "2023-01-03", r, p, logger=bt.logger)
    pd.testing.assert_frame_equal(r2, r)
    pd.testing.assert_frame_equal(p2, p)
    assert r2 is not r and p2 is not p


def test_update_returns_the_logger_it_was_given_or_made(bt):
    r, p, logger = update(bt, 0, "2023-01-02", return_logger=True)
    assert logger is bt.logger
    *_, made = dastrel.backtest_update_stock_daily(SYMBOL, 0, "2023-01-02", logname="bt-made", return_logger=True)
    assert made is dastrel.get_logger("bt-made")


@pytest.mark.parametrize("cash, error", [
    (1.5, "Expected int, got float"), (True, "Expected int, got bool"),
    (None, TYPE_ERROR.format("init_cash", "int", "NoneType")),
])
def test_update_starting_cash_must_be_an_int(bt, monkeypatch, cash, error):
    r, p = update(bt, 1, "2023-01-02", init_cash=100_000)
    monkeypatch.setattr(dastrel, "calc_init_cash_from_df_result", lambda df: cash)
    with pytest.raises(TypeError) as e:
        update(bt, 1, "2023-01-03", r, p)
    assert str(e.value) == error


def test_update_reads_starting_cash_and_ticks_late(bt, monkeypatch):
    r, p = update(bt, 1, "2023-01-02", init_cash=100_000)
    monkeypatch.setattr(dastrel, "calc_init_cash_from_df_result", lambda df: 7)
    ticks = []
    monkeypatch.setattr(dastrel, "ticksize", lambda price, up=True: ticks.append((price, up)) or 3)
    r2, _ = update(bt, -1, "2023-01-03", r, p, slippage_tick=2)
    assert ticks == [(11_000, False)] and r2["TRADE_PRICE"].iloc[-1] == 11_000 - 6
    # A table without rows keeps the init_cash given.
    r3, _ = update(bt, 0, "2023-01-02", const.EMPTY_DF_RESULT, None, init_cash=55)
    assert r3["CASH"].tolist() == [55]


def test_rebound_step_is_called_per_day_with_keywords(bt, monkeypatch):
    own = dastrel._backtest_update_stock_daily
    calls = []

    def per_day(**kw):
        calls.append(kw)
        return own(**kw)

    r, p = update(bt, 1, "2023-01-02", init_cash=100_000)
    monkeypatch.setattr(dastrel, "_backtest_update_stock_daily", per_day)
    r2, p2 = update(bt, 2, "2023-01-05", r, p, trade_close=True, broker_fee_percent=1, slippage_tick=0)
    assert [list(c) for c in calls] == [["symbol", "order", "date_dt", "price", "df_result", "df_position",
                                         "init_cash", "trade_close", "allow_loan", "broker_fee_percent",
                                         "exchange_fee_percent", "trade_tax_percent", "slippage_tick",
                                         "logger"]] * 3
    assert [c["date_dt"] for c in calls] == [d("2023-01-03"), d("2023-01-04"), d("2023-01-05")]
    assert all(type(c["date_dt"]) is dt.date and type(c["price"]) is int for c in calls)
    assert [(c["order"], c["trade_close"], c["price"]) for c in calls] == [
        (0, False, 11_000), (0, False, 12_000), (2, True, 11_500)]
    assert calls[0]["df_result"] is not r and calls[1]["df_result"] is not calls[0]["df_result"]
    assert calls[0]["init_cash"] == 100_000 and calls[0]["broker_fee_percent"] == 1.0
    assert len(r2) == 4 and len(p2) == 0


def test_native_window_matches_the_per_day_steps(bt, monkeypatch):
    """The same backtest booked natively and through a rebound step: equal
    tables, equal warnings and log lines in the same order."""
    bt.serve([("2023-01-02", 10_000), ("2023-01-03", 10_500, 1), ("2023-01-04", 9_800), ("2023-01-05", 9_500, 4),
              ("2023-01-06", 9_900), ("2023-01-09", 2_010), ("2023-01-10", 1_990), ("2023-01-11", 2_100, 6),
              ("2023-01-12", 2_050), ("2023-01-13", 1_995)])
    costs = dict(broker_fee_percent=0.015, exchange_fee_percent=0.0036, trade_tax_percent=0.2, slippage_tick=1)

    def scenario():
        bt.events.items.clear()
        r, p = update(bt, 30, "2023-01-02", init_cash=500_000, **costs)
        r, p = update(bt, 5, "2023-01-03", r, p, **costs)    # upper limit
        r, p = update(bt, -40, "2023-01-05", r, p, **costs)   # lower limit
        r, p = update(bt, -12, "2023-01-06", r, p, **costs)
        r, p = update(bt, -19, "2023-01-09", r, p, **costs)   # short sale: 18 shares before the split
        p = dastrel.handle_stock_split(5, p)                   # a 1:5 split before the 10th
        r, p = update(bt, 200, "2023-01-10", r, p, **costs)    # beyond the cash: refused
        r, p = update(bt, 100, "2023-01-11", r, p, allow_loan=True, **costs)  # upper limit
        r, p = update(bt, 150, "2023-01-12", r, p, allow_loan=True, **costs)
        r, p = update(bt, 0, "2023-01-13", r, p, trade_close=True, **costs)
        return r, p, list(bt.events.items)

    native = scenario()
    own = dastrel._backtest_update_stock_daily
    monkeypatch.setattr(dastrel, "_backtest_update_stock_daily", lambda **kw: own(**kw))
    per_day = scenario()
    pd.testing.assert_frame_equal(native[0], per_day[0])
    pd.testing.assert_frame_equal(native[1], per_day[1])
    assert native[2] == per_day[2]
    kinds = [e[1] for e in native[2] if e[0] == "warn"]
    assert kinds == ["LumoraUpperLimit", "LumoraLowerLimit", "LumoraNotAllowShort", "LumoraNotAllowLoan",
                     "LumoraUpperLimit"]
    r = native[0]
    assert r["QTY"].tolist() == [30, 0, 0, 0, -12, 0, 0, 0, 150, -240]
    assert r["POSITION"].iloc[-1] == 0 and r["HIGHWATERMARK"].tolist() == r["HIGHWATERMARK"].cummax().tolist()


# --- run over an order table ----------------------------------------------------

@pytest.fixture
def updates(bt, monkeypatch):
    """Records every call of the public update the run makes (through the module attribute)."""
    own = dastrel.backtest_update_stock_daily
    calls = []

    def recording(**kw):
        calls.append(kw)
        return own(**kw)

    monkeypatch.setattr(dastrel, "backtest_update_stock_daily", recording)
    return calls


def run(bt, order, *args, **kw):
    return dastrel.backtest_stock_daily(SYMBOL, order, *args, logger=bt.logger, **kw)


def test_order_table_run_with_close_on_end(bt, updates):
    orders = pd.DataFrame({"DATE": ["20230103", "20230106", "20230113"], "ORDER": [5, -2, 1], "NOTE": list("abc")})
    given = orders.copy()
    r, p = run(bt, orders, "20230102", None, 100_000, True, return_position=True)
    pd.testing.assert_frame_equal(orders, given)
    assert bt.market.calls[0] == (SYMBOL, "20230102", "20230113")
    assert len(bt.market.calls) == 1 + len(updates) == 5
    assert [list(c) for c in updates] == [["symbol", "order", "date", "df_result", "df_position", "init_cash",
                                           "trade_close", "allow_loan", "broker_fee_percent",
                                           "exchange_fee_percent", "trade_tax_percent", "slippage_tick",
                                           "use_notadj", "logger"]] * 4
    assert [(c["date"], c["order"], c["trade_close"]) for c in updates] == [
        (pd.Timestamp("2023-01-02"), 0, False), (pd.Timestamp("2023-01-03"), 5, False),
        (pd.Timestamp("2023-01-06"), -2, False), (pd.Timestamp("2023-01-13"), 1, True)]
    assert all(type(c["order"]) is int and type(c["broker_fee_percent"]) is float for c in updates)
    check_tables(r, p)
    assert r["DATE"].tolist() == [pd.Timestamp(day) for day, _ in JAN]
    assert r["ORDER"].tolist() == [0, 5, 0, 0, -2, 0, 0, 0, 0, 1]
    assert r["QTY"].tolist() == [0, 5, 0, 0, -2, 0, 0, 0, 0, -3]
    assert r["POSITION"].tolist() == [0, 5, 5, 5, 3, 3, 3, 3, 3, 0] and len(p) == 0
    cash = 100_000 - 5 * 11_000 + 2 * 11_800 + 3 * 12_200
    assert r["CASH"].iloc[-1] == r["TOTAL_VALUE"].iloc[-1] == cash
    assert r["PROFIT"].iloc[-1] == cash - 100_000
    assert r["REAL_PROFIT"].tolist()[4] == 2 * (11_800 - 11_000)


def test_order_table_run_of_a_single_day_and_without_orders(bt, updates):
    r = run(bt, pd.DataFrame({"DATE": pd.to_datetime(["2023-01-04"]), "ORDER": [0]}))
    assert len(updates) == 1 and len(r) == 1
    updates.clear()
    r = run(bt, pd.DataFrame({"DATE": ["2023-01-02", "2023-01-13"], "ORDER": [0, 0]}))
    assert [c["date"].day for c in updates] == [2, 13] and len(r) == 10 and r["QTY"].eq(0).all()


def test_order_table_orders_outside_the_prices_are_dropped(bt, updates):
    orders = pd.DataFrame({"DATE": ["2022-12-30", "2023-01-04", "2023-01-16"], "ORDER": [9, 1, 9]})
    r = run(bt, orders, "20230103", "20230113", 100_000)
    assert [c["order"] for c in updates] == [0, 1, 0] and r["ORDER"].sum() == 1


@pytest.mark.parametrize("order, kw, error, text", [
    ("list", {}, ValueError, "order 인수는 데이터프레임이나 함수이어야 함"),
    (pd.DataFrame({"ORDER": [1]}), {}, ValueError, "날짜 열 'DATE' 없음"),
    (pd.DataFrame({"DATE": ["20230102"]}), {}, ValueError, "수문수량 열 'ORDER' 없음"),
    (pd.DataFrame({"DATE": ["20230102"], "ORDER": [1.0]}), {}, ValueError, "주문수량 열 형식이 정수가 아님"),
    (pd.DataFrame({"DATE": ["20230102"], "ORDER": ["1"]}).astype({"ORDER": object}), {}, ValueError,
     "주문수량 열 형식이 정수가 아님"),
    (pd.DataFrame({"DATE": ["not a day"], "ORDER": [1]}), {}, ValueError,
     "날짜 열 형식이 datetime64[ns] 또는 to_datetime 함수로 변환가능한 문자열이 아님"),
    (pd.DataFrame({"DATE": ["20230102", "20230102"], "ORDER": [1, 0]}), {}, ValueError, "중복된 날짜가 존재"),
    (pd.DataFrame({"DATE": ["20230107"], "ORDER": [0]}), {}, ValueError, "주말인 날짜가 존재"),
    (pd.DataFrame({"DATE": ["20230102", "20230104", "20230105"], "ORDER": [1, 0, 0]}), {"excluded": "2023-01-04"},
     Exception,
     "주문 데이터프레임에 주문 불가능 날자 포함"),
    (pd.DataFrame({"DATE": pd.to_datetime(["2023-01-02 00:00", "2023-01-03 10:00"]), "ORDER": [1, 0]}),
     {"end_date": "20230104"}, Exception,
     "주문 데이터프레임에 주문 불가능 날자 포함"),
    (pd.DataFrame({"DATE": ["20230102"], "ORDER": [1]}), {"init_cash": -1}, ValueError, "초기 현금이 음수"),
    (pd.DataFrame({"DATE": ["20230102"], "ORDER": [1]}), {"broker_fee_percent": -0.01}, ValueError,
     "증권사 수수료율이 음수"),
    (pd.DataFrame({"DATE": ["20230102"], "ORDER": [1]}), {"exchange_fee_percent": -0.01}, ValueError,
     "유관기관 수수료율이 음수"),
    (pd.DataFrame({"DATE": ["20230102"], "ORDER": [1]}), {"trade_tax_percent": -0.01}, ValueError,
     "증권양도세율이 음수"),
])
def test_order_table_refusals(bt, order, kw, error, text):
    excluded = kw.pop("excluded", None)
    if excluded:  # a weekday without trading between the first and the last trading day
        bt.serve([row for row in JAN if row[0] != excluded])
    with pytest.raises(error) as e:
        run(bt, [1] if isinstance(order, str) else order, **kw)
    assert str(e.value) == text
    assert type(e.value) is error


def test_order_table_dates_in_seconds_need_the_period(bt):
    # Seconds stay seconds through to_datetime: no default period can be read from them.
    orders = pd.DataFrame({"DATE": pd.to_datetime(["2023-01-02"]).astype("datetime64[s]"), "ORDER": [1]})
    with pytest.raises(ValueError, match="^start_date가 None이면 DATE열은 문자열 또는 datetime64\\[ns\\]형이어야 함$"):
        run(bt, orders)
    with pytest.raises(ValueError, match="^end_date가 None이면 "):
        run(bt, orders, "20230102")
    r = run(bt, orders, "20230102", "20230103", 100_000)
    assert r["QTY"].tolist() == [1, 0]


@pytest.mark.parametrize("return_position, return_logger, shape", [
    (True, True, "rpl"), (True, False, "rp"), (1, "yes", "rpl"), (False, True, "rl"), (None, 0, "r")])
def test_run_results_by_their_flags(bt, return_position, return_logger, shape):
    orders = pd.DataFrame({"DATE": ["20230102"], "ORDER": [1]})
    out = run(bt, orders, init_cash=100_000, return_position=return_position, return_logger=return_logger)
    parts = out if isinstance(out, tuple) else (out,)
    kinds = "".join("l" if x is bt.logger else "p" if "NOT_DELETE" in x.columns else "r" for x in parts)
    assert kinds == shape
    unknown = dastrel.backtest_stock_daily("999999", None, init_cash=-5, logger=bt.logger,
                                           return_position=return_position, return_logger=return_logger)
    parts = unknown if isinstance(unknown, tuple) else (unknown,)
    assert "".join("l" if x is bt.logger else "-" if x is None else "?" for x in parts) == (
        shape.replace("r", "-").replace("p", "-"))
    text = "존재하지 않는 주식 종목 단축코드: 999999"
    assert bt.events.items[-2:] == [("warn", "LumoraInvalidSymbol", text),
                                    ("warning", f"<LumoraInvalidSymbol> {text}")]


def test_order_table_run_on_the_stand_in_service(api):
    """Against the stand-in service: k + 1 price requests and one row per trading day."""
    api.requests.clear()
    orders = pd.DataFrame({"DATE": ["20230103", "20230110"], "ORDER": [2, -1]})
    r, p = lm.backtest_stock_daily("005930", orders, init_cash=1_000_000, loglevel=40, return_position=True)
    hist = [q for q in api.requests if q.path.endswith("hist_info")]
    # The period, then one per update day: the first day and the last day carry the two orders.
    assert len(hist) == 1 + 2
    daily = lm.daily_stock("005930", "20230103", "20230110")
    assert r["DATE"].tolist() == daily["DATE"].tolist() and r["PRICE"].tolist() == daily["CLOSE"].tolist()
    assert r["QTY"].iloc[0] == 2 and p["QTY"].tolist() == [1]


def test_package_reexports():
    from lumora.analysis.stock import backtest
    assert backtest.__all__ == [*dastrel.__all__, "handle_stock_split", "handle_stock_merge"]
    for name in backtest.__all__:
        assert getattr(lm, name) is getattr(backtest, name)


# --- run with a strategy function -----------------------------------------------

def test_strategy_run_asks_each_day_and_corrects_the_end_date(bt, updates):
    seen = []

    def strategy(symbol, date, df_result, df_position, logger, extra="kept"):
        seen.append((symbol, date, len(df_result), len(df_position), logger, extra, list(df_result.columns)))
        bt.events.items.append(("strategy", date.isoformat()))
        return 2 if date.day == 3 else 0

    r, p = run(bt, strategy, "2023-01-01", "2023-01-08", 100_000, close_on_end=True, return_position=True)
    assert bt.events.items[0] == ("info", "종료일 수정: 2023-01-08 -> 2023-01-06")
    assert bt.events.items[1] == ("strategy", "2023-01-02")
    assert [s[1] for s in seen] == [d(f"2023-01-0{i}") for i in range(2, 7)]
    assert all(type(s[1]) is dt.date and s[0] == SYMBOL and s[4] is bt.logger and s[5] == "kept" for s in seen)
    assert [(s[2], s[3]) for s in seen] == [(0, 0), (1, 0), (2, 1), (3, 1), (4, 1)]
    assert seen[0][6] == [c for c, _ in const.DF_RESULT_INFO]
    assert [c["date"] for c in updates] == [pd.Timestamp(f"2023-01-0{i}") for i in range(2, 7)]
    assert [c["trade_close"] for c in updates] == [False] * 4 + [True]
    assert len(bt.market.calls) == 1 + 5 and bt.market.calls[0] == (SYMBOL, d("2023-01-01"), d("2023-01-08"))
    assert r["QTY"].tolist() == [0, 2, 0, 0, -2] and len(p) == 0
    check_tables(r, p)


def test_strategy_tables_are_the_ones_the_update_receives(bt, updates):
    received = []
    run(bt, lambda symbol, date, df_result, df_position, logger: received.append((df_result, df_position)) or 1,
        "2023-01-02", "2023-01-04", 100_000)
    for (df_result, df_position), call in zip(received, updates):
        assert df_result is call["df_result"] and df_position is call["df_position"]
    assert len(received[0][0]) == 0 and len(received[-1][0]) == 2  # earlier tables are never changed later


def test_strategy_run_of_one_day_and_with_no_end_correction(bt):
    r = run(bt, lambda symbol, date, df_result, df_position, logger: 1, "20230104", "20230104", 100_000,
            close_on_end=True)
    assert r["QTY"].tolist() == [0] and len(r) == 1  # the day's purchase gives way to the close-out
    assert not any(e[1].startswith("종료일 수정") for e in bt.events.of("info"))


def five(symbol, date, df_result, df_position, logger):
    return 0


@pytest.mark.parametrize("strategy, text", [
    (lambda symbol, date, df_result, df_position: 0, "order 함수의 인수개수가 5 미만"),
    (lambda *args: 0, "order 함수의 인수개수가 5 미만"),
    (lambda date, symbol, df_result, df_position, logger: 0, "order 함수의 첫번째 인수이름이 symbol 아님"),
    (lambda symbol, day, df_result, df_position, logger: 0, "order 함수의 두번째 인수이름이 date 아님"),
    (lambda symbol, date, result, df_position, logger: 0, "order 함수의 세번째 인수이름이 df_result 아님"),
    (lambda symbol, date, df_result, position, logger: 0, "order 함수의 네번째 인수이름이 df_position 아님"),
    (lambda symbol, date, df_result, df_position, *args: 0, "order 함수의 다섯번째 인수이름이 logger 아님"),
])
def test_strategy_signature_refusals(bt, strategy, text):
    with pytest.raises(ValueError) as e:
        run(bt, strategy)  # no dates either: the signature is tested first
    assert str(e.value) == text and bt.market.calls == []


@pytest.mark.parametrize("dates, text", [
    ((None, "20230105"), "주문정보가 함수인 경우 반드시 날짜 입력"),
    (("20230102", None), "주문정보가 함수인 경우 반드시 날짜 입력"),
    (("20230105", "20230102"), "시작일이 종료일보다 나중"),
    (("20230107", "20230108"), "데이터 없음"),
])
def test_strategy_period_refusals(bt, dates, text):
    called = []
    with pytest.raises(ValueError) as e:
        run(bt, lambda symbol, date, df_result, df_position, logger: called.append(1) or 0, *dates)
    assert str(e.value) == text and called == []
    assert len(bt.market.calls) == (1 if text == "데이터 없음" else 0)


@pytest.mark.parametrize("answer", [1.0, True, np.int64(1), None, "1"])
def test_strategy_answer_must_be_an_int(bt, answer):
    with pytest.raises(TypeError) as e:
        run(bt, lambda symbol, date, df_result, df_position, logger: answer, "20230102", "20230103")
    got = "numpy.int64" if isinstance(answer, np.integer) else type(answer).__name__
    assert str(e.value) == TYPE_ERROR.format("order", "int", got)
    assert bt.events.of("info") == []  # refused before the first day's row


def test_strategy_keyword_only_fifth_parameter_fails_at_the_first_call(bt):
    def strategy(symbol, date, df_result, df_position, *, logger):
        return 0
    with pytest.raises(TypeError):
        run(bt, strategy, "20230102", "20230103")


def test_strategy_of_a_callable_object_and_frames_first(bt):
    class Strategy:
        def __call__(self, symbol, date, df_result, df_position, logger):
            return 0
    assert len(run(bt, Strategy(), "20230102", "20230103")) == 2

    class CallableFrame(pd.DataFrame):
        def __call__(self, symbol, date, df_result, df_position, logger):
            raise AssertionError("a DataFrame is an order table")
    frame = CallableFrame({"DATE": ["20230102"], "ORDER": [0]})
    assert len(run(bt, frame)) == 1


def test_update_keeps_extra_result_columns_and_orders_parcels(bt):
    r, p = update(bt, 1, "2023-01-02", init_cash=100_000)
    r, p = update(bt, 1, "2023-01-03", r, p)
    r = r.assign(NOTE=["a", "b"])
    shuffled = p.iloc[::-1]  # newest first, labels 1, 0
    r2, p2 = update(bt, -1, "2023-01-04", r, shuffled)
    assert r2.columns[-1] == "NOTE" and r2["NOTE"].tolist()[:2] == ["a", "b"] and pd.isna(r2["NOTE"].iloc[2])
    assert r2["SYMBOL"].dtype == "string"
    # The oldest parcel is sold, whatever the order the rows were given in.
    assert p2["DATE"].tolist() == [pd.Timestamp("2023-01-03")] and list(p2.index) == [0]
    assert r2["REAL_PROFIT"].iloc[-1] == 12_000 - 10_000
    r3, p3 = update(bt, 0, "2023-01-05", r, shuffled)
    assert p3["DATE"].tolist() == [pd.Timestamp("2023-01-02"), pd.Timestamp("2023-01-03")]
    assert list(p3.index) == [0, 1]


def test_update_makes_its_logger_with_a_log_file(bt, tmp_path):
    path = tmp_path / "bt.log"
    name = "bt-file-logger"
    try:
        dastrel.backtest_update_stock_daily(SYMBOL, 1, "2023-01-02", init_cash=100_000, logname=name,
                                            logpath=str(path))
        dastrel.backtest_update_stock_daily(SYMBOL, 1, "2023-01-03", logname=name, logpath=str(path),
                                            loglevel=30)  # warnings only: the day line is dropped
        for h in dastrel.get_logger(name).handlers:
            h.flush()
        text = "융자 금지 오류: 매매가능 현금 미보유"
        assert path.read_text().splitlines() == [
            f"[2023-01-02] 종목: {SYMBOL}, 주문전 보유수량:      0 주문수량:      1, 매매수량:      1, "
            "주문후 보유수량:      1",
            f"[2023-01-03] <LumoraNotAllowLoan> {text}",
        ]
    finally:
        logger = dastrel.get_logger(name)
        for h in list(logger.handlers):
            logger.removeHandler(h)
            h.close()


def test_update_leaves_the_callers_tables_as_they_were(bt):
    r, p = update(bt, 3, "2023-01-02", init_cash=100_000)
    r, p = update(bt, 2, "2023-01-03", r, p)
    snapshots = r.copy(), p.copy()
    r2, p2 = update(bt, -4, "2023-01-05", r, p)  # a sale that consumes one parcel and cuts the next
    assert p2["QTY"].tolist() == [1]
    with pytest.raises(ValueError):
        update(bt, -1, "2023-01-03", r, p)
    pd.testing.assert_frame_equal(r, snapshots[0])
    pd.testing.assert_frame_equal(p, snapshots[1])
