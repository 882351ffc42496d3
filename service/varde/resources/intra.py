"""Intraday data: order book, trade ticks and intraday bars of one session.

A session is generated per (instrument, day) from its own random stream, so
the ticks, the 10-second bars, the 1-minute bars and the order book of a day
agree with each other:

- stocks: expected-price rows of the opening call auction (08:30 to 09:00),
  the opening trade at 09:00:00 (later by `MarketData.intraday_opening_delay`
  seconds when that is set), continuous trades on the tick grid within the
  day's price limits up to 15:20, expected-price rows of the closing call
  auction, the closing trade at 15:30:00 and a market-close row (time code
  31000000). On a day of the daily history the opening and closing trades
  are that day's open and close, and every trade lies within its high and low;
- sector indices: expected values from 08:40, then the index value second by
  second while there is trading, the closing value at 15:30:00; ticks are
  published every 1, 2 or 10 seconds depending on the index.

A few two-minute spells without any trade lie in every session, so that some
minutes have no bars. The current day always has a session (also on a
weekend); a past day has one when it is a weekday of the history.

Time fields are texts of the time of day as HHMMSS followed by two more
digits, without a leading zero ("9001500" is 09:00:15); dates are "%Y%m%d"
texts; codes (session, change type, trade type) are texts.
"""

from __future__ import annotations

import bisect
import datetime as dt
import math
from dataclasses import dataclass, field
from random import Random
from typing import Optional

from ..market import MarketData
from ..pricing import change_type, price_limits, tick_round, tick_size
from ..registry import ServiceError, require, require_date, resource
from ..universe import ORIGIN, Instrument

PRE_OPEN = 8 * 3600 + 30 * 60        # stock opening auction: expected prices from 08:30
INDEX_PRE_OPEN = 8 * 3600 + 40 * 60  # index expected values from 08:40
OPEN = 9 * 3600
CONTINUOUS_END = 15 * 3600 + 20 * 60
CLOSE = 15 * 3600 + 30 * 60
MARKET_CLOSED = 31000000             # time code of the market-close row

SESSION_AUCTION = "1"  # call auction: the row carries the expected price
SESSION_REGULAR = "2"
TRADE_BUY, TRADE_BIG_BUY, TRADE_AUCTION, TRADE_SELL, TRADE_BIG_SELL = "1", "2", "3", "4", "5"

# Seconds between two published ticks of an index.
_INDEX_TICK_SECONDS = (10, 2, 1)


def time_code(sec: int, cc: int = 0) -> int:
    """HHMMSScc of `sec` seconds after midnight and `cc` hundredths."""
    hour, rest = divmod(sec, 3600)
    minute, second = divmod(rest, 60)
    return ((hour * 100 + minute) * 100 + second) * 100 + cc


def _change(price, base, lower=None, upper=None, digits=None) -> tuple:
    """(change, change rate, change type code) of `price` against `base`."""
    change = price - base
    if digits is not None:
        change = round(change, digits)
    pct = round(change / base * 100, 2) if base else 0.0
    # the type follows the change as rounded: base + change, not price
    return change, pct, str(change_type(base + change, base, lower, upper))


@dataclass
class Trade:
    sec: int
    cc: int
    price: float
    qty: int
    amount: int
    kind: str = TRADE_AUCTION
    ask: int = 0
    bid: int = 0


@dataclass
class Session:
    inst: Instrument
    day: str
    base: float                  # previous close
    lower: Optional[int] = None  # price limits (stocks)
    upper: Optional[int] = None
    shares: int = 0              # stocks: listed shares; indices: market cap per point
    trades: list[Trade] = field(default_factory=list)
    ticks: list[dict] = field(default_factory=list)


# ------------------------------------------------------------------- days


def _session_day(data: MarketData, day: str) -> bool:
    today = data.today()
    if day == today.strftime("%Y%m%d"):
        return True
    when = dt.datetime.strptime(day, "%Y%m%d").date()
    return ORIGIN <= when < today and when.weekday() < 5


