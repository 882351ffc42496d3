"""Test support for the backtest: a hand-made daily price frame served in
place of daily_stock, and one event list that records warnings and log lines
in the order they happen."""

from __future__ import annotations

import logging

import numpy as np
import pandas as pd

from lumora.analysis.stock.backtest import dastrel

SYMBOL = "005930"

DAILY_COLUMNS = {
    "DATE": "datetime64[ns]", "SYMBOL": "string", "OPEN": np.int64, "HIGH": np.int64, "LOW": np.int64,
    "CLOSE": np.int64, "VOLUME": np.int64, "AMOUNT": np.int64, "CHG": np.int64, "CHG_PCT": np.float64,
    "CHG_TYPE": np.int64, "EX_EVENT": "string", "OPEN_NOTADJ": np.int64, "HIGH_NOTADJ": np.int64,
    "LOW_NOTADJ": np.int64, "CLOSE_NOTADJ": np.int64, "CHG_NOTADJ": np.int64, "CHG_PCT_NOTADJ": np.float64,
    "CHG_TYPE_NOTADJ": "string", "MARKETCAP": np.int64, "SHARES": np.int64,
}


def daily_frame(rows, symbol=SYMBOL):
    """The daily stock frame of (day, close[, chg_type[, close_notadj]]) rows."""
    records = []
    for row in rows:
        day, close, *rest = row
        chg_type = rest[0] if rest else 2
        notadj = rest[1] if len(rest) > 1 else close
        records.append({
            "DATE": pd.Timestamp(day), "SYMBOL": symbol, "OPEN": close, "HIGH": close, "LOW": close,
            "CLOSE": close, "VOLUME": 1000, "AMOUNT": close * 1000, "CHG": 0, "CHG_PCT": 0.0,
            "CHG_TYPE": chg_type, "EX_EVENT": "00", "OPEN_NOTADJ": notadj, "HIGH_NOTADJ": notadj,
            "LOW_NOTADJ": notadj, "CLOSE_NOTADJ": notadj, "CHG_NOTADJ": 0, "CHG_PCT_NOTADJ": 0.0,
            "CHG_TYPE_NOTADJ": str(chg_type), "MARKETCAP": close * 10, "SHARES": 10,
        })
    return pd.DataFrame(records, columns=list(DAILY_COLUMNS)).astype(DAILY_COLUMNS)


class Market:
    """Serves daily_frame(rows) like daily_stock: the rows from start to end
    inclusive, renumbered; ValueError("데이터 없음") for an empty span. Every
    call is recorded as (symbol, start, end)."""

    def __init__(self, rows):
        self.frame = daily_frame(rows)
        self.calls = []

    def __call__(self, symbol, start_date=None, end_date=None):
        self.calls.append((symbol, start_date, end_date))
        start, end = pd.Timestamp(start_date), pd.Timestamp(end_date)
        df = self.frame[(self.frame["DATE"] >= start) & (self.frame["DATE"] <= end)]
        if df.empty:
            raise ValueError("데이터 없음")
        return df.reset_index(drop=True)


class Events(logging.Handler):
    """Warnings and log lines of a backtest, in order: ("warn", category name,
    text), ("info", line), ("warning", line)."""

    def __init__(self):
        super().__init__(logging.DEBUG)
        self.items = []

    def emit(self, record):
        self.items.append((record.levelname.lower(), record.getMessage()))

    def warn(self, message, category):
        self.items.append(("warn", category.__name__, message))

    def of(self, kind):
        return [e for e in self.items if e[0] == kind]


def make_logger(name):
    """A fresh logger that writes nowhere but into its Events handler."""
    logger = logging.getLogger(name)
    for h in list(logger.handlers):
        logger.removeHandler(h)
    events = Events()
    logger.addHandler(events)
    logger.setLevel(logging.DEBUG)
    logger.propagate = False
    return logger, events


def result_row(**values):
    """A full result row with every amount 0 unless given."""
    row = {c: 0 for c, _ in dastrel.DF_RESULT_INFO}
    row["AVG_PRICE"] = 0.0
    row.update(values)
    return row
