"""Deterministic daily market data of the stand-in service.

Every history starts at `ORIGIN` and runs over all weekdays up to the current
day. Each (instrument, aspect) has its own random stream seeded by the service
seed, the market code, the symbol and the aspect, and days are generated in
order from the origin, so a symbol's history does not depend on the window a
request asks for, nor on which resource was asked first.

An aspect is a table of columns keyed by service field ("F15001", ...), one
value per trading day, in the value forms the service answers with. Columns
whose key starts with "_" are internal helpers (base price, average price).
"""

from __future__ import annotations

import bisect
import datetime as dt
import math
import threading
from collections import OrderedDict
from random import Random
from typing import Callable

from .pricing import change_type, price_limits, tick_round
from .universe import ORIGIN, Instrument, Universe, build_universe

Table = dict[str, list]

# Shares of a well-known large issue, so that its market cap looks the part.
_LARGE_ISSUE = ("005930", 5_969_782_550)

# Investor classes of the net-buying fields: suffix -> role.
INVESTOR_SUBCLASSES_INS = ("01", "02", "03", "04", "05", "06", "13", "07")
INVESTOR_SUBCLASSES_FOR = ("14", "15")
INVESTOR_OTHER = "09"
INVESTOR_IND = "10"
INVESTOR_INS = "08"
INVESTOR_FOR = "11"


def trading_days(end: dt.date) -> list[str]:
    """Weekdays from the origin to `end` inclusive, as "%Y%m%d" text."""
    days = []
    day = ORIGIN
    one = dt.timedelta(days=1)
    while day <= end:
        if day.weekday() < 5:
            days.append(day.strftime("%Y%m%d"))
        day += one
    return days


def _last_weekday_of_year(year: int) -> str:
    day = dt.date(year, 12, 31)
    while day.weekday() >= 5:
        day -= dt.timedelta(days=1)
    return day.strftime("%Y%m%d")


def _pct(change: float, base: float) -> float:
    return round(change / base * 100, 2) if base else 0.0


def _adjust(price: int, factor: int) -> int:
    return price if factor == 1 else math.floor(price / factor + 0.5)


# --------------------------------------------------------------------------- stocks


