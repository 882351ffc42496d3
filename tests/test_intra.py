"""Intraday data of stocks and sector indices against the stand-in VARDE
service: order books, trade ticks, 10-second and 1-minute bars."""

import datetime as dt
import inspect
import typing
import unicodedata
from random import Random
from types import SimpleNamespace

import numpy as np
import pandas as pd
import pytest

import lumora as lm
from lumora._utils import _date2dt
from lumora.data._core_ import call_api
from lumora.data.stock import intra, symbol
from service.varde.pricing import on_grid

KOSPI, KOSDAQ = "유가증권", "코스닥"
LITERAL = "Literal['10S', '1M']"
PUBLIC = ["intra_stock", "quote_stock", "trade_stock", "intra_index", "intra_kospi_index", "intra_kosdaq_index",
          "trade_index"]
FUNCTIONS = ["_quote_stock", "quote_stock", "_trade_stock", "trade_stock", "_intra_stock_10s", "_intra_stock_1m",
             "intra_stock", "_intra_index", "intra_kospi_index", "intra_kosdaq_index", "intra_index", "trade_index"]


def layout(names, strings=("SYMBOL",), floats=(), special=None):
    """Expected dtypes by column: the named text and float columns, the given
    special ones, every other column int64."""
    special = special or {}

    def dtype(n):
        return special.get(n) or ("string" if n in strings else "float64" if n in floats else "int64")
    return {n: dtype(n) for n in names.split()}


TIMES = {"DATETIME": "datetime64[ns]", "DATE": "datetime64[ns]", "TIME": "object"}
BAR_NAMES = "DATETIME DATE TIME SYMBOL OPEN HIGH LOW CLOSE VOLUME AMOUNT VOLUME_ACC AMOUNT_ACC CHG CHG_PCT CHG_TYPE"
STOCK_BAR = layout(BAR_NAMES, floats=("CHG_PCT",), special=TIMES)
INDEX_BAR = layout(BAR_NAMES, floats=("OPEN", "HIGH", "LOW", "CLOSE", "CHG", "CHG_PCT"), special=TIMES)
# 1-minute index bars when some minute has no 10-second bar
INDEX_BAR_GAPS = {**INDEX_BAR, "VOLUME_ACC": "float64", "AMOUNT_ACC": "float64", "CHG_TYPE": "float64"}
STOCK_TICK = layout("SYMBOL SERIAL SESSION TIME PRICE CHG CHG_PCT CHG_TYPE VOLUME VOLUME_ACC AMOUNT_ACC TRADE_TYPE "
                    "ASK BID ASKQTY BIDQTY MARKETCAP", floats=("CHG_PCT",))
INDEX_TICK = layout("SYMBOL SESSION TIME PRICE CHG CHG_PCT CHG_TYPE VOLUME AMOUNT VOLUME_ACC AMOUNT_ACC MARKETCAP",
                    floats=("PRICE", "CHG", "CHG_PCT"))
QUOTE = ["ISIN", "SYMBOL", *[f"{side}{n}" for n in range(1, 11) for side in ("ASK", "BID", "ASKQTY", "BIDQTY")],
         "ASKQTY", "BIDQTY", "ASKQTY_CHG", "BIDQTY_CHG"]

INTERVAL_ERROR = 'interval 인수는 "10S", "1M" 두 가지만 가능.'
URL_ERROR = "url은 API 주소 아래의 경로여야 함..."


def market_error(market):
    return f'market="{market}" : market 인수는 "유가증권" 또는 "코스닥"이어야 합니다.'


def type_error(name, expected, got):
    return f"Argument '{name}' has incorrect type (expected {expected}, got {got})"


def assert_frame(df, columns, index_from=0):
    assert list(df.columns) == list(columns)
    assert {c: str(t) for c, t in df.dtypes.items()} == columns
    assert list(df.index) == list(range(index_from, index_from + len(df)))


def at(clock, day=None):
    """The Timestamp of a "HH:MM:SS" clock time on `day` (today when None)."""
    return pd.Timestamp(f"{day or dt.date.today()} {clock}")


def today_text():
    return dt.date.today().strftime("%Y%m%d")


def a_kosdaq_stock(service):
    return service.universe.stocks[KOSDAQ][0].symbol


# ---------------------------------------------------------------- the module

def test_module_attributes():
    assert intra.__doc__ == "lumora.data.stock.intra 모듈은 주식 및 지수의 종목별 일중(intraday) 정보를 제공합니다.\n\n"
    assert intra.__module_order__ == 4 and type(intra.__module_order__) is int
    assert intra.__all__ == PUBLIC
    names = [k for k in vars(intra) if not k.startswith("__")]
    assert names == ["dt", "Literal", "np", "pd", "DATE_IN", "_date2dt", "call_api", "get_stock_market", *FUNCTIONS]
    assert (intra.dt, intra.Literal, intra._date2dt) == (dt, typing.Literal, _date2dt)
    assert intra.get_stock_market is symbol.get_stock_market and intra.call_api is call_api
    namespace = {}
    exec("from lumora.data.stock.intra import *", namespace)
    assert sorted(set(namespace) - {"__builtins__"}) == sorted(PUBLIC)
    for name in PUBLIC:
        assert getattr(lm, name) is getattr(intra, name)


