"""The compiled backtest agrees with its pure-Python/pandas twin
(bench/backtest_twin.py) on seeded random order tables, strategies and chains
of one-date updates: the same result and position tables (dtypes included),
the same warnings, the same log lines in the same order, the same errors and
the same price requests.

Prices come from memory: `daily_stock` and `_get_stock_symbols` are rebound
on both modules to a hand-made daily frame with price-limit days and, in most
cases, a split (adjusted against actual closes)."""

from __future__ import annotations

import itertools
import logging
import random
import sys
import warnings
from pathlib import Path

import numpy as np
import pandas as pd
import pytest

from backtest_frames import SYMBOL, MemoryDaily, stock_frame
from lumora.analysis.stock.backtest import dastrel, ventrik

sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "bench"))
import backtest_twin as twin  # noqa: E402

CONTENDERS = {"engine": dastrel, "twin": twin}
_loggers = itertools.count()


class Capture(logging.Handler):
    def __init__(self):
        super().__init__(logging.DEBUG)
        self.lines = []

    def emit(self, record):
        self.lines.append((record.levelname, record.getMessage()))


def fresh_logger():
    """A logger of its own per call, writing into a list."""
    logger = logging.getLogger(f"lumora-agreement.{next(_loggers)}")
    logger.setLevel(logging.INFO)
    logger.propagate = False
    logger.handlers[:] = [Capture()]
    return logger


def observe(call):
    """Runs `call(logger)`; returns (value or exception, warnings, log lines)."""
    logger = fresh_logger()
    with warnings.catch_warnings(record=True) as caught:
        warnings.simplefilter("always")
        try:
            value = call(logger)
        except Exception as exc:  # compared with the twin's
            value = exc
    return value, [(w.category, str(w.message)) for w in caught], logger.handlers[0].lines


def assert_same(engine, twin_):
    value, warned, logged = engine
    expected, expected_warned, expected_logged = twin_
    assert warned == expected_warned
    assert logged == expected_logged
    if isinstance(expected, Exception):
        assert type(value) is type(expected) and str(value) == str(expected), value
        return
    assert not isinstance(value, Exception), value
    if not isinstance(expected, tuple):
        value, expected = (value,), (expected,)
    assert len(value) == len(expected)
    for got, want in zip(value, expected):
        if isinstance(want, pd.DataFrame):
            pd.testing.assert_frame_equal(got, want)
        elif isinstance(want, logging.Logger):
            assert isinstance(got, logging.Logger)
        else:
            assert got is want is None


@pytest.fixture
def market(monkeypatch):
    """serve(frame) gives each contender its own in-memory daily_stock of that
    frame and lists SYMBOL; returns {name: MemoryDaily}."""
    def serve(frame):
        served = {}
        for name, module in CONTENDERS.items():
            served[name] = MemoryDaily(frame)
            monkeypatch.setattr(module, "daily_stock", served[name])
            monkeypatch.setattr(module, "_get_stock_symbols", lambda: {SYMBOL})
        return served
    return serve


def both(market_calls, call):
    """Observes `call(module, logger)` for each contender and checks agreement,
    the price requests included; returns the observations by contender."""
    seen = {name: observe(lambda logger, m=module: call(m, logger)) for name, module in CONTENDERS.items()}
    assert_same(seen["engine"], seen["twin"])
    if market_calls is not None:
        assert market_calls["engine"].calls == market_calls["twin"].calls
    return seen


def random_frame(rng, n=45):
    split = (int(rng.integers(8, n - 8)), int(rng.choice([2, 5, 10]))) if rng.random() < 0.7 else None
    p0 = int(rng.choice([1_980, 4_990, 19_950, 49_900, 120_000]))
    return stock_frame(n, seed=int(rng.integers(1 << 30)), p0=p0, split=split, limit_share=0.16), split


def random_costs(rng):
    return dict(
        broker_fee_percent=float(rng.choice([0.0, 0.015, 0.35])),
        exchange_fee_percent=float(rng.choice([0.0, 0.0036])),
        trade_tax_percent=float(rng.choice([0.0, 0.23])),
        slippage_tick=int(rng.integers(0, 4)),
    )


def random_cash(rng, frame):
    return int(frame["CLOSE_NOTADJ"].median() * rng.choice([0, 4, 30, 300]))


# --------------------------------------------------------------------------- order tables