def stock_prices(inst: Instrument, days: list[str], seed: int) -> Table:
    """Daily prices of a stock: actual and split-adjusted, volume, amount, shares."""
    rng = Random(f"{seed}:{inst.code}:{inst.symbol}:price")
    fund = inst.sec_type in ("EF", "EN")
    if inst.symbol == _LARGE_ISSUE[0]:
        p0, shares = tick_round(rng.uniform(52_000, 60_000)), _LARGE_ISSUE[1]
    else:
        low, high = (5_000, 40_000) if fund else (1_500, 300_000)
        p0 = tick_round(math.exp(rng.uniform(math.log(low), math.log(high))))
        shares = int(math.exp(rng.uniform(math.log(5e6), math.log(4e8))))
    sigma = rng.uniform(0.006, 0.012) if fund else rng.uniform(0.012, 0.035)
    turnover = rng.uniform(0.001, 0.008)
    pays_dividend = not fund and rng.random() < 0.4
    # Chance of closing at the upper (and, alike, at the lower) price limit on a day.
    limit_odds = 0.0 if fund else 0.002
    split = inst.split
    target = math.log(p0)

    t: Table = {k: [] for k in (
        "F12506", "_base", "F30704", "F30705", "F30706", "F30700", "F30701", "F30702", "F30703",
        "F16073", "F15015", "F15023", "F16143", "F15028", "_vwap", "_factor",
    )}
    prev = p0
    split_index = None
    for i, day in enumerate(days):
        base, ex_event = prev, "00"
        if split is not None and day == split.date:
            base = tick_round(prev / split.ratio)
            shares *= split.ratio
            target -= math.log(split.ratio)
            ex_event, split_index = "99", i
        elif pays_dividend and day == _last_weekday_of_year(int(day[:4])):
            ex_event = "02"
        lower, upper = price_limits(base)

        # The same draws every day keep the stream aligned whatever happens.
        u = rng.random()
        r = rng.gauss(0.0002 + 0.003 * (target - math.log(base)), sigma)
        g_open = rng.gauss(0.0, sigma / 3)
        g_high = abs(rng.gauss(0.0, sigma / 2))
        g_low = abs(rng.gauss(0.0, sigma / 2))
        noise = rng.lognormvariate(0.0, 0.5)
        w = rng.uniform(0.3, 0.7)

        def clamp(p: int) -> int:
            return min(max(p, lower), upper)

        if u < limit_odds:
            close = upper
        elif u < 2 * limit_odds:
            close = lower
        else:
            close = clamp(tick_round(base * (1 + max(-0.29, min(0.29, r)))))
        open_ = clamp(tick_round(base * (1 + g_open)))
        top, bottom = max(open_, close), min(open_, close)
        high = clamp(max(tick_round(top * (1 + g_high)), top))
        low = clamp(min(tick_round(bottom * (1 - g_low)), bottom))
        at_limit = close in (lower, upper) and close != base
        volume = max(100, int(shares * turnover * noise * (3 if at_limit else 1)))
        vwap = low + (high - low) * w
        amount = int(volume * vwap)

        change = close - base
        chg_type = change_type(close, base, lower, upper)

        t["F12506"].append(day)
        t["_base"].append(base)
        t["F30704"].append(open_)
        t["F30705"].append(high)
        t["F30706"].append(low)
        t["F30700"].append(close)
        t["F30701"].append(change)
        t["F30702"].append(_pct(change, base))
        t["F30703"].append(str(chg_type))
        t["F16073"].append(ex_event)
        t["F15015"].append(volume)
        t["F15023"].append(amount)
        t["F16143"].append(shares)
        t["F15028"].append(close * shares)
        t["_vwap"].append(vwap)
        prev = close

    # Split-adjusted prices: days before the split are divided by its ratio.
    ratio = split.ratio if split is not None else 1
    factors = [ratio if split_index is not None and i < split_index else 1 for i in range(len(days))]
    t["_factor"] = factors
    for src, dst in (("F30704", "F15009"), ("F30705", "F15010"), ("F30706", "F15011"), ("F30700", "F15001")):
        t[dst] = [_adjust(p, f) for p, f in zip(t[src], factors)]
    prev_adj = _adjust(p0, factors[0]) if factors else p0
    t["F15472"], t["F15004"], t["F15006"] = [], [], []
    for close_adj, type_na in zip(t["F15001"], t["F30703"]):
        change = close_adj - prev_adj
        if change > 0:
            chg_type = 1 if type_na == "1" else 2
        elif change < 0:
            chg_type = 4 if type_na == "4" else 5
        else:
            chg_type = 3
        t["F15472"].append(change)
        t["F15004"].append(_pct(change, prev_adj))
        t["F15006"].append(chg_type)
        prev_adj = close_adj
    return t


def _split_ratio_on(prices: Table, i: int) -> int:
    """Ratio by which share balances carried into day i are multiplied."""
    if i == 0:
        return 1
    return prices["_factor"][i - 1] // prices["_factor"][i]


def stock_sessions(inst: Instrument, prices: Table, seed: int) -> Table:
    """Volume of the day split by market phase, block trades apart."""
    rng = Random(f"{seed}:{inst.code}:{inst.symbol}:sessions")
    keys = ("F30712", "F33371", "F33372", "F33373", "F30600", "F15292", "F15041", "F30718",
            "F30601", "F30696", "F15085")
    t: Table = {k: [] for k in keys}
    for volume, close in zip(prices["F15015"], prices["F30700"]):
        shares_of = [rng.uniform(0.0, 0.01), rng.uniform(0.0, 0.02), rng.uniform(0.0, 0.01)]
        blocks = [rng.uniform(0.0, 0.03) if rng.random() < 0.08 else 0.0 for _ in range(3)]
        move = rng.uniform(-0.03, 0.03)
        pre_closing, post_closing, post_single = (int(volume * s) for s in shares_of)
        pre_block, regular_block, post_block = (int(volume * b) for b in blocks)
        regular = volume - pre_closing - post_closing - post_single - pre_block - regular_block - post_block
        if post_single:
            lo, hi = tick_round(close * 0.9, "ceil"), tick_round(close * 1.1, "floor")
            post_price = min(max(tick_round(close * (1 + move)), lo), hi)
        else:
            post_price = 0
        t["F30712"].append(post_price)
        t["F33371"].append(pre_closing + pre_block)
        t["F33372"].append(regular + regular_block)
        t["F33373"].append(post_closing + post_single + post_block)
        t["F30600"].append(pre_closing)
        t["F15292"].append(regular)
        t["F15041"].append(post_closing)
        t["F30718"].append(post_single)
        t["F30601"].append(pre_block)
        t["F30696"].append(regular_block)
        t["F15085"].append(post_block)
    return t


