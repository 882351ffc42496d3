"""Registry of service resources.

A resource is one function registered under its name for one or more market
codes::

    @resource("hist_info", "m001", "m003")
    def stock_history(market: str, form: dict[str, str], data: MarketData) -> list[dict]:
        ...

It gets the market code of the path, the request's own form fields (the
credentials already checked and removed) and the market-data generator, and
returns the rows of the answer. A request the resource refuses raises
`ServiceError`, which becomes an answer with `success` false and the error's
text as `message`.
"""

from __future__ import annotations

import datetime as dt
import re
from typing import Callable, Optional

from .universe import MARKET_CODES

ResourceFn = Callable[..., list]

_RESOURCES: dict[tuple[str, str], ResourceFn] = {}
_NAME = re.compile(r"[a-z][a-z0-9_]*")


class ServiceError(Exception):
    """A request refused by a resource; its text is the answer's message."""


def resource(name: str, *markets: str) -> Callable[[ResourceFn], ResourceFn]:
    """Register the decorated function as resource `name` of the given market codes."""
    if not _NAME.fullmatch(name):
        raise ValueError(f"bad resource name {name!r}")
    if not markets or any(m not in MARKET_CODES for m in markets):
        raise ValueError(f"resource {name!r}: market codes must be among {sorted(MARKET_CODES)}")

    def register(fn: ResourceFn) -> ResourceFn:
        for market in markets:
            if (market, name) in _RESOURCES:
                raise ValueError(f"resource {name!r} registered twice for {market}")
            _RESOURCES[(market, name)] = fn
        return fn

    return register


def find(market: str, name: str) -> Optional[ResourceFn]:
    return _RESOURCES.get((market, name))


def registered() -> list[tuple[str, str]]:
    """(market code, resource name) of every registered resource."""
    return sorted(_RESOURCES)


# ---------------------------------------------------------------- form helpers


def require(form: dict[str, str], name: str) -> str:
    value = form.get(name)
    if value is None or value == "":
        raise ServiceError(f"필수 입력값이 없습니다: {name}")
    return value


def require_date(form: dict[str, str], name: str) -> str:
    """A "%Y%m%d" field that names a real calendar day, returned as given."""
    value = require(form, name)
    if not re.fullmatch(r"\d{8}", value):
        raise ServiceError(f"날짜 형식이 올바르지 않습니다: {name} (YYYYMMDD)")
    try:
        dt.datetime.strptime(value, "%Y%m%d")
    except ValueError:
        raise ServiceError(f"존재하지 않는 날짜입니다: {name}") from None
    return value