def _daily_row(table: dict, day: str) -> tuple[Optional[int], int]:
    """(row of `day` or None, row of the previous trading day) in a daily table."""
    dates = table["F12506"]
    i = bisect.bisect_left(dates, day)
    if i < len(dates) and dates[i] == day:
        return i, max(i - 1, 0)
    return None, max(i - 1, 0)


def _quiet_spells(rng: Random) -> list[tuple[int, int]]:
    """Three two-minute spells without trades, [start, end) in seconds: each
    starts ten seconds after a whole minute, so that a minute of bars is empty
    whichever way they are binned."""
    minutes = sorted(rng.sample(range(10 * 60, 14 * 60 + 30, 5), 3))
    return [(m * 60 + 10, m * 60 + 130) for m in minutes]


def _quiet(sec: int, spells: list[tuple[int, int]]) -> bool:
    return any(start <= sec < end for start, end in spells)


def _poisson(rng: Random, lam: float) -> int:
    limit, k, p = math.exp(-lam), 0, rng.random()
    while p > limit:
        k += 1
        p *= rng.random()
    return k


# ------------------------------------------------------------------- stocks


def _up(price: int) -> int:
    return price + tick_size(price)


def _down(price: int) -> int:
    return price - tick_size(price - 1)


def _make_stock_session(data: MarketData, inst: Instrument, day: str, delay: int) -> Session:
    rng = Random(f"{data.seed}:{inst.code}:{inst.symbol}:{day}:intraday")
    daily = data.table(inst, "stock")
    row, prev = _daily_row(daily, day)
    if row is not None:
        base, volume, shares = daily["_base"][row], daily["F15015"][row], daily["F16143"][row]
    else:
        base, volume, shares = daily["F30700"][prev], daily["F15015"][prev], daily["F16143"][prev]
    lower, upper = price_limits(base)
    if row is not None:
        open_, close = daily["F30704"][row], daily["F30700"][row]
        low, high = daily["F30706"][row], daily["F30705"][row]
    else:
        open_ = min(max(tick_round(base * (1 + rng.gauss(0, 0.006))), lower), upper)
        close = min(max(tick_round(open_ * (1 + rng.gauss(0, 0.015))), lower), upper)
        low, high = lower, upper
    s = Session(inst, day, base, lower, upper, shares)
    first = OPEN + delay
    spells = _quiet_spells(rng)
    opening_qty = max(1, int(volume * rng.uniform(0.01, 0.03)))
    closing_qty = max(1, int(volume * rng.uniform(0.02, 0.05)))
    rate = rng.uniform(0.8, 2.2)  # trades per 10 seconds
    mean_qty = max(1.0, volume * 0.9 / (rate * (CONTINUOUS_END - first) / 10))

    def book(price: int, kind: str) -> tuple[int, int]:
        buy = kind in (TRADE_BUY, TRADE_BIG_BUY)
        return (price, _down(price)) if buy else (_up(price), price)

    s.trades.append(Trade(first, 0, open_, opening_qty, open_ * opening_qty, TRADE_AUCTION,
                          *book(open_, TRADE_SELL)))
    price = open_
    span = CONTINUOUS_END - first
    for slot in range(first, CONTINUOUS_END, 10):
        stamps = sorted((slot + rng.randrange(10), rng.randrange(1, 100)) for _ in range(_poisson(rng, rate)))
        for sec, cc in stamps:
            if _quiet(sec, spells):
                continue
            target = open_ + (close - open_) * (sec - first) / span
            if rng.random() < 0.35:
                bias = max(-0.4, min(0.4, (target - price) / (tick_size(price) * 25)))
                price = _up(price) if rng.random() < 0.5 + bias else _down(price)
                price = min(max(price, low), high)
            # lognormal with mean mean_qty
            qty = max(1, int(rng.lognormvariate(math.log(mean_qty) - 0.405, 0.9)))
            big = qty > 5 * mean_qty
            if rng.random() < 0.5:
                kind = TRADE_BIG_BUY if big else TRADE_BUY
            else:
                kind = TRADE_BIG_SELL if big else TRADE_SELL
            s.trades.append(Trade(sec, cc, price, qty, price * qty, kind, *book(price, kind)))
    s.trades.append(Trade(CLOSE, 0, close, closing_qty, close * closing_qty, TRADE_AUCTION,
                          *book(close, TRADE_SELL)))
    s.ticks = _stock_ticks(rng, s, opening_qty, closing_qty)
    return s


