"""lumora quickstart: market data from a stand-in VARDE service, a few indicators.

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

        print(call_api("/stock/m001/code_info").head())
    finally:
        svc.stop()


if __name__ == "__main__":
    main()
