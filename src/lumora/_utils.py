"""lumora 내부 유틸리티 (private helpers): conversion of date arguments, the listed
stock codes."""

from __future__ import annotations

import datetime as dt
import re
from typing import FrozenSet, Tuple

import pandas as pd

from lumora.types import DATE_IN

__all__ = ["DATE_IN", "_date2dt", "_date2dt_startend", "_get_stock_symbols"]

# An omitted start date lies this many days before the end date. A fixed 365
# days (rather than the same calendar day a year earlier) keeps the default
# period within the 365-day span that the period aggregates accept, also
# across 29 February.
DEFAULT_PERIOD_DAYS = 365

_TEXT_FORMS = (
    (re.compile(r"\d{8}"), "%Y%m%d"),
    (re.compile(r"\d{4}-\d{2}-\d{2}"), "%Y-%m-%d"),
)


def _to_date(value: DATE_IN, name: str) -> dt.date:
    if value is None:
        return dt.date.today()
    if value is pd.NaT:
        raise ValueError(f"{name}: NaT는 날짜로 변환할 수 없음 ({name}: NaT is not a date)")
    if isinstance(value, dt.datetime):  # pandas Timestamp included
        return value.date()
    if isinstance(value, dt.date):
        return value
    if isinstance(value, str):
        for pattern, form in _TEXT_FORMS:
            if pattern.fullmatch(value):
                try:
                    return dt.datetime.strptime(value, form).date()
                except ValueError:
                    break
        raise ValueError(
            f"{name}={value[:40]!r}: 날짜 문자열은 'YYYYMMDD' 또는 'YYYY-MM-DD' 형식의 실제 날짜여야 함 "
            f"({name} must be a real date written 'YYYYMMDD' or 'YYYY-MM-DD')"
        )
    raise TypeError(
        f"{name}: 날짜는 None, 문자열, datetime.date, datetime.datetime 또는 pandas.Timestamp여야 함 "
        f"({name} must be None, str, datetime.date, datetime.datetime or pandas.Timestamp, "
        f"got {type(value).__name__})"
    )


def _date2dt(date: DATE_IN) -> dt.date:
    """날짜 인수를 datetime.date로 변환 (convert a date argument; None is today).

    :param DATE_IN date: None, "YYYYMMDD", "YYYY-MM-DD", date, datetime or pandas Timestamp
    :return datetime.date: the day
    """
    return _to_date(date, "date")


# The codes of the last listings seen, with those listings: (kospi, kosdaq, codes).
_stock_symbols_seen = None


def _get_stock_symbols() -> FrozenSet[str]:
    """상장 주식 종목의 단축코드 집합 (the short codes of every listed stock).

    Read from the memoised listings of both markets, so only the first call
    in a process asks the data service; the set is made again only when a
    listing object changes.

    :return FrozenSet[str]: 단축코드
    """
    global _stock_symbols_seen
    # Imported here: the data modules import this module while they load.
    from lumora.data.stock.symbol import symbol_kosdaq_stock, symbol_kospi_stock

    kospi, kosdaq = symbol_kospi_stock(), symbol_kosdaq_stock()
    seen = _stock_symbols_seen
    if seen is not None and seen[0] is kospi and seen[1] is kosdaq:
        return seen[2]
    codes = frozenset(kospi["SYMBOL"].tolist()) | frozenset(kosdaq["SYMBOL"].tolist())
    _stock_symbols_seen = (kospi, kosdaq, codes)
    return codes


def _date2dt_startend(start_date: DATE_IN, end_date: DATE_IN) -> Tuple[dt.date, dt.date]:
    """조회 시작일과 종료일을 datetime.date로 변환 (convert a start and end date).

    An omitted end is today; an omitted start is 365 days before the end.
    The two days are neither ordered nor compared.

    :param DATE_IN start_date: start of the period, or None
    :param DATE_IN end_date: end of the period, or None
    :return Tuple[datetime.date, datetime.date]: (start, end)
    """
    end = _to_date(end_date, "end_date")
    if start_date is None:
        start = end - dt.timedelta(days=DEFAULT_PERIOD_DAYS)
    else:
        start = _to_date(start_date, "start_date")
    return start, end


# --- plotly charts ------------------------------------------------------------

# Font families for chart texts, tried in this order; the first ones carry
# Korean glyphs on Linux, Windows and macOS.
FIG_FONT_FAMILY = (
    "NanumGothic, 'Nanum Gothic', 'Malgun Gothic', 'Apple SD Gothic Neo', "
    "'Noto Sans CJK KR', 'Noto Sans KR', sans-serif"
)
# Margins (pixels) for the sides that a figure leaves unset.
FIG_MARGIN = {"t": 60, "l": 25, "r": 25, "b": 25}


def _modify_fig_config(fig):
    """플롯리 챠트의 공통 모양 설정 (the common look of the package's plotly charts).

    Gives the texts and hover labels fonts that show Korean, a hover that lists
    every trace at the pointed x, and narrow margins. What the figure has set
    itself (a font family, a hover mode, a margin side) is kept.

    :param go.Figure fig: plotly figure, changed in place
    :return go.Figure: the same figure
    """
    layout = fig.layout
    if layout.font.family is None:
        fig.update_layout(font_family=FIG_FONT_FAMILY)
    if layout.hoverlabel.font.family is None:
        fig.update_layout(hoverlabel_font_family=FIG_FONT_FAMILY)
    if layout.hovermode is None:
        fig.update_layout(hovermode="x unified")
    unset = {side: size for side, size in FIG_MARGIN.items() if getattr(layout.margin, side) is None}
    if unset:
        fig.update_layout(margin=unset)
    return fig


__all__.append("_modify_fig_config")