def _stock_ticks(rng: Random, s: Session, opening_qty: int, closing_qty: int) -> list[dict]:
    ticks: list[dict] = []
    volume_acc = amount_acc = 0
    opening, closing = s.trades[0], s.trades[-1]

    def add(sec, cc, session, price, qty, acc, kind, ask, bid):
        change, pct, chg_type = _change(price, s.base, s.lower, s.upper)
        ticks.append({
            "F16013": s.inst.symbol, "F16604": len(ticks) + 1, "F15312": session,
            "F30612": str(time_code(sec, cc) if sec is not None else MARKET_CLOSED),
            "F30613": price, "F30615": change, "F30616": pct, "F30614": chg_type,
            "F30618": qty, "F30617": acc, "F15023": amount_acc, "F15022": kind,
            "F14501": ask, "F14531": bid,
            "F14511": int(rng.lognormvariate(7, 1)), "F14541": int(rng.lognormvariate(7, 1)),
            "F15028": price * s.shares,
        })

    def expected(start, end, trade, qty_total, acc_before):
        steps = (end - start) // 30
        for k in range(steps):
            frac = (k + 1) / steps
            noise = rng.gauss(0, 0.01 * (1 - frac))
            price = min(max(tick_round(trade.price * (1 + noise)), s.lower), s.upper)
            qty = int(qty_total * frac ** 1.5)
            add(start + 30 * k, 0, SESSION_AUCTION, price, qty, acc_before + qty, TRADE_AUCTION,
                _up(price), price)

    expected(PRE_OPEN, OPEN, opening, opening_qty, 0)
    for t in s.trades:
        if t is closing:
            expected(CONTINUOUS_END, CLOSE, closing, closing_qty, volume_acc)
        volume_acc += t.qty
        amount_acc += t.amount
        add(t.sec, t.cc, SESSION_REGULAR, t.price, t.qty, volume_acc, t.kind, t.ask, t.bid)
    add(None, 0, SESSION_REGULAR, closing.price, 0, volume_acc, TRADE_AUCTION, closing.ask, closing.bid)
    return ticks


# ------------------------------------------------------------------- indices


def _make_index_session(data: MarketData, inst: Instrument, day: str, delay: int) -> Session:
    rng = Random(f"{data.seed}:{inst.code}:{inst.symbol}:{day}:intraday")
    daily = data.table(inst, "index")
    row, prev = _daily_row(daily, day)
    base = daily["F15001"][prev] if row is None or row > 0 else daily["F15009"][row]
    per_point = daily["F15028"][prev] / daily["F15001"][prev]
    volume = daily["F15015"][row if row is not None else prev]
    price_avg = daily["F15023"][prev] / max(1, daily["F15015"][prev])
    if row is not None:
        open_, close = daily["F15009"][row], daily["F15001"][row]
        low, high = daily["F15011"][row], daily["F15010"][row]
    else:
        open_ = round(base * (1 + rng.gauss(0, 0.003)), 2)
        close = round(open_ * (1 + rng.gauss(0, 0.01)), 2)
        low, high = min(open_, close) * 0.98, max(open_, close) * 1.02
    s = Session(inst, day, base, shares=int(per_point))
    first = OPEN + delay
    spells = _quiet_spells(rng)
    per_second = volume * 0.9 / (CONTINUOUS_END - first)

    def trade(sec, value, qty):
        return Trade(sec, 0, value, qty, int(qty * price_avg * rng.uniform(0.97, 1.03)))

    opening_qty = int(volume * rng.uniform(0.005, 0.02))
    s.trades.append(trade(first, open_, opening_qty))
    value, span = open_, CONTINUOUS_END - first
    for sec in range(first + 1, CONTINUOUS_END):
        if _quiet(sec, spells) or rng.random() < 0.1:
            continue
        target = open_ + (close - open_) * (sec - first) / span
        value = value * (1 + rng.gauss(0, 8e-5)) + (target - value) * 0.002
        value = round(min(max(value, low), high), 2)
        s.trades.append(trade(sec, value, max(1, int(per_second * rng.lognormvariate(-0.3, 0.8)))))
    s.trades.append(trade(CLOSE, close, int(volume * rng.uniform(0.01, 0.03))))
    s.ticks = _index_ticks(rng, s, _INDEX_TICK_SECONDS[int(inst.symbol) % 3] if inst.symbol.isdigit() else 10)
    return s


