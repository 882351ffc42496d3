"""Exchange price rules: tick grid, daily price limits, ISIN check digits."""

from __future__ import annotations

import math

# (upper bound of the price band, tick inside the band); the last band is open.
_TICK_BANDS = (
    (2_000, 1),
    (5_000, 5),
    (20_000, 10),
    (50_000, 50),
    (200_000, 100),
    (500_000, 500),
)
_TOP_TICK = 1_000

# Daily price limit: 30 % either side of the base price.
LIMIT_NUM, LIMIT_DEN = 3, 10


def tick_size(price: float) -> int:
    """Tick of the band the price falls in."""
    for bound, tick in _TICK_BANDS:
        if price < bound:
            return tick
    return _TOP_TICK


def on_grid(price: int) -> bool:
    """True when an integer price is a multiple of its own band's tick."""
    return price > 0 and price % tick_size(price) == 0


def tick_round(value: float, how: str = "nearest") -> int:
    """Round a price onto the tick grid.

    Every band boundary is a multiple of the next band's tick, so a value
    rounded up across a boundary lands on the boundary, which is on the grid.
    """
    tick = tick_size(value)
    q = value / tick
    if how == "nearest":
        n = math.floor(q + 0.5)
    elif how == "floor":
        n = math.floor(q)
    elif how == "ceil":
        n = math.ceil(q)
    else:
        raise ValueError(f"unknown rounding mode {how!r}")
    return max(1, n * tick)


def price_limits(base: int) -> tuple[int, int]:
    """Lower and upper price limit of a day whose base price is `base`."""
    upper = tick_round(base * (LIMIT_DEN + LIMIT_NUM) / LIMIT_DEN, "floor")
    lower = tick_round(base * (LIMIT_DEN - LIMIT_NUM) / LIMIT_DEN, "ceil")
    return lower, upper


def change_type(price, base, lower=None, upper=None) -> int:
    """The exchange's change type of `price` against `base`: 1 up to the upper
    limit, 2 up, 3 unchanged, 4 down to the lower limit, 5 down."""
    if price > base:
        return 1 if price == upper else 2
    if price < base:
        return 4 if price == lower else 5
    return 3


def isin_check_digit(body: str) -> str:
    """Check digit of an 11-character ISIN body (letters count as 10..35)."""
    digits = "".join(str(int(ch, 36)) for ch in body.upper())
    total = 0
    # Luhn, doubling from the rightmost digit.
    for i, ch in enumerate(reversed(digits)):
        d = int(ch)
        if i % 2 == 0:
            d *= 2
            if d > 9:
                d -= 9
        total += d
    return str((10 - total % 10) % 10)


def make_isin(symbol: str) -> str:
    """ISIN of a domestic share issue with the given six-digit short code."""
    body = f"KR7{symbol}00"
    return body + isin_check_digit(body)