@pytest.mark.parametrize("name, params, returns, defaults", [
    ("_quote_stock", {"url": "str", "symbol": "str"}, "pd.Series", None),
    ("quote_stock", {"symbol": "str"}, "pd.Series", None),
    ("_trade_stock", {"url": "str", "symbol": "str", "count": "int", "order": "str"}, "pd.DataFrame", None),
    ("trade_stock", {"symbol": "str", "count": "int", "loc": "str"}, "pd.DataFrame", ("last",)),
    ("_intra_stock_10s", {"url": "str", "symbol": "str"}, "pd.DataFrame", None),
    ("_intra_stock_1m", {"url": "str", "symbol": "str", "date": "DATE_IN"}, "pd.DataFrame", None),
    ("intra_stock", {"symbol": "str", "date": "DATE_IN", "interval": LITERAL}, "pd.DataFrame", (None, "1M")),
    ("_intra_index", {"url": "str", "symbol": "str", "interval": LITERAL}, "pd.DataFrame", ("1M",)),
    ("intra_kospi_index", {"symbol": "str", "interval": LITERAL}, "pd.DataFrame", ("1M",)),
    ("intra_kosdaq_index", {"symbol": "str", "interval": LITERAL}, "pd.DataFrame", ("1M",)),
    ("intra_index", {"market": "str", "symbol": "str", "interval": LITERAL}, "pd.DataFrame", ("1M",)),
    ("trade_index", {"market": "str", "symbol": "str"}, "pd.DataFrame", None),
])
def test_signatures(name, params, returns, defaults):
    fn = getattr(intra, name)
    assert fn.__annotations__ == {**params, "return": returns}
    sig = inspect.signature(fn)
    assert list(sig.parameters) == list(params)
    assert all(p.kind is p.POSITIONAL_OR_KEYWORD for p in sig.parameters.values())
    assert fn.__defaults__ == defaults
    assert (fn.__module__, fn.__qualname__) == ("lumora.data.stock.intra", name)


# ---------------------------------------------------------------- docstrings

def width(text):
    return sum(2 if unicodedata.east_asian_width(ch) in "WF" else 1 for ch in text)


def tables(doc):
    """The markdown tables of a docstring, as lists of lines."""
    found, current = [], []
    for line in doc.split("\n") + [""]:
        if line.strip().startswith("|"):
            current.append(line)
        elif current:
            found.append(current)
            current = []
    return found


@pytest.mark.parametrize("name", PUBLIC)
def test_docstring_tables_stand_in_fixed_columns(name):
    for table in tables(getattr(intra, name).__doc__):
        indent = {len(line) - len(line.lstrip()) for line in table}
        assert len(indent) == 1 and indent <= {6, 8}
        assert len({width(line) for line in table}) == 1, table


@pytest.mark.parametrize("name, columns", [
    ("intra_stock", STOCK_BAR), ("intra_index", INDEX_BAR), ("intra_kospi_index", INDEX_BAR),
    ("intra_kosdaq_index", INDEX_BAR), ("trade_stock", STOCK_TICK), ("trade_index", INDEX_TICK),
    ("quote_stock", dict.fromkeys(QUOTE)),
])
def test_docstring_result_table_lists_the_frame_columns(name, columns):
    result = tables(getattr(intra, name).__doc__)[0]
    listed = [line.split("|")[1].strip() for line in result[2:]]
    expected = list(columns)
    if "DATETIME" in expected:  # the docstring lists DATE first
        expected[0], expected[1] = expected[1], expected[0]
    if name == "trade_index":  # no row for AMOUNT
        expected.remove("AMOUNT")
    assert listed == expected


@pytest.mark.parametrize("name, pieces", [
    ("intra_stock", [
        "주식 종목의 당일 일중(intraday) 시장정보를 반환하는 함수\n\n    <주의> 일중 시장정보의 경우 거래소 상황에 따라 "
        "원 데이터 자체가 일부 누락될 수 있습니다.\n\n    - API URL\n        - `/stock/m001/intra_info`\n",
        '    :param Literal["10S", "1M"] interval: 시간간격.\n       "10S"이면 10초 간격, "1M"이면 1분 간격. '
        '디폴트 "1M"\n       10초는 당일만 가능\n    :return pd.DataFrame: 주식 일중 시장정보\n       컬럼은 아래의 표 참조\n\n',
        "      | 필드명                | 의미                     | 타입     |\n"
        "      |:----------------------|:-------------------------|:---------|\n"
        "      | DATE                  | 날짜                     | datetime |\n",
        "      | TIME                  | 시간                     | time     |\n",
        "      | CHG_TYPE              | 전일종가대비 등락구분    | int64    |\n\n      - CHG_TYPE 등락구분 값의 의미\n\n"
        "        | 값 | 의미      |\n        | -- | --------- |\n        | 1  | 상한      |\n",
        '        | 9  | 기세하락  |\n\n    ##### 예제 코드\n\n    >>> import lumora as lm\n    >>> lm.intra_stock("005930")\n'
        '    >>> lm.intra_stock("005930", interval="10S")\n    >>> lm.intra_stock("005930", "2023-01-02")\n\n    ',
    ]),
    ("intra_kospi_index", [
        "거래소 업종 지수의 당일 일중(intraday) 시장정보를 반환하는 함수\n\n    - API URL\n        - `/stock/m002/intra_info`\n\n"
        "    <주의>",
        "    :param str symbol: 거래소 업종의 코드\n",
        "      | OPEN                  | 시가                     | float64  |\n",
        '>>> lm.intra_kospi_index("1")\n    >>> lm.intra_kospi_index("1", "10S")\n    ',
    ]),
    ("intra_index", [
        '    :param str market: 업종/지수의 시장 구문 문자열 ("유가증권" 또는 "코스닥")\n    :param str symbol: 업종의 코드\n',
        "        - `/stock/m002/intra_info`\n        - `/stock/m004/intra_info`\n",
        '>>> lm.intra_index("유가증권", "1", "10S")\n\n    ',
    ]),
    ("trade_stock", [
        '    :param str loc: 데이터 위치를 나타내는 문자열.\n        loc="open"면 장시작부터 count 개수만큼\n',
        "    :return pd.Series: 주식 종목의 체결 틱데이터 정보\n       컬럼은 아래의 표 참조\n",
        "      | VOLUME_ACC      | 누적거래량 (동시호가시에는 예상) | np.int64   |\n",
        "        | -- | --------------------  |\n        | 0  | 장전                  |\n"
        "        | 1  | 동시호가(예상체결가)  |\n",
        "        | 값         | 의미        |\n        | ---------  | ----------- |\n        | 8300000 ~  | 장중        |\n",
        "        | --  | --------- |\n        |  1  | B         |\n",
        "        | 10  | 바스켓    |\n",
        '        | 9  | 기세하락  |\n\n\n    ##### 예제 코드\n\n    >>> import lumora as lm\n'
        '    >>> lm.trade_stock("005930", 10)\n    >>> lm.trade_stock("005930", 10, "open")\n\n    ',
    ]),
    ("trade_index", [
        "틱데이터를 반환하는 함수\n\n    주기는 지수에 따라 1초, 2초, 또는 10초로 다름\n\n    - API URL\n",
        "        | ---------- | ----------- |\n        | 8400000 ~  | 장중        |\n",
        "      | PRICE           | 체결가                           | np.float64 |\n",
        "      | VOLUME          | 거래량 (동시호가시에는 예상)     | np.int64   |\n"
        "      | VOLUME_ACC      | 누적거래량 (동시호가시에는 예상) | np.int64   |\n",
        "        | 9  | 기세하락  |\n\n    ",
    ]),
    ("quote_stock", [
        "주식 종목의 호가 정보를 반환하는 함수\n\n    - API URL\n        - `/stock/m001/hoga_info`\n"
        "        - `/stock/m003/hoga_info`\n\n    :param str symbol: 주식 종목의 단축 종목코드\n"
        "    :return pd.Series: 주식 종목의 호가 정보\n       컬럼은 아래의 표 참조\n",
        "| ISIN            | 종목코드                         | str        |",
        "| BIDQTY_CHG      | 매수10단계호가잔량합직전대비     | np.int64   |",
        '##### 예제 코드\n\n    >>> import lumora as lm\n    >>> lm.quote_stock("005930")\n\n    ',
    ]),
])
def test_docstring_texts(name, pieces):
    doc = getattr(intra, name).__doc__
    for piece in pieces:
        assert piece in doc
    assert doc.endswith(pieces[-1])
    assert ("##### 예제 코드" in doc) == (name != "trade_index")


