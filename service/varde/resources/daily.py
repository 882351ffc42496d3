"""Per-symbol daily histories.

Each takes `jcode` (the symbol), `sdate` and `edate` ("%Y%m%d", inclusive)
and answers one row per trading day of the window, in date order.
"""

from __future__ import annotations

from ..market import MarketData
from ..registry import ServiceError, require, require_date, resource

# Fields answered by each history, beside the date (F12506) and the symbol (F16013).
STOCK_HIST_FIELDS = (
    "F15009", "F15010", "F15011", "F15001", "F15015", "F15023", "F15472", "F15004", "F15006",
    "F16073", "F30704", "F30705", "F30706", "F30700", "F30701", "F30702", "F30703", "F15028",
    "F16143",
)
INDEX_HIST_FIELDS = (
    "F15009", "F15010", "F15011", "F15001", "F15015", "F15023", "F15472", "F15004", "F15006",
    "F15028", "F16143", "F06023", "F30812", "F18417", "F33094", "F33095",
)
BLOCK_FIELDS = (
    "F15001", "F30712", "F15015", "F33371", "F33372", "F33373", "F30600", "F15292", "F15041",
    "F30718", "F30601", "F30696", "F15085",
)
SHORT_FIELDS = ("F15015", "F15023", "F33094", "F33095", "F19296", "F19297", "F19298", "F33291")
LENDING_FIELDS = ("F34929", "F34930", "F14214", "F31813", "F14212", "F14216", "F14213", "F14215")
CREDIT_FIELDS = (
    "F34529", "F34530", "F34531", "F34532", "F14218", "F14219", "F14090", "F14076", "F34533",
    "F34534", "F34523", "F34524", "F34525", "F34526", "F14221", "F14222", "F14081", "F14077",
    "F34527", "F34528",
)
_INVESTOR_SUFFIXES = ("08", "10", "11", "09", "01", "02", "03", "04", "05", "06", "13", "07", "14", "15")
INVESTOR_FIELDS = tuple(f"F06508_{s}" for s in _INVESTOR_SUFFIXES) + tuple(
    f"F06511_{s}" for s in _INVESTOR_SUFFIXES)


def _history(market: str, form: dict[str, str], data: MarketData, aspect: str,
             fields: tuple[str, ...]) -> list[dict]:
    symbol = require(form, "jcode")
    sdate = require_date(form, "sdate")
    edate = require_date(form, "edate")
    inst = data.universe.find(market, symbol)
    if inst is None:
        raise ServiceError(f"존재하지 않는 종목코드입니다: {symbol[:20]}")
    table = data.table(inst, aspect)
    dates = table["F12506"]
    columns = [table[f] for f in fields]
    rows = []
    for i in data.window(table, sdate, edate):
        row = {"F12506": dates[i], "F16013": inst.symbol}
        row.update(zip(fields, (c[i] for c in columns)))
        rows.append(row)
    return rows


@resource("hist_info", "m001", "m003")
def stock_history(market, form, data):
    return _history(market, form, data, "stock", STOCK_HIST_FIELDS)


@resource("hist_info", "m002", "m004")
def index_history(market, form, data):
    return _history(market, form, data, "index", INDEX_HIST_FIELDS)


@resource("mass_hist_info", "m001", "m003")
def block_history(market, form, data):
    return _history(market, form, data, "sessions", BLOCK_FIELDS)


@resource("short_hist_info", "m001", "m003")
def short_history(market, form, data):
    return _history(market, form, data, "short", SHORT_FIELDS)


@resource("loan_hist_info", "m001", "m003")
def lending_history(market, form, data):
    return _history(market, form, data, "lending", LENDING_FIELDS)


@resource("credit_hist_info", "m001", "m003")
def credit_history(market, form, data):
    return _history(market, form, data, "credit", CREDIT_FIELDS)


@resource("invest_hist_info", "m002", "m004")
def investor_history(market, form, data):
    return _history(market, form, data, "investors", INVESTOR_FIELDS)