def stock_short(inst: Instrument, prices: Table, seed: int) -> Table:
    """Short sales of the day and the outstanding short balance."""
    rng = Random(f"{seed}:{inst.code}:{inst.symbol}:short")
    t: Table = {k: [] for k in ("F33094", "F33095", "F19296", "F19297", "F19298", "F33291")}
    balance = int(prices["F16143"][0] * rng.uniform(0.0, 0.005)) if prices["F16143"] else 0
    for i, (volume, vwap, close, shares) in enumerate(
            zip(prices["F15015"], prices["_vwap"], prices["F30700"], prices["F16143"])):
        balance *= _split_ratio_on(prices, i)
        active = rng.random() < 0.8
        part = rng.uniform(0.0, 0.05)
        repaid = rng.uniform(0.0, 0.04)
        sold = int(volume * part) if active else 0
        amount = int(sold * vwap)
        balance = max(0, balance + sold - int(balance * repaid))
        t["F33094"].append(sold)
        t["F33095"].append(amount)
        t["F19296"].append(balance)
        t["F19297"].append(balance * close)
        t["F19298"].append(_pct(balance, shares))
        t["F33291"].append(tick_round(amount / sold) if sold else 0)
    return t


def stock_lending(inst: Instrument, prices: Table, seed: int) -> Table:
    """Securities lending: new and repaid loans and the lending balance."""
    rng = Random(f"{seed}:{inst.code}:{inst.symbol}:lending")
    t: Table = {k: [] for k in ("F34929", "F34930", "F14214", "F31813", "F14212", "F14216",
                                "F14213", "F14215")}
    if not prices["F12506"]:
        return t
    balance = int(prices["F16143"][0] * rng.uniform(0.005, 0.03))
    amount_prev = balance * prices["_base"][0]
    for i, (volume, close, shares) in enumerate(zip(prices["F15015"], prices["F30700"], prices["F16143"])):
        balance *= _split_ratio_on(prices, i)
        new = int(volume * rng.uniform(0.0, 0.05))
        repaid = min(balance, int(balance * rng.uniform(0.0, 0.04)))
        previous = balance
        balance = previous + new - repaid
        amount = balance * close
        t["F34929"].append(new)
        t["F34930"].append(repaid)
        t["F14214"].append(new - repaid)
        t["F31813"].append(previous)
        t["F14212"].append(balance)
        t["F14216"].append(round(balance / shares * 100))
        t["F14213"].append(amount)
        t["F14215"].append(amount - amount_prev)
        amount_prev = amount
    return t


# (new qty, new amount, repaid qty, repaid amount, balance change qty, balance change amount,
#  balance qty, balance amount, provision rate, balance rate)
_MARGIN_FIELDS = ("F34529", "F34530", "F34531", "F34532", "F14218", "F14219", "F14090", "F14076",
                  "F34533", "F34534")
_STOCK_LOAN_FIELDS = ("F34523", "F34524", "F34525", "F34526", "F14221", "F14222", "F14081", "F14077",
                      "F34527", "F34528")


