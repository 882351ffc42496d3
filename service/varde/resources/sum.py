"""Market-wide aggregates: every stock (or broker) of a market over a period,
and today's trading by investor class.

The period resources take `criteria_code` (the field the answer is ranked by),
`sdate` and `edate` ("%Y%m%d", inclusive) and answer one row per stock (per
broker for `member_date`) with the sums of its days in the window, and the
window as `SDATE` and `EDATE`. A window without a trading day, or in which no
stock of the market has anything to report (block trades), answers no rows.
The investor resources also take `sort_code`: "0" (the default) ranks from the
largest value of the criterion down, "1" from the smallest up.

"Today" is the last trading day of the generated histories.
"""

from __future__ import annotations

from typing import Callable

from ..flows import INVESTOR_FIELDS, INVESTOR_NET_FIELDS, broker_day, brokers_of, investor_day
from ..market import MarketData
from ..registry import ServiceError, require, require_date, resource
from .daily import BLOCK_FIELDS, SHORT_FIELDS

PERIOD_SHORT_FIELDS = SHORT_FIELDS[:4]  # F15015, F15023, F33094, F33095
# The session volumes, without the close, the after-hours price and the day's volume.
PERIOD_BLOCK_FIELDS = BLOCK_FIELDS[3:]
BLOCK_TRADE_FIELDS = ("F30601", "F30696", "F15085")
BROKER_FIELDS = ("BRKBUYVOL", "BRKBUYAMT", "BRKSELLVOL", "BRKSELLAMT")

Row = dict
Criterion = Callable[[Row], int]


def _by_field(fields) -> dict[str, Criterion]:
    return {f: (lambda row, f=f: row[f]) for f in fields}


def _criterion(form: dict[str, str], criteria: dict[str, Criterion]) -> tuple[Criterion, bool]:
    """The ranking asked for: its key and whether it runs from the largest down."""
    name = require(form, "criteria_code")
    if name not in criteria:
        raise ServiceError(f"지원하지 않는 정렬 기준입니다: {name[:20]}")
    order = form.get("sort_code", "0")
    if order not in ("0", "1"):
        raise ServiceError(f"정렬 방향은 0 또는 1이어야 합니다: {order[:20]}")
    return criteria[name], order == "0"


def _ranked(rows: list[Row], key: Criterion, descending: bool) -> list[Row]:
    return sorted(rows, key=key, reverse=descending)


def _period(form: dict[str, str], data: MarketData, criteria: dict[str, Criterion]):
    """The ranking asked for, then the window: (key, descending, sdate, edate, day positions)."""
    key, descending = _criterion(form, criteria)
    sdate = require_date(form, "sdate")
    edate = require_date(form, "edate")
    window = MarketData.window({"F12506": data.trading_days()}, sdate, edate)
    return key, descending, sdate, edate, window


def _stock_sums(market: str, data: MarketData, aspect: str, fields: tuple[str, ...], window: range):
    """(stock, {field: sum over the window}) for every stock of the market."""
    for inst in data.universe.listing(market):
        table = data.table(inst, aspect)
        yield inst, {f: sum(table[f][i] for i in window) for f in fields}


def _period_rows(market, form, data, aspect, fields, criteria, keep=lambda row: True):
    key, descending, sdate, edate, window = _period(form, data, criteria)
    if not window:
        return []
    rows = []
    for inst, sums in _stock_sums(market, data, aspect, fields, window):
        row = {"F16013": inst.symbol, "SDATE": sdate, "EDATE": edate, **sums}
        if keep(row):
            rows.append(row)
    return _ranked(rows, key, descending)


def _block_volume(row: Row) -> int:
    return sum(row[f] for f in BLOCK_TRADE_FIELDS)


@resource("rank_short_date", "m001", "m003")
def short_ranking(market, form, data):
    return _period_rows(market, form, data, "short", PERIOD_SHORT_FIELDS, _by_field(PERIOD_SHORT_FIELDS))


@resource("rank_mass_date", "m001", "m003")
def block_ranking(market, form, data):
    # F33368 ranks by the block-trade volume of the three sessions together;
    # only stocks with a block trade in the window are listed.
    criteria = {"F33368": _block_volume, **_by_field(PERIOD_BLOCK_FIELDS)}
    return _period_rows(market, form, data, "sessions", PERIOD_BLOCK_FIELDS, criteria,
                        keep=lambda row: _block_volume(row) > 0)


@resource("member_date", "m001", "m003")
def broker_ranking(market, form, data):
    key, descending, sdate, edate, window = _period(form, data, _by_field(BROKER_FIELDS))
    if not window:
        return []
    brokers = brokers_of(market)
    totals = [[0, 0, 0, 0] for _ in brokers]
    tables = [data.table(inst, "stock") for inst in data.universe.listing(market)]
    days = data.trading_days()
    for i in window:
        volume = sum(t["F15015"][i] for t in tables)
        amount = sum(t["F15023"][i] for t in tables)
        for total, figures in zip(totals, broker_day(data.seed, market, days[i], volume, amount)):
            for k, v in enumerate(figures):
                total[k] += v
    rows = [{"BRKCODE": code, "SDATE": sdate, "EDATE": edate, "KORBRKNAME": name, "BRKNAMEE": name_en,
             **dict(zip(BROKER_FIELDS, total))}
            for (code, name, name_en), total in zip(brokers, totals)]
    return _ranked(rows, key, descending)


def _investor_rows(market: str, data: MarketData, window: range) -> list[tuple[str, dict[str, int]]]:
    days = data.trading_days()
    out = []
    for inst in data.universe.listing(market):
        table = data.table(inst, "stock")
        sums = dict.fromkeys(INVESTOR_FIELDS, 0)
        for i in window:
            for f, v in investor_day(data.seed, inst.code, inst.symbol, days[i], table["F15015"][i],
                                     table["F15023"][i]).items():
                sums[f] += v
        out.append((inst.symbol, sums))
    return out


@resource("rank_invest", "m001", "m003")
def investor_ranking_today(market, form, data):
    key, descending = _criterion(form, _by_field(INVESTOR_FIELDS))
    last = len(data.trading_days()) - 1
    rows = [{"F16013": symbol, **sums} for symbol, sums in _investor_rows(market, data, range(last, last + 1))]
    return _ranked(rows, key, descending)


@resource("rank_invest_date", "m001", "m003")
def investor_ranking(market, form, data):
    key, descending, sdate, edate, window = _period(form, data, _by_field(INVESTOR_FIELDS))
    if not window:
        return []
    rows = [{"F16013": symbol, "SDATE": sdate, "EDATE": edate, **sums}
            for symbol, sums in _investor_rows(market, data, window)]
    return _ranked(rows, key, descending)


@resource("invest_basic_info", "m002", "m004")
def index_investors_today(market, form, data):
    symbol = require(form, "jcode")
    inst = data.universe.find(market, symbol)
    if inst is None:
        raise ServiceError(f"존재하지 않는 종목코드입니다: {symbol[:20]}")
    table = data.table(inst, "investors")
    return [{"F16013": inst.symbol, **{f: table[f][-1] for f in INVESTOR_NET_FIELDS}}]