@pytest.mark.parametrize("seed", range(10))
def test_order_table_runs_agree(market, seed):
    rng = np.random.default_rng(100 + seed)
    frame, _ = random_frame(rng)
    served = market(frame)
    days = frame["DATE"]
    picked = np.sort(rng.choice(len(days), size=int(rng.integers(4, 16)), replace=False))
    orders = pd.DataFrame({
        "DATE": days.iloc[picked].reset_index(drop=True),
        "ORDER": rng.integers(-12, 13, len(picked)),
        "NOTE": [f"n{k}" for k in range(len(picked))],
    }).sample(frac=1.0, random_state=seed)
    if rng.random() < 0.4:
        orders["DATE"] = orders["DATE"].dt.strftime("%Y%m%d")
    start = end = None
    if rng.random() < 0.4:
        lo, hi = np.sort(rng.choice(len(days), size=2, replace=False))
        start, end = days.iloc[lo].strftime("%Y%m%d"), days.iloc[hi].strftime("%Y%m%d")
    kwargs = dict(
        start_date=start, end_date=end, init_cash=random_cash(rng, frame),
        close_on_end=bool(rng.random() < 0.5), allow_loan=bool(rng.random() < 0.3),
        return_position=True, use_notadj=bool(rng.random() < 0.5), **random_costs(rng),
    )
    original = orders.copy()
    both(served, lambda m, logger: m.backtest_stock_daily(SYMBOL, orders, logger=logger, **kwargs))
    pd.testing.assert_frame_equal(orders, original)


# --------------------------------------------------------------------------- strategies


def strategy(seed, seen):
    """A seeded strategy that reads the run's own tables and records what it saw."""
    rng = random.Random(seed)

    def trade_func(symbol, date, df_result, df_position, logger):
        held = int(df_position["QTY"].sum()) if len(df_position) else 0
        cash = int(df_result["CASH"].iloc[-1]) if len(df_result) else None
        seen.append((symbol, date, len(df_result), held, cash, tuple(df_result.columns)))
        u = rng.random()
        if u < 0.35:
            return 0
        if u < 0.7:
            return rng.randint(1, 12)
        if u < 0.9:
            return -rng.randint(1, held + 4)
        return -held

    return trade_func


@pytest.mark.parametrize("seed", range(6))
def test_strategy_runs_agree(market, seed):
    rng = np.random.default_rng(200 + seed)
    frame, _ = random_frame(rng, n=30)
    served = market(frame)
    first, last = frame["DATE"].iloc[0], frame["DATE"].iloc[-1]
    start = first - pd.Timedelta(days=int(rng.integers(0, 3)))
    end = last + pd.Timedelta(days=int(rng.integers(0, 4)))  # past the data: the end is corrected
    kwargs = dict(
        start_date=start.strftime("%Y%m%d"), end_date=end.date(), init_cash=random_cash(rng, frame),
        close_on_end=bool(rng.random() < 0.5), allow_loan=bool(rng.random() < 0.3),
        return_position=True, use_notadj=bool(rng.random() < 0.5), **random_costs(rng),
    )
    seen = {}

    def run(m, logger):
        seen[m] = []
        return m.backtest_stock_daily(SYMBOL, strategy(seed, seen[m]), logger=logger, **kwargs)

    both(served, run)
    assert seen[dastrel] == seen[twin]
    assert len(seen[twin]) == len(frame)


# --------------------------------------------------------------------------- one-date updates


def target_choice(rng, frame, booked):
    """The next target date: mostly a trading day a few days ahead, sometimes a
    day without trading (a holiday or a weekend), sometimes a day already booked."""
    days = list(frame["DATE"])
    u = rng.random()
    if booked >= 0 and u < 0.08:
        return days[int(rng.integers(0, booked + 1))]
    ahead = booked + int(rng.integers(1, 6))
    if ahead >= len(days):
        return None
    if u < 0.3:
        # a calendar day between two trading days, when there is one
        gap = pd.date_range(days[ahead - 1] + pd.Timedelta(days=1), days[ahead] - pd.Timedelta(days=1)) \
            if ahead > 0 else pd.DatetimeIndex([days[0] - pd.Timedelta(days=1)])
        if len(gap):
            return gap[int(rng.integers(0, len(gap)))]
    return days[ahead]


def as_date_argument(rng, ts):
    return [ts, ts.strftime("%Y%m%d"), ts.date(), ts.strftime("%Y-%m-%d")][int(rng.integers(0, 4))]


