"""Shared test material for the indicator modules: a realistic daily price
frame and a recording double around the real pandas_ta."""

import numpy as np
import pandas as pd
import pandas_ta


def price_frame(n: int = 300, seed: int = 0) -> pd.DataFrame:
    """A daily stock frame with the columns the indicators read by default
    (OPEN, HIGH, LOW, CLOSE, VOLUME) plus DATE and SYMBOL, on the tick grid."""
    rng = np.random.default_rng(seed)
    close = np.round(50_000 * np.exp(np.cumsum(rng.normal(0, 0.015, n))), -2)
    open_ = np.round(close * (1 + rng.normal(0, 0.005, n)), -2)
    high = np.maximum(open_, close) + 100 * rng.integers(0, 10, n)
    low = np.minimum(open_, close) - 100 * rng.integers(0, 10, n)
    return pd.DataFrame({
        "DATE": pd.bdate_range("2022-01-03", periods=n),
        "SYMBOL": pd.array(["005930"] * n, dtype="string"),
        "OPEN": open_.astype(np.int64),
        "HIGH": high.astype(np.int64),
        "LOW": low.astype(np.int64),
        "CLOSE": close.astype(np.int64),
        "VOLUME": rng.integers(100_000, 5_000_000, n).astype(np.int64),
    })


class RecordingTA:
    """Stands in for the module global `ta`: forwards every call to the real
    pandas_ta and records (function name, positional args, keyword args)."""

    def __init__(self):
        self.calls = []

    def __getattr__(self, name):
        real = getattr(pandas_ta, name)

        def record(*args, **kwargs):
            self.calls.append((name, args, kwargs))
            return real(*args, **kwargs)

        return record