@pytest.mark.parametrize("name, lines", [
    ("_quote_stock", ["주식 종목의 호가 정보 출력", "", "    :param str url: 소속시장에 따른 API 호출 URL",
                      "    :param str symbol: quote_stock() 참조", "    :return pd.Series: quote_stock() 참조"]),
    ("_trade_stock", ["예상 체결가를 포함한 주식 종목의 체결 틱데이터 정보 출력", "",
                      "    :param str url: 소속시장에 따른 API 호출 URL", "    :param str symbol: trade_stock() 참조",
                      "    :param str count: trade_stock() 참조", "    :param str order: trade_stock() 참조",
                      "    :return pd.Series: trade_stock() 참조"]),
    ("_intra_stock_10s", ["주식 종목의 당일 일중(intraday) 10초 시장정보 출력", "",
                          "    :param str url: 소속시장에 따른 API 호출 URL", "    :param str symbol: intra_stock() 참조",
                          "    :return pd.DataFrame: intra_stock() 참조"]),
    ("_intra_stock_1m", ["주식 종목의 과거 일중(intraday) 1분 시장정보 출력", "",
                         "    :param str url: 소속시장에 따른 API 호출 URL", "    :param str symbol: intra_stock() 참조",
                         "    :param DATE_IN date: 날짜 정보", "    :return pd.DataFrame: intra_stock() 참조"]),
    ("_intra_index", ["업종 지수의 당일 일중(intraday) 시장정보를 반환하는 함수", "",
                      "    :param str url: 시장에 따른 API 호출 URL", "    :param str symbol: intra_index() 참조",
                      '    :param Literal["10S", "1M"] interval: 시간간격.',
                      '       "10S"이면 10초 간격, "1M"이면 1분 간격. 디폴트 "1M"',
                      "    :return pd.DataFrame: intra_index() 참조"]),
])
def test_private_docstrings(name, lines):
    assert getattr(intra, name).__doc__ == "\n".join(lines) + "\n    "


# ---------------------------------------------------------------- order book

@pytest.mark.parametrize("market, path", [(KOSPI, "/stock/m001/hoga_info"), (KOSDAQ, "/stock/m003/hoga_info")])
def test_quote_stock_is_a_series(listed, market, path):
    sym = "005930" if market == KOSPI else a_kosdaq_stock(listed)
    quote = lm.quote_stock(sym)
    [request] = listed.requests
    assert request.path == path and request.fields[2:] == [("jcode", sym)]
    assert isinstance(quote, pd.Series) and quote.name == 0
    assert list(quote.index) == QUOTE
    assert quote["SYMBOL"] == sym and quote["ISIN"].startswith("KR7" + sym)
    assert all(isinstance(quote[c], np.int64) for c in QUOTE[2:])
    asks = [quote[f"ASK{n}"] for n in range(1, 11) if quote[f"ASK{n}"]]
    bids = [quote[f"BID{n}"] for n in range(1, 11) if quote[f"BID{n}"]]
    assert asks == sorted(asks) and bids == sorted(bids, reverse=True) and bids[0] < asks[0]
    assert quote["ASKQTY"] == sum(quote[f"ASKQTY{n}"] for n in range(1, 11))


def test_quote_of_two_records_stays_a_frame(listed):
    [record] = call_api("/stock/m001/hoga_info", {"jcode": "005930"}).to_dict("records")
    listed.fault(results=[record, record])
    df = lm.quote_stock("005930")
    assert_frame(df, {c: "string" if c in ("ISIN", "SYMBOL") else "int64" for c in QUOTE})
    assert len(df) == 2


# ---------------------------------------------------------------- stock ticks