@pytest.mark.parametrize("seed", range(8))
def test_update_chains_agree(market, seed):
    """Chains of one-date updates, each contender threading its own tables,
    with splits and merges of the position table between updates, credit
    switched on and off, close-outs and refused dates."""
    rng = np.random.default_rng(300 + seed)
    frame, split = random_frame(rng, n=40)
    served = market(frame)
    use_notadj = split is not None and rng.random() < 0.7
    costs = random_costs(rng)
    init_cash = random_cash(rng, frame)
    state = {name: (None, None) for name in CONTENDERS}
    booked, split_done = -1, False
    days = list(frame["DATE"])
    for _ in range(14):
        target = target_choice(rng, frame, booked)
        if target is None:
            break
        reached = max((k for k, d in enumerate(days) if d <= target), default=-1)
        if use_notadj and not split_done and booked < split[0] <= reached:
            split_done = True
            state = {name: (r, ventrik.handle_stock_split(split[1], p)) for name, (r, p) in state.items()}
        elif booked >= 0 and rng.random() < 0.15:
            state = {name: (r, ventrik.handle_stock_merge(3, p)[0]) for name, (r, p) in state.items()}
        kwargs = dict(
            order=int(rng.integers(-15, 16)), date=as_date_argument(rng, target), init_cash=init_cash,
            trade_close=bool(rng.random() < 0.1), allow_loan=bool(rng.random() < 0.4),
            use_notadj=use_notadj, return_logger=bool(rng.random() < 0.2), **costs,
        )
        seen = both(served, lambda m, logger: m.backtest_update_stock_daily(
            SYMBOL, df_result=state[_name(m)][0], df_position=state[_name(m)][1], logger=logger, **kwargs))
        if not isinstance(seen["twin"][0], Exception):
            state = {name: seen[name][0][:2] for name in CONTENDERS}
            booked = max(booked, reached)


def _name(module):
    return next(name for name, m in CONTENDERS.items() if m is module)


def test_negative_cash_carried_into_a_no_credit_update(market):
    """Cash gone negative on credit: later updates without credit still sell,
    close out and book days without an order; only purchases are refused."""
    frame = stock_frame(12, seed=5, p0=10_000, limit_share=0.0, holidays=0)
    served = market(frame)
    days = list(frame["DATE"])
    state = {name: (None, None) for name in CONTENDERS}
    steps = [
        (days[0], 30, True, False),    # bought on credit: cash below 0
        (days[2], 0, False, False),    # a day without an order
        (days[4], 5, False, False),    # a purchase: refused
        (days[6], -10, False, False),  # a sale: goes through
        (days[9], 0, False, True),     # close-out
    ]
    for day, order, allow_loan, trade_close in steps:
        seen = both(served, lambda m, logger: m.backtest_update_stock_daily(
            SYMBOL, order, day, *state[_name(m)], init_cash=100_000, trade_close=trade_close,
            allow_loan=allow_loan, broker_fee_percent=0.015, trade_tax_percent=0.23, logger=logger))
        state = {name: seen[name][0] for name in CONTENDERS}
    result = state["twin"][0]
    assert list(result["QTY"]) == [30, 0, 0, 0, 0, 0, -10, 0, 0, -20]
    assert result["CASH"].iloc[0] < 0


@pytest.mark.parametrize("call", ["update", "run"])
def test_unknown_symbol_agrees(market, call):
    served = market(stock_frame(5, seed=1))
    day = "20230103"
    if call == "update":
        both(served, lambda m, logger: m.backtest_update_stock_daily("999999", 1, day, logger=logger,
                                                                     return_logger=True))
    else:
        orders = pd.DataFrame({"DATE": [day], "ORDER": [1]})
        both(served, lambda m, logger: m.backtest_stock_daily("999999", orders, logger=logger,
                                                              return_position=True))


STEP_KEYWORDS = [
    "symbol", "order", "date_dt", "price", "df_result", "df_position", "init_cash", "trade_close",
    "allow_loan", "broker_fee_percent", "exchange_fee_percent", "trade_tax_percent", "slippage_tick", "logger",
]
UPDATE_KEYWORDS = [
    "symbol", "order", "date", "df_result", "df_position", "init_cash", "trade_close", "allow_loan",
    "broker_fee_percent", "exchange_fee_percent", "trade_tax_percent", "slippage_tick", "use_notadj", "logger",
]


@pytest.mark.parametrize("name, keywords", [
    ("_backtest_update_stock_daily", STEP_KEYWORDS), ("backtest_update_stock_daily", UPDATE_KEYWORDS)])
@pytest.mark.parametrize("inner", ["engine", "twin"])
def test_rebound_functions_are_called_as_described_and_book_alike(market, monkeypatch, name, keywords, inner):
    """With the one-day step rebound, the update calls it once per booked day;
    with the update rebound, the run calls it once per update day; each time
    with the keywords in their order. The compiled and the twin's functions
    called that way give what the native booking gives."""
    rng = np.random.default_rng(400)
    frame, _ = random_frame(rng, n=30)
    market(frame)
    days = frame["DATE"]
    orders = pd.DataFrame({"DATE": days.iloc[3::3].reset_index(drop=True)})
    orders["ORDER"] = rng.integers(-8, 12, len(orders))
    kwargs = dict(init_cash=random_cash(rng, frame), close_on_end=True, return_position=True,
                  broker_fee_percent=0.015, exchange_fee_percent=0.0036, trade_tax_percent=0.23, slippage_tick=1)

    def run(logger):
        return dastrel.backtest_stock_daily(SYMBOL, orders, logger=logger, **kwargs)

    native = observe(run)
    original = getattr(CONTENDERS[inner], name)
    calls = []

    def recording(**kw):
        calls.append(kw)
        return original(**kw)

    monkeypatch.setattr(dastrel, name, recording)
    assert_same(observe(run), native)
    assert all(list(kw) == keywords for kw in calls)
    booked = [d for d in days if orders["DATE"].min() <= d <= orders["DATE"].max()]
    if name == "_backtest_update_stock_daily":
        assert [kw["date_dt"] for kw in calls] == [d.date() for d in booked]
    else:
        update_days = [booked[0]] + [d for d, o in zip(orders["DATE"], orders["ORDER"]) if o]
        assert [kw["date"] for kw in calls] == sorted(set(update_days))
        assert [kw["trade_close"] for kw in calls] == [False] * (len(calls) - 1) + [True]