def _index_ticks(rng: Random, s: Session, period: int) -> list[dict]:
    ticks: list[dict] = []
    acc = [0, 0]

    def add(code, session, value, qty, amount, expected_qty=None):
        acc[0] += qty
        acc[1] += amount
        change, pct, chg_type = _change(value, s.base, digits=2)
        ticks.append({
            "F16013": s.inst.symbol, "F15312": session, "F30531": str(code), "F15313": value,
            "F15316": change, "F15326": pct, "F15317": chg_type,
            "F15314": qty if expected_qty is None else expected_qty, "F30544": amount,
            "F15315": acc[0] if expected_qty is None else acc[0] + expected_qty, "F30546": acc[1],
            "F15028": int(value * s.shares),
        })

    def expected(start, end, value, qty_total):
        steps = (end - start) // 10
        for k in range(steps):
            frac = (k + 1) / steps
            guess = round(value * (1 + rng.gauss(0, 0.003 * (1 - frac))), 2)
            add(time_code(start + 10 * k), SESSION_AUCTION, guess, 0, 0, int(qty_total * frac))

    trades, closing = s.trades[:-1], s.trades[-1]
    expected(INDEX_PRE_OPEN, OPEN, trades[0].price, trades[0].qty)
    i, value = 0, trades[0].price
    for t in range(trades[0].sec, CONTINUOUS_END, period):
        qty = amount = 0
        while i < len(trades) and trades[i].sec <= t:
            value, qty, amount = trades[i].price, qty + trades[i].qty, amount + trades[i].amount
            i += 1
        add(time_code(t), SESSION_REGULAR, value, qty, amount)
    expected(CONTINUOUS_END, CLOSE, closing.price, closing.qty)
    add(time_code(CLOSE), SESSION_REGULAR, closing.price, closing.qty, closing.amount)
    add(MARKET_CLOSED, SESSION_REGULAR, closing.price, 0, 0)
    return ticks


def session(data: MarketData, inst: Instrument, day: str) -> Session:
    """The session of a stock or an index on `day`, made once and kept."""
    delay = data.intraday_opening_delay
    make = _make_stock_session if inst.kind == "stock" else _make_index_session
    return data.memo((inst.code, inst.symbol, day, delay), lambda: make(data, inst, day, delay))


# ------------------------------------------------------------------- bars


def bars(s: Session, width: int, suffix: str, digits: Optional[int] = None) -> list[dict]:
    """Bars of `width` seconds, stamped at their start, one per span with trades."""
    rows: list[dict] = []
    volume_acc = amount_acc = 0
    group: list[Trade] = []

    def flush():
        nonlocal volume_acc, amount_acc
        prices = [t.price for t in group]
        volume = sum(t.qty for t in group)
        amount = sum(t.amount for t in group)
        volume_acc += volume
        amount_acc += amount
        change, pct, chg_type = _change(prices[-1], s.base, s.lower, s.upper, digits)
        start = group[0].sec - group[0].sec % width
        rows.append({
            f"F20004{suffix}": str(time_code(start)), f"F20044{suffix}": s.day, "F16013": s.inst.symbol,
            f"F20005{suffix}": prices[0], f"F20006{suffix}": max(prices), f"F20007{suffix}": min(prices),
            f"F20008{suffix}": prices[-1], f"F20010{suffix}": volume, f"F20011{suffix}": amount,
            f"F20012{suffix}": volume_acc, f"F20013{suffix}": amount_acc, f"F20019{suffix}": change,
            f"F20041{suffix}": pct, f"F20046{suffix}": chg_type,
        })

    for t in s.trades:
        if group and t.sec // width != group[0].sec // width:
            flush()
            group = []
        group.append(t)
    if group:
        flush()
    return rows


