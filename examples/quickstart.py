"""lumora quickstart: market data from a stand-in VARDE service, indicators,
then a daily backtest with its statistics and chart.

Starts the stand-in data service on loopback, points lumora at it through the
configuration (LUMORA_API_URL and set_api), and prints what a user would see.
The backtest chart is written as an HTML file that works offline (plotly's
script included), by default into the system's temporary folder.

    .venv/bin/python examples/quickstart.py [--chart PATH]
"""

import argparse
import logging
import os
import pathlib
import secrets
import sys
import tempfile

import pandas as pd

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1]))  # the repo's service/ package

from service.varde import VardeService  # noqa: E402


def section(title):
    print(f"\n=== {title}")


def parse_args():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--chart", metavar="PATH",
                        default=os.path.join(tempfile.gettempdir(), "lumora_backtest_chart.html"),
                        help="where to write the backtest chart (HTML); default: %(default)s")
    return parser.parse_args()


def backtest(lm, chart_path):
    costs = dict(broker_fee_percent=0.015, exchange_fee_percent=0.0036, trade_tax_percent=0.2)

    section("backtest from an order table: 005930, 2022, sold out on the last day")
    orders = pd.DataFrame({
        "DATE": ["20220103", "20220302", "20220503", "20220801", "20221101"],
        "ORDER": [20, 10, -15, 10, -5],
    })
    df_result, df_position = lm.backtest_stock_daily(
        "005930", orders, "20220103", "20221230", init_cash=10_000_000, close_on_end=True,
        return_position=True, loglevel=logging.WARNING, **costs)
    print(df_result.loc[df_result["QTY"] != 0, ["DATE", "PRICE", "ORDER", "QTY", "POSITION", "FEE",
                                                "TRADE_TAX", "CASH", "REAL_PROFIT", "PROFIT"]])
    print(f"{len(df_result)} trading days booked, {len(df_position)} buy parcels left")

    section("backtest from a strategy function: buy on Mondays, sell on Fridays")

    def strategy(symbol, date, df_result, df_position, logger):
        if date.weekday() == 0:
            return 2
        if date.weekday() == 4 and len(df_position):
            return -int(df_position["QTY"].sum())
        return 0

    df_strategy = lm.backtest_stock_daily("005930", strategy, "20220101", "20221231", init_cash=10_000_000,
                                          loglevel=logging.WARNING, **costs)
    print(df_strategy[["DATE", "PRICE", "ORDER", "QTY", "POSITION", "TOTAL_VALUE", "PROFIT"]].tail())

    try:
        stats = lm.backtest_stats_stock_daily(df_result)
        fig = lm.backtest_plot_stock_daily(df_result)
    except NotImplementedError:  # a build without the report functions
        print("\n(statistics and chart are not part of this build)")
        return
    section("statistics of the order-table backtest")
    print(stats.to_string())
    fig.write_html(chart_path, include_plotlyjs=True)
    print(f"\nchart written to {chart_path}")


def main():
    args = parse_args()
    # A throwaway credential pair shared by the stand-in and the client.
    cust_id, auth_key = "quickstart", secrets.token_hex(16)
    svc = VardeService(cust_id=cust_id, auth_key=auth_key, seed=7).start()
    try:
        os.environ["LUMORA_API_URL"] = svc.url  # read once, when lumora loads
        import lumora as lm
        from lumora.api import set_api

        set_api(cust_id, auth_key)
        pd.set_option("display.width", 160)
        pd.set_option("display.max_columns", 12)

        section("raw service answer: KOSPI listing (call_api)")
        from lumora.data import call_api

        print(call_api("/stock/m001/code_info").head(3))

        section("symbol search: names containing 반도체")
        print(lm.symbol_search_stock("반도체")[["SYMBOL", "NAME", "MARKET"]])

        section("market of a symbol")
        for symbol in ("005930", lm.symbol_kosdaq_stock()["SYMBOL"].iloc[0]):
            print(symbol, lm.get_stock_market(symbol))

        section("a year of daily history: 005930, 2022")
        df = lm.daily_stock("005930", "20220101", "20221231")
        print(df[["DATE", "SYMBOL", "OPEN", "HIGH", "LOW", "CLOSE", "VOLUME", "CHG_PCT"]].tail())
        print(f"{len(df)} trading days, {len(df.columns)} columns")

        section("indicators on the daily frame")
        out = lm.sma(df, 20)
        out = lm.kama(out)
        out = lm.adx(out)
        out = lm.aroon(out)
        out = lm.psar(out, af0=0.02, af=0.02, max_af=0.2)
        added = [c for c in out.columns if c not in df.columns]
        print(out[["DATE", "CLOSE", *added[:8]]].tail())

        backtest(lm, args.chart)
    finally:
        svc.stop()


if __name__ == "__main__":
    main()
