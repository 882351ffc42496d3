"""Material for the backtest agreement tests and bench: a random daily stock
frame (the 21 columns and dtypes of `daily_stock`, with price-limit days and
an optional split) and a stand-in `daily_stock` that serves it from memory."""

from __future__ import annotations

import numpy as np
import pandas as pd

from lumora._utils import _date2dt
from service.varde.pricing import price_limits, tick_round

SYMBOL = "000001"

# Column order and dtypes of the daily stock frame.
DAILY_COLUMNS = {
    "DATE": "datetime64[ns]", "SYMBOL": "string", "OPEN": "int64", "HIGH": "int64", "LOW": "int64",
    "CLOSE": "int64", "VOLUME": "int64", "AMOUNT": "int64", "CHG": "int64", "CHG_PCT": "float64",
    "CHG_TYPE": "int64", "EX_EVENT": "string", "OPEN_NOTADJ": "int64", "HIGH_NOTADJ": "int64",
    "LOW_NOTADJ": "int64", "CLOSE_NOTADJ": "int64", "CHG_NOTADJ": "int64", "CHG_PCT_NOTADJ": "float64",
    "CHG_TYPE_NOTADJ": "string", "MARKETCAP": "int64", "SHARES": "int64",
}


def _types(changes: np.ndarray, limit: np.ndarray) -> np.ndarray:
    """Change type per day: 1/6 upper limit, 4/8 lower limit, else 2 rise, 3 flat, 5 fall."""
    kind = np.where(changes > 0, 2, np.where(changes < 0, 5, 3))
    return np.where(limit != 0, limit, kind)


def stock_frame(n: int = 60, seed: int = 0, start: str = "2023-01-02", p0: int | None = None,
                split: tuple[int, int] | None = None, limit_share: float = 0.1,
                holidays: int = 3, symbol: str = SYMBOL) -> pd.DataFrame:
    """`n` trading days from `start` on weekdays, `holidays` weekdays among them
    left out; about `limit_share` of the days close at the upper or lower limit
    (CHG_TYPE 1 or 6, 4 or 8). With `split` = (day index, ratio) the actual
    closes fall by the ratio on that day and the adjusted closes before it are
    the actual ones divided by the ratio."""
    rng = np.random.default_rng(seed)
    days = pd.bdate_range(start, periods=n + holidays)
    if holidays:
        gone = rng.choice(np.arange(1, len(days) - 1), size=holidays, replace=False)
        days = days.delete(gone)
    p = int(p0 if p0 is not None else tick_round(float(np.exp(rng.uniform(np.log(1_500), np.log(250_000))))))
    split_at, ratio = split if split is not None else (-1, 1)

    actual, bases, limit = [], [], np.zeros(n, dtype=np.int64)
    for i in range(n):
        base = tick_round(p / ratio) if i == split_at else p
        lower, upper = price_limits(base)
        u = rng.random()
        if u < limit_share / 2:
            close, limit[i] = upper, rng.choice([1, 6])
        elif u < limit_share:
            close, limit[i] = lower, rng.choice([4, 8])
        else:
            close = min(max(tick_round(base * (1 + rng.normal(0.0005, 0.03))), lower), upper)
        actual.append(close)
        bases.append(base)
        p = close
    actual = np.array(actual, dtype=np.int64)
    factor = np.where(np.arange(n) < split_at, ratio, 1)
    adjusted = np.floor(actual / factor + 0.5).astype(np.int64)

    chg_na = actual - np.array(bases, dtype=np.int64)
    prev_adj = np.concatenate([[int(np.floor(bases[0] / factor[0] + 0.5))], adjusted[:-1]])
    chg = adjusted - prev_adj
    shares = np.where(np.arange(n) < split_at, 10_000_000, 10_000_000 * ratio).astype(np.int64)
    volume = rng.integers(10_000, 1_000_000, n).astype(np.int64)

    def spread(close, lo, hi):
        return (close * (1 + rng.uniform(lo, hi, n))).astype(np.int64)

    frame = pd.DataFrame({
        "DATE": days,
        "SYMBOL": [symbol] * n,
        "OPEN": spread(adjusted, -0.01, 0.01),
        "HIGH": spread(adjusted, 0.0, 0.02),
        "LOW": spread(adjusted, -0.02, 0.0),
        "CLOSE": adjusted,
        "VOLUME": volume,
        "AMOUNT": volume * actual,
        "CHG": chg,
        "CHG_PCT": np.round(chg / prev_adj * 100, 2),
        "CHG_TYPE": _types(chg, limit),
        "EX_EVENT": np.where(np.arange(n) == split_at, "99", "00"),
        "OPEN_NOTADJ": spread(actual, -0.01, 0.01),
        "HIGH_NOTADJ": spread(actual, 0.0, 0.02),
        "LOW_NOTADJ": spread(actual, -0.02, 0.0),
        "CLOSE_NOTADJ": actual,
        "CHG_NOTADJ": chg_na,
        "CHG_PCT_NOTADJ": np.round(chg_na / np.array(bases) * 100, 2),
        "CHG_TYPE_NOTADJ": _types(chg_na, limit).astype(str),
        "MARKETCAP": actual * shares,
        "SHARES": shares,
    })
    return frame.astype(DAILY_COLUMNS)


class MemoryDaily:
    """Stands in for `daily_stock`: the rows of the held frames from the start
    to the end day (both included, as `daily_stock` converts them), renumbered
    from 0; the no-data error for an empty span. `calls` records each request."""

    def __init__(self, *frames: pd.DataFrame):
        self.frames = {str(f["SYMBOL"].iloc[0]): f for f in frames}
        self.dates = {symbol: f["DATE"].to_numpy() for symbol, f in self.frames.items()}
        self.calls = []

    def __call__(self, symbol, start_date=None, end_date=None):
        self.calls.append((symbol, start_date, end_date))
        if symbol not in self.frames:
            raise ValueError(f"존재하지 않는 종목코드: {symbol}")
        dates = self.dates[symbol]
        lo = dates.searchsorted(np.datetime64(_date2dt(start_date), "ns"), "left")
        hi = dates.searchsorted(np.datetime64(_date2dt(end_date), "ns"), "right")
        if lo >= hi:
            raise ValueError("데이터 없음")
        rows = self.frames[symbol].iloc[lo:hi]
        rows.index = pd.RangeIndex(hi - lo)
        return rows