# ------------------------------------------------------------------- resources


def _instrument(data: MarketData, market: str, form: dict[str, str]) -> Instrument:
    symbol = require(form, "jcode")
    inst = data.universe.find(market, symbol)
    if inst is None:
        raise ServiceError(f"존재하지 않는 종목코드입니다: {symbol[:20]}")
    return inst


def _today(data: MarketData) -> str:
    return data.today().strftime("%Y%m%d")


@resource("intra_info", "m001", "m003")
def stock_bars_today(market, form, data):
    """Today's 10-second bars of a stock."""
    inst = _instrument(data, market, form)
    return bars(session(data, inst, _today(data)), 10, "_01")


@resource("intra_date", "m001", "m003")
def stock_bars_of_day(market, form, data):
    """The 1-minute bars of a stock on `edate`; none on a day without a session."""
    inst = _instrument(data, market, form)
    day = require_date(form, "edate")
    if not _session_day(data, day):
        return []
    return bars(session(data, inst, day), 60, "_02")


@resource("intra_info", "m002", "m004")
def index_bars_today(market, form, data):
    """Today's 10-second bars of a sector index."""
    inst = _instrument(data, market, form)
    return bars(session(data, inst, _today(data)), 10, "_01", digits=2)


@resource("tick_info", "m001", "m003")
def stock_ticks(market, form, data):
    """`dcnt` ticks of today: the first ones ("ASC") or the latest ones, latest first ("DESC")."""
    inst = _instrument(data, market, form)
    count = require(form, "dcnt")
    if not count.isdigit() or int(count) < 1:
        raise ServiceError("dcnt는 1 이상의 정수여야 합니다")
    order = require(form, "order")
    if order not in ("ASC", "DESC"):
        raise ServiceError("order는 ASC 또는 DESC여야 합니다")
    ticks = session(data, inst, _today(data)).ticks
    n = int(count)
    return ticks[:n] if order == "ASC" else ticks[::-1][:n]


@resource("tick_info", "m002", "m004")
def index_ticks(market, form, data):
    """Today's ticks of a sector index, expected values included."""
    inst = _instrument(data, market, form)
    return session(data, inst, _today(data)).ticks


@resource("hoga_info", "m001", "m003")
def stock_quote(market, form, data):
    """The ten-level order book after today's last trade."""
    inst = _instrument(data, market, form)
    s = session(data, inst, _today(data))
    rng = Random(f"{data.seed}:{inst.code}:{inst.symbol}:{s.day}:quote")
    last = s.trades[-1].price
    row = {"F16012": inst.isin, "F16013": inst.symbol}
    asks, bids = [], []
    ask, bid = _up(last), last
    for _ in range(10):
        asks.append(ask if ask <= s.upper else 0)
        bids.append(bid if bid >= s.lower else 0)
        ask, bid = _up(ask), _down(bid)
    totals = [0, 0]
    for level in range(10):
        qty = [int(rng.lognormvariate(8, 1)) if p else 0 for p in (asks[level], bids[level])]
        totals[0] += qty[0]
        totals[1] += qty[1]
        row[f"F{14501 + level}"] = asks[level]
        row[f"F{14531 + level}"] = bids[level]
        row[f"F{14511 + level}"] = qty[0]
        row[f"F{14541 + level}"] = qty[1]
    row["F14565"], row["F14567"] = totals
    row["F14566"] = rng.randint(-totals[0] // 10, totals[0] // 10)
    row["F14568"] = rng.randint(-totals[1] // 10, totals[1] // 10)
    return [row]