@pytest.mark.parametrize("price, qty, percent", [
    (10_000, 1, 0.07),     # 10,000 x 0.07 x 0.01 is 7.000000000000001 in doubles: 8, not 7
    (70_000, 25, 0.0088),  # 154.00000000000003: 155
    (120_000, 25, 0.0088),
    (10_050, 10, 0.015),   # 15.075: 16
])
def test_fee_and_tax_rounding_agree(market, price, qty, percent):
    """Each fee part and the tax are rounded up from the amount times the
    percentage times 0.01, evaluated left to right in doubles."""
    frame = stock_frame(3, seed=0, p0=price, limit_share=0.0, holidays=0)
    frame["CLOSE"] = price
    frame["CHG_TYPE"] = 3
    served = market(frame)
    orders = pd.DataFrame({"DATE": frame["DATE"].iloc[:2], "ORDER": [qty, -qty]})
    costs = dict(broker_fee_percent=percent, exchange_fee_percent=percent, trade_tax_percent=percent)
    seen = both(served, lambda m, logger: m.backtest_stock_daily(SYMBOL, orders, init_cash=10 * price * qty,
                                                                 logger=logger, **costs))
    part = int(np.ceil(price * qty * percent * 0.01))
    assert list(seen["twin"][0]["FEE"]) == [2 * part, 2 * part]
    assert list(seen["twin"][0]["TRADE_TAX"]) == [0, part]


@pytest.mark.parametrize("call, kwargs", [
    ("update", dict(order=True)),
    ("update", dict(init_cash=np.int64(3))),
    ("update", dict(broker_fee_percent="0.1")),
    ("update", dict(trade_tax_percent=None)),
    ("update", dict(slippage_tick=None)),
    ("update", dict(loglevel="INFO")),
    ("run", dict(init_cash=True)),
    ("run", dict(exchange_fee_percent=np.str_("1"))),
    ("run", dict(logname=1)),
])
def test_entry_errors_agree(call, kwargs):
    def enter(m, logger):
        if call == "update":
            return m.backtest_update_stock_daily(SYMBOL, logger=logger, **kwargs)
        return m.backtest_stock_daily(SYMBOL, None, logger=logger, **kwargs)

    seen = both(None, enter)
    assert isinstance(seen["twin"][0], TypeError)


@pytest.mark.parametrize("name", [
    "_backtest_update_stock_daily", "backtest_update_stock_daily", "calc_init_cash_from_df_result"])
def test_rebinding_during_a_run_hands_the_tables_over(market, monkeypatch, name):
    """A run carries its book natively only while the update, the step and the
    starting-cash function are the module's own. Rebound in the middle of a run
    (here by the third price request), the rest of the run goes through the
    rebound function with the tables booked so far, and books alike."""
    rng = np.random.default_rng(500)
    frame, _ = random_frame(rng, n=30)
    served = market(frame)
    days = frame["DATE"]
    orders = pd.DataFrame({"DATE": days.iloc[2::4].reset_index(drop=True)})
    orders["ORDER"] = rng.integers(-6, 10, len(orders))
    kwargs = dict(init_cash=random_cash(rng, frame), close_on_end=True, return_position=True,
                  broker_fee_percent=0.015, trade_tax_percent=0.23, slippage_tick=1)

    def run(logger):
        return dastrel.backtest_stock_daily(SYMBOL, orders, logger=logger, **kwargs)

    native = observe(run)
    original = getattr(dastrel, name)
    calls = []

    def recording(*args, **kw):
        calls.append((args, kw))
        return original(*args, **kw)

    requests = []

    def serve_then_rebind(*args):
        requests.append(args)
        if len(requests) == 3:
            monkeypatch.setattr(dastrel, name, recording)
        return served["engine"](*args)

    monkeypatch.setattr(dastrel, "daily_stock", serve_then_rebind)
    assert_same(observe(run), native)
    assert calls
    for args, kw in calls:
        table = args[0] if args else kw["df_result"]
        assert isinstance(table, pd.DataFrame) and len(table) > 0
