"""What users reach from the package itself, and the quickstart example."""

import pathlib
import subprocess
import sys

import lumora as lm
import lumora.analysis.stock.ta as ta
import lumora.data as data

ROOT = pathlib.Path(__file__).resolve().parents[1]


def test_public_functions_are_reexported():
    for name in [*data.__all__, *ta.__all__]:
        assert getattr(lm, name) is getattr(data if name in data.__all__ else ta, name)
    assert {"daily_stock", "symbol_search_stock", "get_stock_market"} <= set(data.__all__)
    assert {"kama", "sma", "adx", "psar", "vhf"} <= set(ta.__all__) and len(ta.__all__) == 28 + 26 + 22
    namespace = {}
    exec("from lumora.analysis.stock.ta import *", namespace)
    assert namespace["adx"] is lm.adx


def test_quickstart_runs():
    out = subprocess.run([sys.executable, str(ROOT / "examples" / "quickstart.py")],
                         capture_output=True, text=True, timeout=300)
    assert out.returncode == 0, out.stderr
    assert "trading days, 21 columns" in out.stdout and "KAMA_10_2_30" in out.stdout
    assert "BBP_5_2.0" in out.stdout and "OBV" in out.stdout
    assert "RSI_14" in out.stdout and "MACD_12_26_9" in out.stdout and "golden cross" in out.stdout
