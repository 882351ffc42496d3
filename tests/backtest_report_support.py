"""Hand-made backtest result tables for the chart and statistics tests.

The stock table books five days from 10,000 won: a buy of 5 at 1,001 (one won
of slippage a share, fee 10), a partial sale of 2 at 1,099 (a gain of 188), a
fall to the trough on 2023-01-05 and a sale of the last 3 at 950 (a loss of
158), ending with a profit of 20.
"""

from __future__ import annotations

import numpy as np
import pandas as pd

COLUMNS = [
    "DATE", "SYMBOL", "PRICE", "ORDER", "QTY", "TRADE_PRICE", "POSITION", "AVG_PRICE", "FEE", "TRADE_TAX",
    "SLIPPAGE", "CASHFLOW", "CASH", "HIST_VALUE", "STOCK_VALUE", "TOTAL_VALUE", "REAL_PROFIT", "UNREAL_PROFIT",
    "PROFIT", "HIGHWATERMARK", "DRAWDOWN",
]

# fmt: off
STOCK_ROWS = [
    # DATE        SYMBOL   PRICE ORD QTY  TPRC POS AVG     FEE TAX SLIP CASHFLOW CASH  HIST  STOCK TOTAL  REAL  UNREAL PROFIT HWM   DD
    ("2023-01-02", "005930", 1000, 5,  5, 1001, 5, 1001.0, 10, 0, 5, -5015,  4985, 5005, 5000, 9985,  -10,   -5,  -15, 10000,   15),
    ("2023-01-03", "005930", 1200, 0,  0,    0, 5, 1001.0,  0, 0, 0,     0,  4985, 5005, 6000, 10985,   0,  995,  985, 10985,    0),
    ("2023-01-04", "005930", 1100, -2, -2, 1099, 3, 1001.0, 5, 3, 4,  2190,  7175, 3003, 3300, 10475, 188,  297,  475, 10985,  510),
    ("2023-01-05", "005930",  900, 0,  0,    0, 3, 1001.0,  0, 0, 0,     0,  7175, 3003, 2700, 9875,    0, -303, -125, 10985, 1110),
    ("2023-01-06", "005930",  950, -3, -3, 950, 0,    0.0,  3, 2, 0,  2845, 10020,    0,    0, 10020, -158,   0,   20, 10985,  965),
]
# fmt: on


def result_table(rows=STOCK_ROWS, **changes) -> pd.DataFrame:
    """A result table with the engine's dtypes; `changes` replace whole columns."""
    df = pd.DataFrame(list(rows), columns=COLUMNS)
    for name, values in changes.items():
        df[name] = values
    df["DATE"] = pd.to_datetime(df["DATE"])
    df["SYMBOL"] = df["SYMBOL"].astype("string")
    for name in COLUMNS[2:]:
        df[name] = df[name].astype(np.float64 if name == "AVG_PRICE" else np.int64)
    return df