@pytest.mark.parametrize("args, kwargs, order", [
    (("005930", 10), {}, "DESC"),
    (("005930", 10, "open"), {}, "ASC"),
    ((), {"symbol": "005930", "count": 10, "loc": "open"}, "ASC"),
])
def test_trade_stock(listed, args, kwargs, order):
    df = lm.trade_stock(*args, **kwargs)
    [request] = listed.requests
    assert request.path == "/stock/m001/tick_info"
    assert request.fields == [("cust_id", listed.cust_id), ("auth_key", listed.auth_key), ("jcode", "005930"),
                              ("dcnt", "10"), ("order", order)]
    assert_frame(df, STOCK_TICK)
    assert len(df) == 10 and df["SERIAL"].diff().iloc[1:].eq(1).all()  # ascending even for "DESC"
    if order == "ASC":  # the day begins with the opening auction's expected prices
        assert df["SERIAL"].iloc[0] == 1 and (df["SESSION"] == 1).all() and df["TIME"].iloc[0] == 8300000
    else:  # and ends with the market-close row
        assert df["TIME"].iloc[-1] == 31000000


def test_trade_stock_of_the_other_market(listed):
    sym = a_kosdaq_stock(listed)
    df = lm.trade_stock(sym, 3, "open")
    [request] = listed.requests
    assert request.path == "/stock/m003/tick_info"
    assert request.fields[2:] == [("jcode", sym), ("dcnt", "3"), ("order", "ASC")]
    assert (df["SYMBOL"] == sym).all()


def test_private_tick_request_sends_what_it_is_given(listed):
    df = intra._trade_stock("/stock/m001/tick_info", "005930", 5, "DESC")
    assert listed.requests[0].fields[2:] == [("jcode", "005930"), ("dcnt", "5"), ("order", "DESC")]
    assert_frame(df, STOCK_TICK)


# ---------------------------------------------------------------- stock bars

def test_intra_stock_defaults_to_todays_minute_bars(listed):
    df = lm.intra_stock("005930")
    [request] = listed.requests
    assert request.path == "/stock/m001/intra_date"
    assert request.fields[2:] == [("jcode", "005930"), ("edate", today_text())]
    assert_frame(df, STOCK_BAR)
    assert df["DATETIME"].is_monotonic_increasing and (df["DATETIME"].dt.second == 0).all()
    assert (df["DATE"] == pd.Timestamp(dt.date.today())).all()
    assert df["TIME"].tolist() == df["DATETIME"].dt.time.tolist()


@pytest.mark.parametrize("date", [None, dt.date.today(), today_text(), dt.date.today().strftime("%Y-%m-%d")])
def test_ten_second_bars_of_today(listed, date):
    df = lm.intra_stock("005930", date, "10S")
    [request] = listed.requests
    assert request.path == "/stock/m001/intra_info" and request.fields[2:] == [("jcode", "005930")]
    assert_frame(df, STOCK_BAR)
    assert (df["DATETIME"].dt.second % 10 == 0).all()
    assert df["DATETIME"].iloc[0] == at("09:00:00") and df["DATETIME"].iloc[-1] == at("15:30:00")


@pytest.mark.parametrize("date", ["2023-01-02", "20230102", dt.date(2023, 1, 2)])
@pytest.mark.parametrize("interval", [{}, {"interval": "1M"}])
def test_minute_bars_of_a_past_day(listed, date, interval):
    df = lm.intra_stock("005930", date, **interval)
    assert listed.requests[0].fields[2:] == [("jcode", "005930"), ("edate", "20230102")]
    assert_frame(df, STOCK_BAR)
    assert (df["DATE"] == pd.Timestamp("2023-01-02")).all()


@pytest.mark.parametrize("interval, path", [("10S", "/stock/m003/intra_info"), ("1M", "/stock/m003/intra_date")])
def test_intra_stock_of_the_other_market(listed, interval, path):
    sym = a_kosdaq_stock(listed)
    df = lm.intra_stock(sym, interval=interval)
    assert listed.requests[0].path == path and (df["SYMBOL"] == sym).all()


def test_the_date_is_converted_in_both_functions(listed, monkeypatch):
    calls = []
    monkeypatch.setattr(intra, "_date2dt", lambda date: calls.append(date) or _date2dt(date))
    lm.intra_stock("005930", "2023-01-02")
    assert calls == ["2023-01-02", "2023-01-02"]
    calls.clear()
    lm.intra_stock("005930")
    assert calls == [None]  # only for edate, as today


def test_stand_in_bars_add_up(listed):
    """The stand-in's bars of a day agree with each other and with its rules."""
    ten = lm.intra_stock("005930", interval="10S")
    minute = lm.intra_stock("005930")
    for df in (ten, minute):
        assert (df["VOLUME"].cumsum() == df["VOLUME_ACC"]).all()
        assert (df["AMOUNT"].cumsum() == df["AMOUNT_ACC"]).all()
        assert all(on_grid(int(p)) for c in ("OPEN", "HIGH", "LOW", "CLOSE") for p in df[c])
        assert ((df["LOW"] <= df[["OPEN", "CLOSE"]].min(axis=1)) & (df["HIGH"] >= df["OPEN"])).all()
    per_minute = ten.groupby(ten["DATETIME"].dt.floor("min"))["VOLUME"].sum()
    assert per_minute.tolist() == minute["VOLUME"].tolist()
    # a few minutes of the continuous session pass without a trade
    continuous = minute[minute["DATETIME"] < at("15:20:00")]
    assert len(continuous) <= 380 - 3


# ---------------------------------------------------------------- index bars

