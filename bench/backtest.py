"""Speed of the compiled daily backtest against its pure-Python/pandas twin
(bench/backtest_twin.py) and two backtest frameworks, backtesting.py and
backtrader, all making the same trades on the same closes.

One run over about ten years of daily prices (2,470 trading days) served from
memory: `daily_stock` is rebound on the compiled module and on the twin to a
stand-in that slices a frame held in memory. Two shapes of run:

- an order table with an order every fifth trading day (buy 10, then sell 10);
- a strategy function making the same orders on the same days.

backtesting.py and backtrader run one strategy with the same orders, filled at
the day's close (backtesting.py `trade_on_close`, backtrader cheat-on-close),
without fees, so the four contenders end with the same cash; the script checks
that before it times anything. Each contender is timed as the best of a few
repeats; the script prints seconds and ratios side by side. It is not a test.

    .venv/bin/pip install -r bench/requirements.txt && .venv/bin/python bench/backtest.py
"""

from __future__ import annotations

import logging
import sys
import time
import warnings
from pathlib import Path

import pandas as pd

ROOT = Path(__file__).resolve().parent.parent
sys.path.insert(0, str(ROOT / "tests"))
sys.path.insert(0, str(ROOT))
from backtest_frames import SYMBOL, MemoryDaily, stock_frame  # noqa: E402

import backtest_twin as twin  # noqa: E402
from lumora.analysis.stock.backtest import dastrel  # noqa: E402

import backtesting.backtesting  # noqa: E402
import backtrader as bt  # noqa: E402
from backtesting import Backtest, Strategy  # noqa: E402

# backtesting.py draws a progress bar on stderr while it runs; that is display, not booking.
backtesting.backtesting._tqdm = lambda seq, **_: seq

DAYS = 2_470
EVERY = 5
QTY = 10
INIT_CASH = 100_000_000
REPEAT = 3
TWIN_REPEAT = 2