def stock_credit(inst: Instrument, prices: Table, seed: int) -> Table:
    """Margin loans (buying on credit) and stock loans (selling short on credit)."""
    rng = Random(f"{seed}:{inst.code}:{inst.symbol}:credit")
    t: Table = {k: [] for k in _MARGIN_FIELDS + _STOCK_LOAN_FIELDS}
    if not prices["F12506"]:
        return t
    groups = []
    for fields, start, flow in ((_MARGIN_FIELDS, 0.02, 0.03), (_STOCK_LOAN_FIELDS, 0.001, 0.002)):
        balance = int(prices["F16143"][0] * rng.uniform(0.0, start))
        groups.append([fields, flow, balance, balance * prices["_base"][0]])
    for i, (volume, base, close, shares) in enumerate(
            zip(prices["F15015"], prices["_base"], prices["F30700"], prices["F16143"])):
        for g in groups:
            fields, flow, balance, amount_prev = g
            balance *= _split_ratio_on(prices, i)
            new = int(volume * rng.uniform(0.0, flow))
            repaid = min(balance, int(balance * rng.uniform(0.0, 0.05)))
            balance += new - repaid
            amount = balance * close
            values = (new, new * base, repaid, repaid * base, new - repaid, amount - amount_prev,
                      balance, amount, _pct(new, volume), _pct(balance, shares))
            for f, v in zip(fields, values):
                t[f].append(v)
            g[2], g[3] = balance, amount
    return t


# --------------------------------------------------------------------------- indices