def test_index_minute_bars_first_bar_on_the_minute(api):
    ten = lm.intra_kospi_index("1", "10S")
    api.requests.clear()
    one = lm.intra_kospi_index("1")
    assert [(r.path, r.fields[2:]) for r in api.requests] == [("/stock/m002/intra_info", [("jcode", "1")])]
    assert_frame(ten, INDEX_BAR)
    assert_frame(one, INDEX_BAR_GAPS, index_from=1)
    assert ten["DATETIME"].iloc[0] == at("09:00:00")
    # the 09:00:00 bar alone makes the row labelled 08:59, which is dropped
    first = one.iloc[0]
    assert first["DATETIME"] == at("09:00:00") and first["TIME"] == dt.time(9, 0)
    six = ten[(ten["DATETIME"] > at("09:00:00")) & (ten["DATETIME"] <= at("09:01:00"))]
    assert len(six) == 6
    assert first["OPEN"] == six["OPEN"].iloc[0] and first["CLOSE"] == six["CLOSE"].iloc[-1]
    assert first["HIGH"] == six["HIGH"].max() and first["LOW"] == six["LOW"].min()
    assert first["VOLUME"] == six["VOLUME"].sum() and first["VOLUME_ACC"] == six["VOLUME_ACC"].iloc[-1]
    assert first["CHG"] == six["CHG"].iloc[-1] and first["DATE"] == six["DATE"].iloc[-1]
    assert one["DATETIME"].iloc[1] == at("09:01:00")
    # the closing bar of 15:30:00 ends the frame in the row labelled 15:29
    assert one["DATETIME"].iloc[-1] == at("15:29:00") and one["CLOSE"].iloc[-1] == ten["CLOSE"].iloc[-1]
    # minutes without bars: no trades in the closing auction and a few quiet spells
    empty = one[one["VOLUME"] == 0]
    assert len(empty) >= 9 + 2 * 3
    assert empty["DATE"].isna().all() and empty["SYMBOL"].isna().all() and empty["CLOSE"].isna().all()
    assert (empty["TIME"] == empty["DATETIME"].dt.time).all()


def test_index_minute_bars_first_bar_off_the_minute(api, monkeypatch):
    monkeypatch.setattr(api.data, "intraday_opening_delay", 10)
    ten = lm.intra_kosdaq_index("1", interval="10S")
    one = lm.intra_kosdaq_index("1")
    assert ten["DATETIME"].iloc[0] == at("09:00:10")
    # the 09:00 row (09:00:10 to 09:01:00) is labelled before the first bar and dropped
    assert one.index[0] == 1 and one["DATETIME"].iloc[0] == at("09:01:00")
    bars = ten[(ten["DATETIME"] > at("09:01:00")) & (ten["DATETIME"] <= at("09:02:00"))]
    assert one["VOLUME"].iloc[0] == bars["VOLUME"].sum() and one["OPEN"].iloc[0] == bars["OPEN"].iloc[0]


def index_rows(clocks):
    """Service rows of 10-second index bars of 2 January 2023 stamped at the given HH:MM:SS."""
    rows = []
    for i, clock in enumerate(clocks):
        code = clock.replace(":", "").lstrip("0") + "00"
        rows.append({"F20004_01": code, "F20044_01": "20230102", "F16013": "1", "F20005_01": 100.0 + i,
                     "F20006_01": 101.0 + i, "F20007_01": 99.0 + i, "F20008_01": 100.5 + i, "F20010_01": 10,
                     "F20011_01": 1000, "F20012_01": 10 * (i + 1), "F20013_01": 1000 * (i + 1),
                     "F20019_01": 0.5 + i, "F20041_01": 0.01, "F20046_01": "2"})
    return rows


@pytest.mark.parametrize("clocks, labels, columns", [
    (["09:00:00", "09:00:10", "09:00:30", "09:01:00", "09:01:10", "09:03:00"], ["09:00", "09:01", "09:02"],
     INDEX_BAR),
    (["09:00:00", "09:00:30", "09:01:00", "09:01:10", "09:03:10"], ["09:00", "09:01", "09:02", "09:03"],
     INDEX_BAR_GAPS),
    (["09:00:10", "09:00:20", "09:01:00"], [], INDEX_BAR),
    (["09:00:00"], [], INDEX_BAR),
])
def test_minute_binning(api, clocks, labels, columns):
    api.fault(results=index_rows(clocks)[::-1])
    df = lm.intra_index(KOSPI, "1")
    assert_frame(df, columns, index_from=1)
    day = "2023-01-02"
    assert df["DATETIME"].tolist() == [at(f"{label}:00", day) for label in labels]
    assert df["TIME"].tolist() == [dt.time(*map(int, label.split(":"))) for label in labels]
    if labels:  # the row labelled 09:00 holds the bars after 09:00:00 up to 09:01:00
        assert df["VOLUME"].iloc[0] == 10 * len([c for c in clocks if "09:00:00" < c <= "09:01:00"])
    if columns is INDEX_BAR_GAPS:
        gap = df.loc[3]
        assert gap["VOLUME"] == 0 and gap["AMOUNT"] == 0 and pd.isna(gap["DATE"]) and pd.isna(gap["SYMBOL"])
        assert gap[["OPEN", "CLOSE", "VOLUME_ACC", "CHG", "CHG_TYPE"]].isna().all()


def test_index_functions_reach_each_other(api):
    by_market = lm.intra_index(KOSPI, "1", "10S")
    direct = lm.intra_kospi_index(symbol="1", interval="10S")
    pd.testing.assert_frame_equal(by_market, direct)
    api.requests.clear()
    lm.intra_index(KOSDAQ, "3", "10S")
    assert [(r.path, r.fields[2:]) for r in api.requests] == [("/stock/m004/intra_info", [("jcode", "3")])]


# ---------------------------------------------------------------- index ticks

@pytest.mark.parametrize("call, path, sym", [
    (lambda: lm.trade_index(KOSPI, "1"), "/stock/m002/tick_info", "1"),
    (lambda: lm.trade_index(symbol="3", market=KOSDAQ), "/stock/m004/tick_info", "3"),
])
def test_trade_index(api, call, path, sym):
    df = call()
    [request] = api.requests
    assert request.path == path and request.fields[2:] == [("jcode", sym)]
    assert_frame(df, INDEX_TICK)
    assert df["TIME"].is_monotonic_increasing
    assert (df["TIME"].iloc[0], df["SESSION"].iloc[0]) == (8400000, 1) and df["TIME"].iloc[-1] == 31000000
    assert (df["SYMBOL"] == sym).all()


