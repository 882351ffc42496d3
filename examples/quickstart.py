"""lumora quickstart: market data from a stand-in VARDE service, indicators and
market-wide aggregates.

Starts the stand-in data service on loopback, points lumora at it through the
configuration (LUMORA_API_URL and set_api), and prints what a user would see.

    .venv/bin/python examples/quickstart.py
"""

import os
import pathlib
import secrets
import sys

import pandas as pd

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1]))  # the repo's service/ package

from service.varde import VardeService  # noqa: E402


def section(title):
    print(f"\n=== {title}")


def main():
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
    finally:
        svc.stop()


if __name__ == "__main__":
    main()
