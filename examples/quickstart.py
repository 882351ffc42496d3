"""lumora quickstart: market data from a stand-in VARDE service, market-wide
aggregates, indicators, then a daily backtest with its statistics and chart.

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

    section("backtest from a strategy function: SMA 5 / SMA 20 crossings")
    # Signals from the indicators: buy 10 shares on a golden cross, sell the
    # whole holding on a dead cross.
    prices = lm.daily_stock("005930", "20220101", "20221231")
    signals = lm.cross(lm.sma(lm.sma(prices, 5), 20), "SMA_5", "SMA_20", "GOLDEN", "DEAD")
    signals = signals.set_index(signals["DATE"].dt.date)

    def strategy(symbol, date, df_result, df_position, logger):
        day = signals.loc[date]
        if day["GOLDEN"]:
            return 10
        if day["DEAD"] and len(df_position):
            return -int(df_position["QTY"].sum())
        return 0

    df_strategy = lm.backtest_stock_daily("005930", strategy, "20220101", "20221231", init_cash=10_000_000,
                                          loglevel=logging.WARNING, **costs)
    print(df_strategy.loc[df_strategy["QTY"] != 0, ["DATE", "PRICE", "ORDER", "QTY", "POSITION", "TOTAL_VALUE",
                                                    "PROFIT"]].tail())

    stats = lm.backtest_stats_stock_daily(df_result)
    fig = lm.backtest_plot_stock_daily(df_result)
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

        # ---- intraday data: order book, ticks and 1-minute bars of today
        section("order book of 005930 (quote_stock)")
        quote = lm.quote_stock("005930")
        print(quote[["ASK3", "ASK2", "ASK1", "BID1", "BID2", "BID3", "ASKQTY", "BIDQTY"]].to_string())

        section("last 5 trade ticks of 005930")
        ticks = lm.trade_stock("005930", 5)
        print(ticks[["SERIAL", "SESSION", "TIME", "PRICE", "VOLUME", "VOLUME_ACC", "TRADE_TYPE"]])

        section("today's 1-minute bars of 005930")
        bars = lm.intra_stock("005930")
        print(bars[["DATETIME", "OPEN", "HIGH", "LOW", "CLOSE", "VOLUME", "VOLUME_ACC"]].head())
        print(f"{len(bars)} one-minute bars")

        section("today's 1-minute bars of the securities market composite index (resampled)")
        index_bars = lm.intra_index("유가증권", "1")
        print(index_bars[["DATETIME", "OPEN", "HIGH", "LOW", "CLOSE", "VOLUME"]].head())
        print(f"{len(index_bars)} one-minute index bars, the first from index {index_bars.index[0]}")

        section("indicators on the daily frame")
        out = lm.sma(df, 20)
        out = lm.kama(out)
        out = lm.adx(out)
        out = lm.aroon(out)
        out = lm.psar(out, af0=0.02, af=0.02, max_af=0.2)
        added = [c for c in out.columns if c not in df.columns]
        print(out[["DATE", "CLOSE", *added[:8]]].tail())

        section("a volatility and a volume indicator")
        out = lm.bbands(df, std=2.0)
        out = lm.obv(out)
        print(out[["DATE", "CLOSE", "VOLUME", *out.columns[len(df.columns):]]].tail())

        section("momentum and a crossing signal: RSI, MACD, SMA 5 / SMA 20")
        out = lm.macd(lm.rsi(df))
        print(out[["DATE", "CLOSE", "RSI_14", "MACD_12_26_9", "MACDs_12_26_9"]].tail())
        out = lm.cross(lm.sma(lm.sma(df, 5), 20), "SMA_5", "SMA_20", "GOLDEN", "DEAD")
        crossings = out[out["GOLDEN"] | out["DEAD"]]
        for _, row in crossings.tail(4).iterrows():
            kind = "golden cross" if row["GOLDEN"] else "dead cross"
            print(f"{row['DATE']:%Y-%m-%d} {kind}: SMA_5 {row['SMA_5']:,.0f}, SMA_20 {row['SMA_20']:,.0f}")


        # --- market-wide aggregates of all stocks -----------------------------

        section("a month of short selling, all stocks of both markets")
        short = lm.sum_short_stocks("2024-01-02", "2024-01-31")
        short["SHORT_PCT"] = (short["SHORT_VOLUME"] / short["VOLUME"] * 100).round(2)
        print(short.sort_values("SHORT_PCT", ascending=False).head())
        print(f"{len(short)} stocks")

        section("a month of block trades on the securities market")
        block = lm.sum_block_stocks("2024-01-02", "2024-01-31", "유가증권")
        block["BLOCK"] = block[["PREHOUR_BLOCK", "REGULAR_BLOCK", "POSTHOUR_BLOCK"]].sum(axis=1)
        print(block[["SYMBOL", "START_DATE", "END_DATE", "REGULAR_SUM", "BLOCK"]]
              .sort_values("BLOCK", ascending=False).head())

        section("today's net buying by investor class, KOSDAQ")
        flows = lm.sum_investor_stocks(market="코스닥")
        print(flows[["SYMBOL", "VOLUME_NET_INS", "VOLUME_NET_IND", "VOLUME_NET_FOR", "VOLUME_NET_ETC"]].head())
        print(f"{len(flows)} stocks, {len(flows.columns)} columns")

        backtest(lm, args.chart)
    finally:
        svc.stop()


if __name__ == "__main__":
    main()