def test_index_ticks_with_equal_times_keep_the_service_order(api):
    rows = call_api("/stock/m002/tick_info", {"jcode": "3"}).to_dict("records")[:300]
    for i, row in enumerate(rows):
        row["F30531"] = str(9000000 + 100 * (i % 5))
        row["F15314"] = i  # the service's order
    Random(1).shuffle(rows)
    api.fault(results=rows)
    df = lm.trade_index(KOSPI, "3")
    assert df["TIME"].is_monotonic_increasing
    order = {row["F15314"]: k for k, row in enumerate(rows)}
    for _, group in df.groupby("TIME"):
        assert [order[v] for v in group["VOLUME"]] == sorted(order[v] for v in group["VOLUME"])


# ---------------------------------------------------------------- refusals

@pytest.mark.parametrize("call, error, text", [
    # binding and exact types
    (lambda: lm.quote_stock(5930), TypeError, type_error("symbol", "str", "int")),
    (lambda: intra._quote_stock(None, "005930"), TypeError, type_error("url", "str", "NoneType")),
    (lambda: lm.trade_stock(5930, "x"), TypeError, type_error("symbol", "str", "int")),
    (lambda: lm.trade_stock("005930", True), TypeError, type_error("count", "int", "bool")),
    (lambda: lm.trade_stock("005930", 10.0), TypeError, type_error("count", "int", "float")),
    (lambda: lm.trade_stock("005930", "10"), TypeError, type_error("count", "int", "str")),
    (lambda: lm.trade_stock("005930", 10, None), TypeError, type_error("loc", "str", "NoneType")),
    (lambda: lm.trade_stock("005930"), TypeError, "trade_stock() takes at least 2 positional arguments (1 given)"),
    (lambda: lm.trade_stock("005930", 1, "last", 4), TypeError,
     "trade_stock() takes at most 3 positional arguments (4 given)"),
    (lambda: intra._trade_stock("/p", "005930", True, "DESC"), TypeError, type_error("count", "int", "bool")),
    (lambda: intra._trade_stock("/p", "005930", 10, None), TypeError, type_error("order", "str", "NoneType")),
    (lambda: intra._trade_stock("/p", "005930", 10), TypeError,
     "_trade_stock() takes exactly 4 positional arguments (3 given)"),
    (lambda: lm.intra_stock(type("S", (str,), {})("005930")), TypeError, type_error("symbol", "str", "S")),
    (lambda: intra._intra_stock_1m("/p", 1, None), TypeError, type_error("symbol", "str", "int")),
    (lambda: intra._intra_index("/p", None), TypeError, type_error("symbol", "str", "NoneType")),
    (lambda: lm.intra_index(None, "1"), TypeError, type_error("market", "str", "NoneType")),
    (lambda: lm.intra_index(KOSPI, 1), TypeError, type_error("symbol", "str", "int")),
    (lambda: lm.trade_index(None, 1), TypeError, type_error("market", "str", "NoneType")),
    (lambda: lm.trade_index(KOSPI), TypeError, "trade_index() takes exactly 2 positional arguments (1 given)"),
    # count and loc, before the market lookup
    (lambda: lm.trade_stock("005930", 0), ValueError, "count는 양의 정수"),
    (lambda: lm.trade_stock("999999", -5), ValueError, "count는 양의 정수"),
    (lambda: lm.trade_stock("005930", 0, "first"), ValueError, "count는 양의 정수"),
    (lambda: lm.trade_stock("005930", 10, "OPEN"), ValueError, "loc는 문자열 open 또는 last"),
    (lambda: lm.trade_stock("005930", 10, "Last"), ValueError, "loc는 문자열 open 또는 last"),
    (lambda: lm.trade_stock("999999", 10, "first"), ValueError, "loc는 문자열 open 또는 last"),
    # unknown symbols, whatever the interval
    (lambda: lm.quote_stock("999999"), ValueError, 'symbol="999999" : 알 수 없는 종목코드입니다'),
    (lambda: lm.trade_stock("999999", 10), ValueError, 'symbol="999999" : 알 수 없는 종목코드입니다'),
    (lambda: lm.intra_stock("999999", "19990101", "10S"), ValueError, 'symbol="999999" : 알 수 없는 종목코드입니다'),
    (lambda: lm.intra_stock("999999", interval="5M"), ValueError, 'symbol="999999" : 알 수 없는 종목코드입니다'),
    # 10-second bars exist for today only
    (lambda: lm.intra_stock("005930", dt.date.today() - dt.timedelta(days=1), "10S"), ValueError,
     "과거일자는 10초 데이터를 제공하지 않음"),
    (lambda: lm.intra_stock("005930", dt.date.today() + dt.timedelta(days=1), "10S"), ValueError,
     "과거일자는 10초 데이터를 제공하지 않음"),
    # intervals other than "10S" and "1M", for stocks and indices
    (lambda: lm.intra_stock("005930", interval="10s"), ValueError, INTERVAL_ERROR),
    (lambda: lm.intra_stock("005930", "2023-01-02", "1T"), ValueError, INTERVAL_ERROR),
    (lambda: lm.intra_stock("005930", interval=None), ValueError, INTERVAL_ERROR),
    (lambda: lm.intra_index(KOSPI, "1", "1m"), ValueError, INTERVAL_ERROR),
    (lambda: lm.intra_kospi_index("1", "5M"), ValueError, INTERVAL_ERROR),
    (lambda: lm.intra_kosdaq_index("1", None), ValueError, INTERVAL_ERROR),
    (lambda: intra._intra_index("/stock/m002/intra_info", "1", 1), ValueError, INTERVAL_ERROR),
    # markets
    (lambda: lm.intra_index("KOSPI", "1"), ValueError, market_error("KOSPI")),
    (lambda: lm.intra_index("유가증권 ", "1", "bad"), ValueError, market_error("유가증권 ")),
    (lambda: lm.trade_index("코스닥시장", "1"), ValueError, market_error("코스닥시장")),
    (lambda: lm.trade_index("", "1"), ValueError, market_error("")),
    # the date is read before the interval is looked at
    (lambda: lm.intra_stock("005930", "2023-13-45", "1m"), ValueError, "date='2023-13-45': ..."),
    # the example call that once passed "10S" by position hands it to the date conversion
    (lambda: lm.intra_stock("005930", "10S"), ValueError, "date='10S': ..."),
    # a path that leaves the service
    (lambda: intra._quote_stock("//other.example/stock/m001/hoga_info", "005930"), ValueError, URL_ERROR),
    (lambda: intra._intra_index("https://other.example/stock/m002/intra_info", "1"), ValueError, URL_ERROR),
])
def test_refusals_come_before_any_request(listed, call, error, text):
    """Exact texts; a text ending in "..." is the beginning of the message."""
    with pytest.raises(error) as info:
        call()
    if text.endswith("..."):
        assert str(info.value).startswith(text[:-3])
    else:
        assert str(info.value) == text
    assert listed.requests == []


