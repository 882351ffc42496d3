"""lumora 공용 유틸리티 (public helpers): the exchange's price tick."""

from __future__ import annotations

__all__ = ["ticksize"]

# (upper bound of the price band, exclusive; tick inside the band), lowest band first.
# Prices of 500,000 won and above move by 1,000 won.
_TICK_BANDS = (
    (2_000, 1),
    (5_000, 5),
    (20_000, 10),
    (50_000, 50),
    (200_000, 100),
    (500_000, 500),
)
_TOP_TICK = 1_000


def ticksize(price: int, up: bool = True) -> int:
    """주식 호가 단위를 반환하는 함수 (the price tick of a move from `price`).

    A move up takes the tick of the band that holds `price`; a move down from
    a band's lower edge takes the tick of the band below (2,000 down is 1 won,
    2,000 up is 5 won).

    :param int price: 가격 (the price moved from)
    :param bool up: True면 상승, False면 하락 방향의 호가 단위
    :return int: 호가 단위
    """
    level = price if up else price - 1
    for bound, tick in _TICK_BANDS:
        if level < bound:
            return tick
    return _TOP_TICK