def index_values(inst: Instrument, days: list[str], seed: int) -> Table:
    """Daily values of a sector index (floats with two decimals) and its aggregates."""
    rng = Random(f"{seed}:{inst.code}:{inst.symbol}:index")
    p0 = round(rng.uniform(1_800, 2_600) if inst.symbol == "1" else rng.uniform(400, 3_000), 2)
    sigma = rng.uniform(0.007, 0.015)
    cap_per_point = rng.uniform(2e11, 1e12)
    shares = int(rng.uniform(5e9, 6e10))
    foreign = rng.uniform(5, 35)
    float_ratio = rng.uniform(0.55, 0.8)
    base_volume = rng.uniform(5e7, 8e8)
    avg_price = rng.uniform(8_000, 40_000)
    target = math.log(p0)
    keys = ("F12506", "F15009", "F15010", "F15011", "F15001", "F15015", "F15023", "F15472", "F15004",
            "F15006", "F15028", "F16143", "F06023", "F30812", "F18417", "F33094", "F33095")
    t: Table = {k: [] for k in keys}
    prev = p0
    for day in days:
        r = rng.gauss(0.0002 + 0.003 * (target - math.log(prev)), sigma)
        g_open = rng.gauss(0.0, sigma / 3)
        g_high = abs(rng.gauss(0.0, sigma / 2))
        g_low = abs(rng.gauss(0.0, sigma / 2))
        volume = int(base_volume * rng.lognormvariate(0.0, 0.4))
        price = avg_price * rng.uniform(0.9, 1.1)
        shares += rng.randrange(0, shares // 20_000 + 1)
        foreign = min(100.0, max(0.0, foreign + rng.gauss(0.0, 0.05)))
        short_part = rng.uniform(0.002, 0.03)

        close = round(prev * (1 + r), 2)
        open_ = round(prev * (1 + g_open), 2)
        high = max(round(max(open_, close) * (1 + g_high), 2), open_, close)
        low = min(round(min(open_, close) * (1 - g_low), 2), open_, close)
        change = round(close - prev, 2)
        marketcap = int(close * cap_per_point)
        short_volume = int(volume * short_part)

        t["F12506"].append(day)
        t["F15009"].append(open_)
        t["F15010"].append(high)
        t["F15011"].append(low)
        t["F15001"].append(close)
        t["F15015"].append(volume)
        t["F15023"].append(int(volume * price))
        t["F15472"].append(change)
        t["F15004"].append(_pct(change, prev))
        t["F15006"].append(2 if change > 0 else 5 if change < 0 else 3)
        t["F15028"].append(marketcap)
        t["F16143"].append(shares)
        t["F06023"].append(round(foreign, 2))
        t["F30812"].append(int(marketcap * float_ratio))
        t["F18417"].append(int(shares * float_ratio))
        t["F33094"].append(short_volume)
        t["F33095"].append(int(short_volume * price))
        prev = close
    return t


def index_investors(inst: Instrument, values: Table, seed: int) -> Table:
    """Net buying of each investor class; the classes net out to zero every day."""
    rng = Random(f"{seed}:{inst.code}:{inst.symbol}:investors")
    drawn = INVESTOR_SUBCLASSES_INS + INVESTOR_SUBCLASSES_FOR + (INVESTOR_OTHER,)
    suffixes = drawn + (INVESTOR_IND, INVESTOR_INS, INVESTOR_FOR)
    t: Table = {f"{field}_{s}": [] for field in ("F06508", "F06511") for s in suffixes}
    for volume, amount in zip(values["F15015"], values["F15023"]):
        price = amount / volume if volume else 0.0
        net_volume = {s: int(rng.gauss(0.0, volume * 0.01)) for s in drawn}
        net_amount = {s: int(v * price * rng.uniform(0.95, 1.05)) for s, v in net_volume.items()}
        for net in (net_volume, net_amount):
            net[INVESTOR_IND] = -sum(net[s] for s in drawn)
            net[INVESTOR_INS] = sum(net[s] for s in INVESTOR_SUBCLASSES_INS)
            net[INVESTOR_FOR] = sum(net[s] for s in INVESTOR_SUBCLASSES_FOR)
        for s in suffixes:
            t[f"F06508_{s}"].append(net_volume[s])
            t[f"F06511_{s}"].append(net_amount[s])
    return t


# --------------------------------------------------------------------------- access

# aspect -> (aspect it derives from, or None for a root; generator)
_ASPECTS: dict[str, tuple[str | None, Callable]] = {
    "stock": (None, stock_prices),
    "sessions": ("stock", stock_sessions),
    "short": ("stock", stock_short),
    "lending": ("stock", stock_lending),
    "credit": ("stock", stock_credit),
    "index": (None, index_values),
    "investors": ("index", index_investors),
}


class MarketData:
    """The generated universe and the per-symbol daily tables, cached per symbol."""

    def __init__(self, seed: int, today: Callable[[], dt.date] = dt.date.today):
        self.seed = seed
        self.universe: Universe = build_universe(seed)
        self._today = today
        self._lock = threading.RLock()
        self._days: tuple[dt.date, list[str]] | None = None
        self._cache: dict[tuple[str, str, str], tuple[int, Table]] = {}
        # Seconds after 09:00:00 at which an intraday session's opening trade
        # happens: 0 puts it on the whole minute, 10 on 09:00:10.
        self.intraday_opening_delay = 0
        self._memo: OrderedDict = OrderedDict()

    def today(self) -> dt.date:
        return self._today()

    def trading_days(self) -> list[str]:
        today = self.today()
        with self._lock:
            if self._days is None or self._days[0] != today:
                self._days = (today, trading_days(today))
            return self._days[1]

    def table(self, inst: Instrument, aspect: str) -> Table:
        """The full table of one aspect of an instrument, up to today."""
        days = self.trading_days()
        key = (inst.code, inst.symbol, aspect)
        with self._lock:
            cached = self._cache.get(key)
            if cached is not None and cached[0] == len(days):
                return cached[1]
            parent, make = _ASPECTS[aspect]
            if parent is None:
                table = make(inst, days, self.seed)
            else:
                table = make(inst, self.table(inst, parent), self.seed)
            # Derived tables carry their parent's columns too.
            if parent is not None:
                table = {**self.table(inst, parent), **table}
            self._cache[key] = (len(days), table)
            return table

    def memo(self, key: tuple, make: Callable[[], object], size: int = 64) -> object:
        """`make()` made once per key and kept for the last `size` keys asked
        (the generated intraday sessions)."""
        with self._lock:
            if key in self._memo:
                self._memo.move_to_end(key)
                return self._memo[key]
            value = make()
            self._memo[key] = value
            while len(self._memo) > size:
                self._memo.popitem(last=False)
            return value

    @staticmethod
    def window(table: Table, sdate: str, edate: str) -> range:
        """Row positions of the days from sdate to edate inclusive ("%Y%m%d")."""
        dates = table["F12506"]
        return range(bisect.bisect_left(dates, sdate), bisect.bisect_right(dates, edate))