@pytest.mark.parametrize("call", [
    lambda: lm.quote_stock("005930"),
    lambda: lm.trade_stock("005930", 5),
    lambda: lm.intra_stock("005930", interval="10S"),
    lambda: lm.intra_index(KOSDAQ, "1"),
    lambda: lm.trade_index(KOSPI, "1"),
])
def test_service_errors_pass_through(listed, call):
    listed.fault(success=False, message="조회 한도를 넘었습니다")
    with pytest.raises(Exception, match="^조회 한도를 넘었습니다$"):
        call()
    listed.fault(results=[])
    with pytest.raises(ValueError, match="^데이터 없음$"):
        call()


def test_a_day_without_a_session_has_no_data(listed):
    with pytest.raises(ValueError, match="^데이터 없음$"):
        lm.intra_stock("005930", "2023-01-01")  # a Sunday


# ---------------------------------------------------------------- late binding and tables

@pytest.mark.parametrize("patched, call, sent", [
    ("_quote_stock", lambda: lm.quote_stock("X"), (("/stock/m003/hoga_info", "X"), {})),
    ("_trade_stock", lambda: lm.trade_stock("X", 7), (("/stock/m003/tick_info", "X", 7, "DESC"), {})),
    ("_intra_stock_10s", lambda: lm.intra_stock("X", None, "10S"), (("/stock/m003/intra_info", "X"), {})),
    ("_intra_stock_1m", lambda: lm.intra_stock("X"), (("/stock/m003/intra_date", "X", None), {})),
    ("_intra_index", lambda: lm.intra_kospi_index("1"), (("/stock/m002/intra_info", "1"), {"interval": "1M"})),
    ("_intra_index", lambda: lm.intra_kosdaq_index("1", "10S"),
     (("/stock/m004/intra_info", "1"), {"interval": "10S"})),
    ("intra_kosdaq_index", lambda: lm.intra_index(KOSDAQ, "3", "10S"), (("3", "10S"), {})),
])
def test_functions_reach_each_other_through_module_globals(monkeypatch, patched, call, sent):
    calls = []
    monkeypatch.setattr(intra, "get_stock_market", lambda s: KOSDAQ)
    monkeypatch.setattr(intra, patched, lambda *args, **kw: calls.append((args, kw)) or "frame")
    assert call() == "frame"
    assert calls == [sent]


def bar_table(suffix, price):
    fields = ["F20004", "F20044", "", "F16013", "F20005", "F20006", "F20007", "F20008", "F20010", "F20011",
              "F20012", "F20013", "F20019", "F20041", "F20046"]
    types = ["DT", "DT", "TM", "string", price, price, price, price, "INT", "INT", "INT", "INT", price, "FLOAT",
             "INT"]
    names = BAR_NAMES.split()
    return [(f + suffix if f not in ("", "F16013") else f, n, t) for f, n, t in zip(fields, names, types)]


@pytest.mark.parametrize("call, payload, sort_key, table", [
    (lambda: intra._intra_stock_10s("/u", "X"), {"jcode": "X"}, "DATETIME", bar_table("_01", "INT")),
    (lambda: intra._intra_stock_1m("/u", "X", "2023-01-02"), {"jcode": "X", "edate": "20230102"}, "DATETIME",
     bar_table("_02", "INT")),
    (lambda: intra._trade_stock("/u", "X", 5, "ASC"), {"jcode": "X", "dcnt": 5, "order": "ASC"}, "SERIAL", [
        ("F16013", "SYMBOL", "string"), ("F16604", "SERIAL", "INT"), ("F15312", "SESSION", "INT"),
        ("F30612", "TIME", "INT"), ("F30613", "PRICE", "INT"), ("F30615", "CHG", "INT"),
        ("F30616", "CHG_PCT", "FLOAT"), ("F30614", "CHG_TYPE", "INT"), ("F30618", "VOLUME", "INT"),
        ("F30617", "VOLUME_ACC", "INT"), ("F15023", "AMOUNT_ACC", "INT"), ("F15022", "TRADE_TYPE", "INT"),
        ("F14501", "ASK", "INT"), ("F14531", "BID", "INT"), ("F14511", "ASKQTY", "INT"),
        ("F14541", "BIDQTY", "INT"), ("F15028", "MARKETCAP", "INT")]),
    (lambda: intra._quote_stock("/u", "X"), {"jcode": "X"}, None, None),
])
def test_requests_carry_their_payload_and_table(monkeypatch, call, payload, sort_key, table):
    seen = []

    class Frame:
        def squeeze(self):
            return "squeezed"

    monkeypatch.setattr(intra, "call_api", lambda *args, **kw: seen.append((args, kw)) or Frame())
    monkeypatch.setattr(intra, "np", SimpleNamespace(int64="INT", float64="FLOAT"))
    monkeypatch.setattr(intra, "dt", SimpleNamespace(datetime="DT", time="TM"))
    result = call()
    [(args, kw)] = seen
    assert args == ("/u", payload) and list(args[1]) == list(payload)
    assert list(kw) == (["column_info", "sort_key"] if sort_key else ["column_info"])
    assert kw.get("sort_key") == sort_key
    if table is not None:
        assert kw["column_info"] == table
    else:  # the order book: 46 rows, level by level
        rows = kw["column_info"]
        assert [r[1] for r in rows] == QUOTE
        assert rows[2:6] == [("F14501", "ASK1", "INT"), ("F14531", "BID1", "INT"), ("F14511", "ASKQTY1", "INT"),
                             ("F14541", "BIDQTY1", "INT")]
        assert rows[-8:-6] == [("F14510", "ASK10", "INT"), ("F14540", "BID10", "INT")]
        assert [r[0] for r in rows[-4:]] == ["F14565", "F14567", "F14566", "F14568"]
        assert result == "squeezed"


