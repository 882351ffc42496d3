"""Symbol listings: `code_info` of every market code."""

from __future__ import annotations

from ..market import MarketData
from ..registry import resource


@resource("code_info", "m001", "m003")
def stock_listing(market: str, form: dict[str, str], data: MarketData) -> list[dict]:
    return [
        {
            "F16012": s.isin,
            "F16013": s.symbol,
            "F16002": s.name,
            "F16004": s.name_en,
            "F34501": s.sec_type,
            "F18070": s.admin_issue,
        }
        for s in data.universe.listing(market)
    ]


@resource("code_info", "m002", "m004")
def index_listing(market: str, form: dict[str, str], data: MarketData) -> list[dict]:
    return [
        {"F16013": s.symbol, "F16002": s.name, "F16004": s.name_en}
        for s in data.universe.listing(market)
    ]