def order_of_day(k: int) -> int:
    """The order on the k-th trading day (from 0): every fifth day from the
    fifth on (backtesting.py gives its strategy the days from the second),
    buy and sell in turn."""
    if k == 0 or k % EVERY:
        return 0
    return QTY if (k // EVERY) % 2 else -QTY


def quiet_logger() -> logging.Logger:
    logger = logging.getLogger("lumora-bench-backtest")
    logger.setLevel(logging.WARNING)
    logger.propagate = False
    if not logger.handlers:
        logger.addHandler(logging.NullHandler())
    return logger


# --------------------------------------------------------------------------- lumora and its twin


def order_table(frame: pd.DataFrame) -> pd.DataFrame:
    orders = [(day, order_of_day(k)) for k, day in enumerate(frame["DATE"]) if order_of_day(k)]
    table = pd.DataFrame(orders, columns=["DATE", "ORDER"])
    # the last day is an update day of its own; name it so the period is the whole frame
    if table["DATE"].iloc[-1] != frame["DATE"].iloc[-1]:
        table.loc[len(table)] = [frame["DATE"].iloc[-1], 0]
    return table


def lumora_table_run(module, frame, orders, logger):
    return module.backtest_stock_daily(SYMBOL, orders, init_cash=INIT_CASH, logger=logger)


def lumora_strategy_run(module, frame, orders, logger):
    by_day = {d.date(): o for d, o in zip(orders["DATE"], orders["ORDER"])}

    def trade_func(symbol, date, df_result, df_position, logger):
        return int(by_day.get(date, 0))

    first, last = frame["DATE"].iloc[0], frame["DATE"].iloc[-1]
    return module.backtest_stock_daily(SYMBOL, trade_func, first.strftime("%Y%m%d"), last.strftime("%Y%m%d"),
                                       init_cash=INIT_CASH, logger=logger)


# --------------------------------------------------------------------------- the frameworks


def framework_prices(frame: pd.DataFrame) -> pd.DataFrame:
    close = frame["CLOSE"].to_numpy(dtype=float)
    return pd.DataFrame({"Open": close, "High": close, "Low": close, "Close": close,
                         "Volume": frame["VOLUME"].to_numpy(dtype=float)}, index=pd.DatetimeIndex(frame["DATE"]))


class EveryFifthDay(Strategy):
    def init(self):
        pass

    def next(self):
        order = order_of_day(len(self.data) - 1)
        if order > 0:
            self.buy(size=order)
        elif order < 0:
            self.sell(size=-order)


def backtesting_run(prices):
    test = Backtest(prices, EveryFifthDay, cash=INIT_CASH, commission=0.0, trade_on_close=True,
                    finalize_trades=False)
    stats = test.run()
    return stats


class EveryFifthDayBT(bt.Strategy):
    def next(self):
        order = order_of_day(len(self) - 1)
        if order > 0:
            self.buy(size=order)
        elif order < 0:
            self.sell(size=-order)


def backtrader_run(prices):
    cerebro = bt.Cerebro(stdstats=False)
    cerebro.adddata(bt.feeds.PandasData(dataname=prices))
    cerebro.addstrategy(EveryFifthDayBT)
    cerebro.broker.setcash(INIT_CASH)
    cerebro.broker.set_coc(True)
    cerebro.run()
    return cerebro.broker


# --------------------------------------------------------------------------- timing


def best(fn, repeat):
    times = []
    for _ in range(repeat):
        t0 = time.perf_counter()
        fn()
        times.append(time.perf_counter() - t0)
    return min(times)


def main():
    warnings.simplefilter("ignore")
    frame = stock_frame(DAYS, seed=2024, p0=50_000, limit_share=0.0, holidays=0, start="2014-01-02")
    daily = MemoryDaily(frame)
    for module in (dastrel, twin):
        module.daily_stock = daily
        module._get_stock_symbols = lambda: {SYMBOL}
    logger = quiet_logger()
    orders = order_table(frame)
    prices = framework_prices(frame)

    # The same trades on the same closes: every contender ends with the same cash.
    result = lumora_table_run(dastrel, frame, orders, logger)
    cash = int(result["CASH"].iloc[-1])
    trades = int((result["QTY"] != 0).sum())
    assert int(lumora_strategy_run(dastrel, frame, orders, logger)["CASH"].iloc[-1]) == cash
    part = twin.backtest_stock_daily(SYMBOL, orders.iloc[:40], init_cash=INIT_CASH, logger=logger)
    assert part["CASH"].iloc[-1] == result["CASH"].iloc[len(part) - 1]
    value = int(result["TOTAL_VALUE"].iloc[-1])
    assert round(backtesting_run(prices)["Equity Final [$]"]) == value
    broker = backtrader_run(prices)
    assert (round(broker.getcash()), round(broker.getvalue())) == (cash, value)

    print(f"{DAYS:,} trading days from memory, {trades} trades (an order every {EVERY}th day), "
          f"best of {REPEAT} repeats ({TWIN_REPEAT} for the twin)")
    t = {
        "table": best(lambda: lumora_table_run(dastrel, frame, orders, logger), REPEAT),
        "strategy": best(lambda: lumora_strategy_run(dastrel, frame, orders, logger), REPEAT),
        "twin table": best(lambda: lumora_table_run(twin, frame, orders, logger), TWIN_REPEAT),
        "twin strategy": best(lambda: lumora_strategy_run(twin, frame, orders, logger), TWIN_REPEAT),
        "backtesting.py": best(lambda: backtesting_run(prices), REPEAT),
        "backtrader": best(lambda: backtrader_run(prices), REPEAT),
    }
    print(f"{'contender':<34}{'seconds':>10}")
    for name, label in (("table", "lumora, order table"), ("strategy", "lumora, strategy function"),
                        ("twin table", "twin, order table"), ("twin strategy", "twin, strategy function"),
                        ("backtesting.py", "backtesting.py"), ("backtrader", "backtrader")):
        print(f"{label:<34}{t[name]:>10.3f}")
    print()
    print(f"{'ratio (other / lumora)':<34}{'order table':>12}{'strategy':>12}{'target':>16}")
    rows = (
        ("twin", t["twin table"], t["twin strategy"], ">=10 / >=3"),
        ("backtrader", t["backtrader"], t["backtrader"], ">1 (table)"),
        ("backtesting.py", t["backtesting.py"], t["backtesting.py"], "(the mark)"),
    )
    for name, table_time, strategy_time, target in rows:
        print(f"{name:<34}{table_time / t['table']:>12.2f}{strategy_time / t['strategy']:>12.2f}{target:>16}")


if __name__ == "__main__":
    main()
