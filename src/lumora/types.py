"""lumora 공용 타입 (types shared by the package): the date input type and the
warning categories of refused backtest orders."""

from __future__ import annotations

import datetime as dt
from typing import Optional, Union

import pandas as pd

__all__ = [
    "DATE_IN",
    "LumoraInvalidSymbol",
    "LumoraNotAllowLoan",
    "LumoraNotAllowShort",
    "LumoraUpperLimit",
    "LumoraLowerLimit",
]

# A date argument: None, "YYYYMMDD" or "YYYY-MM-DD" text, a date, a datetime or a pandas Timestamp.
DATE_IN = Optional[Union[str, dt.date, dt.datetime, pd.Timestamp]]


class LumoraInvalidSymbol(UserWarning):
    """유효하지 않은 종목코드의 주문이 거부되었음을 알리는 경고"""


class LumoraNotAllowLoan(UserWarning):
    """신용(대출) 매수가 허용되지 않아 현금을 넘는 매수 주문이 거부되었음을 알리는 경고"""


class LumoraNotAllowShort(UserWarning):
    """공매도가 허용되지 않아 보유 수량을 넘는 매도 주문이 거부되었음을 알리는 경고"""


class LumoraUpperLimit(UserWarning):
    """상한가에서의 매수 주문이 거부되었음을 알리는 경고"""


class LumoraLowerLimit(UserWarning):
    """하한가에서의 매도 주문이 거부되었음을 알리는 경고"""