def test_index_tables(monkeypatch):
    seen = []
    monkeypatch.setattr(intra, "np", SimpleNamespace(int64="INT", float64="FLOAT"))
    monkeypatch.setattr(intra, "dt", SimpleNamespace(datetime="DT", time="TM"))

    def fake_call_api(*args, **kw):
        seen.append((args, kw))
        return pd.DataFrame({"DATETIME": [pd.Timestamp("2023-01-02 09:00:00")], "TIME": [0]})

    monkeypatch.setattr(intra, "call_api", fake_call_api)
    intra._intra_index("/u", "1", "10S")
    assert seen[0] == (("/u", {"jcode": "1"}), {"column_info": bar_table("_01", "FLOAT"), "sort_key": "DATETIME"})
    lm.trade_index(KOSDAQ, "1")
    args, kw = seen[1]
    assert list(kw) == ["column_info"]  # sorted here, stably
    assert args == ("/stock/m004/tick_info", {"jcode": "1"})
    assert kw["column_info"] == [
        ("F16013", "SYMBOL", "string"), ("F15312", "SESSION", "INT"), ("F30531", "TIME", "INT"),
        ("F15313", "PRICE", "FLOAT"), ("F15316", "CHG", "FLOAT"), ("F15326", "CHG_PCT", "FLOAT"),
        ("F15317", "CHG_TYPE", "INT"), ("F15314", "VOLUME", "INT"), ("F30544", "AMOUNT", "INT"),
        ("F15315", "VOLUME_ACC", "INT"), ("F30546", "AMOUNT_ACC", "INT"), ("F15028", "MARKETCAP", "INT")]


# ---------------------------------------------------------------- the stand-in service

def fields_of(table):
    return sorted(field for field, _, _ in table if field)


QUOTE_FIELDS = sorted(["F16012", "F16013", *[f"F{n}" for n in range(14501, 14521)],
                       *[f"F{n}" for n in range(14531, 14551)], "F14565", "F14566", "F14567", "F14568"])
STOCK_TICK_FIELDS = sorted(["F16013", "F16604", "F15312", "F30612", "F30613", "F30615", "F30616", "F30614",
                            "F30618", "F30617", "F15023", "F15022", "F14501", "F14531", "F14511", "F14541",
                            "F15028"])
INDEX_TICK_FIELDS = sorted(["F16013", "F15312", "F30531", "F15313", "F15316", "F15326", "F15317", "F15314",
                            "F30544", "F15315", "F30546", "F15028"])


@pytest.mark.parametrize("path, form, fields, texts", [
    ("/stock/m001/hoga_info", {"jcode": "005930"}, QUOTE_FIELDS, ["F16012", "F16013"]),
    ("/stock/m001/tick_info", {"jcode": "005930", "dcnt": "50", "order": "ASC"}, STOCK_TICK_FIELDS,
     ["F16013", "F15312", "F30612", "F30614", "F15022"]),
    ("/stock/m001/intra_info", {"jcode": "005930"}, fields_of(bar_table("_01", "")),
     ["F20004_01", "F20044_01", "F16013", "F20046_01"]),
    ("/stock/m003/intra_date", {"edate": "20230102"}, fields_of(bar_table("_02", "")),
     ["F20004_02", "F20044_02", "F16013", "F20046_02"]),
    ("/stock/m004/intra_info", {"jcode": "2"}, fields_of(bar_table("_01", "")),
     ["F20004_01", "F20044_01", "F16013", "F20046_01"]),
    ("/stock/m002/tick_info", {"jcode": "3"}, INDEX_TICK_FIELDS, ["F16013", "F15312", "F30531", "F15317"]),
])
def test_stand_in_answers_exactly_the_fields_the_tables_read(listed, path, form, fields, texts):
    if path.startswith("/stock/m003"):
        form = {"jcode": a_kosdaq_stock(listed), **form}
    raw = call_api(path, form)
    assert sorted(raw.columns) == fields
    for field in texts:  # dates, times, codes and symbols arrive as text
        assert raw[field].map(type).eq(str).all(), field


@pytest.mark.parametrize("path, form, message", [
    ("/stock/m001/hoga_info", {"jcode": "999999"}, "존재하지 않는 종목코드입니다: 999999"),
    ("/stock/m001/tick_info", {"jcode": "005930", "dcnt": "0", "order": "ASC"}, "dcnt는 1 이상의 정수여야 합니다"),
    ("/stock/m001/tick_info", {"jcode": "005930", "dcnt": "5", "order": "asc"}, "order는 ASC 또는 DESC여야 합니다"),
    ("/stock/m001/intra_date", {"jcode": "005930", "edate": "2023-01-02"}, "날짜 형식이 올바르지 않습니다: edate (YYYYMMDD)"),
    ("/stock/m002/intra_info", {"jcode": "005930"}, "존재하지 않는 종목코드입니다: 005930"),
])
def test_stand_in_refuses_bad_requests(api, path, form, message):
    with pytest.raises(Exception) as info:
        call_api(path, form)
    assert type(info.value) is Exception and str(info.value) == message
