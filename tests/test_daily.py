"""Daily histories of stocks and sector indices against the stand-in VARDE
service."""

import datetime as dt
from types import SimpleNamespace

import numpy as np
import pandas as pd
import pytest

import lumora as lm
from lumora._utils import _date2dt_startend
from lumora.data._core_ import call_api
from lumora.data.stock import daily, symbol

KOSPI, KOSDAQ = "유가증권", "코스닥"


def layout(names, strings=(), floats=()):
    """Expected dtypes by column: DATE datetime, the given text and float
    columns, every other column int64."""
    def dtype(n):
        if n == "DATE":
            return "datetime64[ns]"
        return "string" if n in ("SYMBOL", *strings) else "float64" if n in floats else "int64"
    return {n: dtype(n) for n in names.split()}


STOCK = layout("DATE SYMBOL OPEN HIGH LOW CLOSE VOLUME AMOUNT CHG CHG_PCT CHG_TYPE EX_EVENT OPEN_NOTADJ "
               "HIGH_NOTADJ LOW_NOTADJ CLOSE_NOTADJ CHG_NOTADJ CHG_PCT_NOTADJ CHG_TYPE_NOTADJ MARKETCAP SHARES",
               strings=("EX_EVENT", "CHG_TYPE_NOTADJ"), floats=("CHG_PCT", "CHG_PCT_NOTADJ"))
BLOCK = layout("DATE SYMBOL CLOSE POSTHOUR_PRICE VOLUME PREHOUR_SUM REGULAR_SUM POSTHOUR_SUM PREHOUR_CLOSING "
               "REGULAR POSTHOUR_CLOSING POSTHOUR_SINGLE PREHOUR_BLOCK REGULAR_BLOCK POSTHOUR_BLOCK")
SHORT = layout("DATE SYMBOL VOLUME AMOUNT SHORT_VOLUME SHORT_AMOUNT SHORT_VOLUME_ACC SHORT_AMOUNT_ACC "
               "SHORT_RATIO SHORT_AVG_PRICE", floats=("SHORT_RATIO",))
LEND = layout("DATE SYMBOL LEND_VOLUME_NEW LEND_VOLUME_REPAY LEND_VOLUME_CHG LEND_VOLUME_PREV LEND_VOLUME_ACC "
              "LEND_RATIO LEND_AMOUNT_ACC LEND_AMOUNT_CHG")
MARGIN = layout("DATE SYMBOL MARGIN_VOLUME_NEW MARGIN_AMOUNT_NEW MARGIN_VOLUME_REPAY MARGIN_AMOUNT_REPAY "
                "MARGIN_VOLUME MARGIN_AMOUNT MARGIN_VOLUME_ACC MARGIN_AMOUNT_ACC MARGIN_VOLUME_RATIO MARGIN_RATIO "
                "MARGIN_SHORT_VOLUME_NEW MARGIN_SHORT_AMOUNT_NEW MARGIN_SHORT_VOLUME_REPAY "
                "MARGIN_SHORT_AMOUNT_REPAY MARGIN_SHORT_VOLUME MARGIN_SHORT_AMOUNT MARGIN_SHORT_VOLUME_ACC "
                "MARGIN_SHORT_AMOUNT_ACC MARGIN_SHORT_VOLUME_RATIO MARGIN_SHORT_RATIO",
                floats=("MARGIN_VOLUME_RATIO", "MARGIN_RATIO", "MARGIN_SHORT_VOLUME_RATIO", "MARGIN_SHORT_RATIO"))
INDEX = layout("DATE SYMBOL OPEN HIGH LOW CLOSE VOLUME AMOUNT CHG CHG_PCT CHG_TYPE MARKETCAP SHARES "
               "FOREIGN_RATIO FLOAT_MARKETCAP FLOAT_SHARES SHORT_VOLUME SHORT_AMOUNT",
               floats=("OPEN", "HIGH", "LOW", "CLOSE", "CHG", "CHG_PCT", "FOREIGN_RATIO"))
CLASSES = "INS IND FOR ETC INS_SEC INS_INS INS_ASM INS_BNK INS_OTH INS_PNS INS_PEF INS_ETC FOR_REG FOR_ETC".split()
INVESTOR = layout("DATE SYMBOL " + " ".join(f"{m}_NET_{c}" for m in ("VOLUME", "AMOUNT") for c in CLASSES))

# The five per-stock histories share one form.
STOCK_HISTORIES = [
    ("daily_stock", "hist_info", STOCK),
    ("daily_block_stock", "mass_hist_info", BLOCK),
    ("daily_short_stock", "short_hist_info", SHORT),
    ("daily_lend_stock", "loan_hist_info", LEND),
    ("daily_margin_stock", "credit_hist_info", MARGIN),
]


@pytest.fixture
def dates_seen(record_dates):
    """Every call of the module's date conversion."""
    return record_dates(daily)


def kosdaq_symbol(service):
    return service.universe.stocks[KOSDAQ][0].symbol


def fields(request):
    return [k for k, _ in request.fields]


def assert_result_frame(df, columns):
    assert list(df.columns) == list(columns)
    assert {c: str(t) for c, t in df.dtypes.items()} == columns
    assert list(df.index) == list(range(len(df)))


def reversed_answer(path, payload):
    """The service's own rows for a request, in reverse date order."""
    return call_api(path, payload).iloc[::-1].to_dict("records")


# ---------------------------------------------------------------- per-stock histories

@pytest.mark.parametrize("func, resource, columns", STOCK_HISTORIES)
@pytest.mark.parametrize("market, code", [(KOSPI, "m001"), (KOSDAQ, "m003")], ids=["kospi", "kosdaq"])
def test_stock_history(listed, func, resource, columns, market, code):
    sym = "005930" if market == KOSPI else kosdaq_symbol(listed)
    df = getattr(lm, func)(sym, "2023-01-01", "20230131")
    [request] = listed.requests
    assert request.path == f"/stock/{code}/{resource}"
    assert request.fields[2:] == [("jcode", sym), ("sdate", "20230101"), ("edate", "20230131")]
    assert fields(request) == ["cust_id", "auth_key", "jcode", "sdate", "edate"]
    assert_result_frame(df, columns)
    assert len(df) >= 15  # one row per trading day of January 2023
    assert df["DATE"].is_monotonic_increasing
    assert df["DATE"].min() >= pd.Timestamp("2023-01-01") and df["DATE"].max() <= pd.Timestamp("2023-01-31")
    assert (df["SYMBOL"] == sym).all()


@pytest.mark.parametrize("func, resource, columns", STOCK_HISTORIES)
def test_stock_history_is_sorted_by_date(listed, func, resource, columns):
    payload = {"jcode": "005930", "sdate": "20230101", "edate": "20230131"}
    rows = reversed_answer(f"/stock/m001/{resource}", payload)
    listed.fault(results=rows)
    df = getattr(lm, func)("005930", "20230101", "20230131")
    assert_result_frame(df, columns)
    assert df["DATE"].is_monotonic_increasing and len(df) == len(rows)


def test_daily_stock_of_a_year(listed):
    df = lm.daily_stock("005930", "20220101", "20221231")
    assert_result_frame(df, STOCK)
    assert list(df.columns)[:2] == ["DATE", "SYMBOL"] and len(df.columns) == 21
    assert df["DATE"].dt.year.unique().tolist() == [2022]
    assert listed.requests[0].fields[2:] == [("jcode", "005930"), ("sdate", "20220101"), ("edate", "20221231")]


def test_omitted_dates_span_the_year_before_today(listed, dates_seen):
    lm.daily_lend_stock("005930")
    assert dates_seen == [(None, None)]
    start, end = _date2dt_startend(None, None)
    assert end == dt.date.today()
    assert listed.requests[0].fields[3:] == [("sdate", start.strftime("%Y%m%d")), ("edate", end.strftime("%Y%m%d"))]


def test_date_objects_reach_the_conversion_unchanged(listed, dates_seen):
    start, end = dt.date(2023, 1, 2), dt.date(2023, 1, 6)
    lm.daily_stock("005930", start, end)
    assert dates_seen == [(start, end)]


@pytest.mark.parametrize("func", [name for name, _, _ in STOCK_HISTORIES])
def test_unknown_symbol_is_refused_before_any_date_is_read(listed, dates_seen, func):
    with pytest.raises(ValueError) as info:
        getattr(lm, func)("999999", "not a date", "2023-13-45")
    assert str(info.value) == 'symbol="999999" : 알 수 없는 종목코드입니다'
    assert dates_seen == []
    assert listed.requests == []


def test_per_stock_functions_dispatch_through_module_globals(listed, monkeypatch):
    sent = []
    monkeypatch.setattr(daily, "get_stock_market", lambda s: KOSDAQ)
    monkeypatch.setattr(daily, "_daily_short_stock", lambda *args, **kw: sent.append((args, kw)) or "frame")
    assert lm.daily_short_stock("005930", None, "20230131") == "frame"
    assert sent == [(("/stock/m003/short_hist_info", "005930", None, "20230131"), {})]


def test_private_request_calls_call_api_with_its_table(monkeypatch, dates_seen):
    seen = []
    monkeypatch.setattr(daily, "call_api", lambda *args, **kw: seen.append((args, kw)) or "frame")
    monkeypatch.setattr(daily, "np", SimpleNamespace(int64="INT", float64="FLOAT"))
    assert daily._daily_lend_stock("/any/path", "X", "20230101", "20230102") == "frame"
    [(args, kw)] = seen
    assert args == ("/any/path", {"jcode": "X", "sdate": "20230101", "edate": "20230102"})
    assert list(kw) == ["column_info", "sort_key"] and kw["sort_key"] == "DATE"
    table = kw["column_info"]
    assert table[0] == ("F12506", "DATE", dt.datetime)
    assert table[1] == ("F16013", "SYMBOL", "string")
    assert table[7] == ("F14216", "LEND_RATIO", "INT")  # numpy is looked up at the call
    # the text-only SYMBOL row is one object shared by every table
    daily._daily_index("/any/path", "1", "20230101", "20230102")
    assert seen[1][0][1] == {"jcode": "1", "sdate": "20230101", "edate": "20230102"}
    assert seen[1][1]["column_info"][1] is table[1]
    assert seen[1][1]["column_info"][2] == ("F15009", "OPEN", "FLOAT")


def test_service_errors_pass_through(listed):
    listed.fault(success=False, message="조회 한도를 넘었습니다")
    with pytest.raises(Exception, match="^조회 한도를 넘었습니다$"):
        lm.daily_stock("005930", "20230101", "20230131")
    listed.fault(results=[])
    with pytest.raises(ValueError, match="^데이터 없음$"):
        lm.daily_margin_stock("005930", "20230101", "20230131")


# ---------------------------------------------------------------- sector indices

@pytest.mark.parametrize("call, path", [
    (lambda: lm.daily_index(KOSPI, "1", "20220101", "20221231"), "/stock/m002/hist_info"),
    (lambda: lm.daily_index(market=KOSDAQ, symbol="1", start_date="20220101", end_date="20221231"),
     "/stock/m004/hist_info"),
    (lambda: lm.daily_kospi_index("1", "20220101", "20221231"), "/stock/m002/hist_info"),
    (lambda: lm.daily_kosdaq_index("1", "20220101", "20221231"), "/stock/m004/hist_info"),
])
def test_index_history(api, call, path):
    df = call()
    [request] = api.requests
    assert request.path == path
    assert request.fields[2:] == [("jcode", "1"), ("sdate", "20220101"), ("edate", "20221231")]
    assert_result_frame(df, INDEX)
    assert df["DATE"].is_monotonic_increasing and df["DATE"].dt.year.unique().tolist() == [2022]


def test_index_history_is_sorted_by_date(api):
    payload = {"jcode": "1", "sdate": "20230101", "edate": "20230131"}
    api.fault(results=reversed_answer("/stock/m004/hist_info", payload))
    df = lm.daily_kosdaq_index("1", "20230101", "20230131")
    assert_result_frame(df, INDEX)
    assert df["DATE"].is_monotonic_increasing


def test_daily_index_dispatches_through_module_globals(monkeypatch):
    calls = []
    monkeypatch.setattr(daily, "daily_kosdaq_index", lambda *args, **kw: calls.append((args, kw)) or "frame")
    assert lm.daily_index(KOSDAQ, "3", end_date="20230131") == "frame"
    assert calls == [(("3", None, "20230131"), {})]


@pytest.mark.parametrize("market", ["KOSPI", "", "유가증권 ", "코스닥시장"])
def test_daily_index_refuses_other_markets_before_anything(api, dates_seen, market):
    with pytest.raises(ValueError) as info:
        lm.daily_index(market, "1", "bad", "dates")
    assert str(info.value) == f'market="{market}" : market 인수는 "유가증권" 또는 "코스닥"이어야 합니다.'
    assert dates_seen == [] and api.requests == []


@pytest.mark.parametrize("market, path", [(KOSPI, "/stock/m002/invest_hist_info"),
                                          (KOSDAQ, "/stock/m004/invest_hist_info")], ids=["kospi", "kosdaq"])
def test_investor_index_keeps_the_service_order(api, market, path):
    payload = {"jcode": "1", "sdate": "20220101", "edate": "20221231"}
    rows = reversed_answer(path, payload)
    api.requests.clear()
    api.fault(results=rows)
    df = lm.daily_investor_index(market, "1", "20220101", "20221231")
    [request] = api.requests
    assert request.path == path and request.fields[2:] == list(payload.items())
    assert_result_frame(df, INVESTOR)
    assert df["DATE"].is_monotonic_decreasing and len(df) == len(rows)


@pytest.mark.parametrize("market", ["KOSPI", "", "코스닥 "])
def test_investor_index_refuses_other_markets_after_the_dates(api, dates_seen, market):
    with pytest.raises(ValueError) as info:
        lm.daily_investor_index(market, "1", "20220101", "20221231")
    assert str(info.value) == "market 인수는 '유가증권', '코스닥' 또는 None 값이어야 함"
    assert dates_seen == [("20220101", "20221231")]
    assert api.requests == []
    # a date the conversion refuses is reported first
    with pytest.raises(ValueError, match="start_date"):
        lm.daily_investor_index(market, "1", "2022-02-30")


# ---------------------------------------------------------------- binding and entry tests

@pytest.mark.parametrize("call, error", [
    (lambda: lm.daily_stock(5930), "Argument 'symbol' has incorrect type (expected str, got int)"),
    (lambda: lm.daily_block_stock(None), "Argument 'symbol' has incorrect type (expected str, got NoneType)"),
    (lambda: lm.daily_short_stock(b"005930"), "Argument 'symbol' has incorrect type (expected str, got bytes)"),
    (lambda: lm.daily_lend_stock(symbol=5930), "Argument 'symbol' has incorrect type (expected str, got int)"),
    (lambda: daily._daily_stock(1, 2), "Argument 'url' has incorrect type (expected str, got int)"),
    (lambda: daily._daily_margin_stock("/stock/m001/credit_hist_info", None),
     "Argument 'symbol' has incorrect type (expected str, got NoneType)"),
    (lambda: daily._daily_index(None, "1"), "Argument 'url' has incorrect type (expected str, got NoneType)"),
    (lambda: lm.daily_kospi_index(1), "Argument 'symbol' has incorrect type (expected str, got int)"),
    (lambda: lm.daily_index(None, "1"), "Argument 'market' has incorrect type (expected str, got NoneType)"),
    (lambda: lm.daily_index(1, 2), "Argument 'market' has incorrect type (expected str, got int)"),
    (lambda: lm.daily_index(KOSPI, 1), "Argument 'symbol' has incorrect type (expected str, got int)"),
    (lambda: lm.daily_investor_index(1, 1), "Argument 'market' has incorrect type (expected str, got int)"),
    (lambda: lm.daily_investor_index(KOSPI, 1), "Argument 'symbol' has incorrect type (expected str, got int)"),
    (lambda: lm.daily_stock(), "daily_stock() takes at least 1 positional argument (0 given)"),
    (lambda: lm.daily_stock("005930", "a", "b", "c"), "daily_stock() takes at most 3 positional arguments (4 given)"),
    (lambda: lm.daily_stock("005930", start="20230101"), "daily_stock() got an unexpected keyword argument 'start'"),
    (lambda: daily._daily_block_stock("/p"), "_daily_block_stock() takes at least 2 positional arguments (1 given)"),
])
def test_argument_errors_come_before_any_request(listed, dates_seen, call, error):
    with pytest.raises(TypeError) as info:
        call()
    assert str(info.value) == error
    assert listed.requests == [] and dates_seen == []


# ---------------------------------------------------------------- the module

PUBLIC = ["daily_stock", "daily_block_stock", "daily_short_stock", "daily_lend_stock", "daily_margin_stock",
          "daily_index", "daily_kospi_index", "daily_kosdaq_index", "daily_investor_index"]
FUNCTIONS = ["_daily_stock", "daily_stock", "_daily_block_stock", "daily_block_stock", "_daily_short_stock",
             "daily_short_stock", "_daily_lend_stock", "daily_lend_stock", "_daily_margin_stock",
             "daily_margin_stock", "_daily_index", "daily_kospi_index", "daily_kosdaq_index", "daily_index",
             "daily_investor_index"]


def test_module_attributes():
    assert daily.__doc__ == "lumora.data.stock.daily 모듈은 주식 및 지수의 종목별 일간 정보를 제공합니다.\n\n"
    assert daily.__module_order__ == 5
    assert daily.__all__ == PUBLIC
    names = [k for k in vars(daily) if not k.startswith("__")]
    assert names == ["dt", "np", "pd", "_date2dt_startend", "call_api", "get_stock_market", "DATE_IN", *FUNCTIONS]
    assert daily.get_stock_market is symbol.get_stock_market
    for name in PUBLIC:
        assert getattr(lm, name) is getattr(daily, name)
    from lumora.data import daily_stock
    assert daily_stock is daily.daily_stock


@pytest.mark.parametrize("name", FUNCTIONS)
def test_signatures(name):
    fn = getattr(daily, name)
    first = ["url"] if name.startswith("_") else ["market"] if name in ("daily_index", "daily_investor_index") else []
    params = first + ["symbol", "start_date", "end_date"]
    assert fn.__annotations__ == {**{p: "str" for p in params[:-2]}, "start_date": "DATE_IN",
                                  "end_date": "DATE_IN", "return": "pd.DataFrame"}
    assert list(fn.__annotations__)[:-1] == params
    assert fn.__defaults__ == (None, None)
    assert fn.__module__ == "lumora.data.stock.daily" and fn.__qualname__ == name


@pytest.mark.parametrize("name, summary, lines", [
    ("daily_stock", "주식 종목의 일간정보를 반환하는 함수",
     ["- `/stock/m001/hist_info`", "- `/stock/m003/hist_info`", ":param str symbol: 주식 종목의 단축 종목코드",
      ":param DATE_IN start_date: 조회 시작일 문자열.", "생략하면 조회 종료일로부터 1년 전 날짜.",
      ":return pd.DataFrame: 주식 종목의 일간정보.", "| 필드명 | 의미 | 타입 |",
      "| CHG_TYPE_NOTADJ | 등락구분(실제가) | str |", "- CHG_TYPE 등락구분 값의 의미", "| 9 | 기세하락 |",
      "- EX_EVENT 락구분 값의 의미", "| 07 | 권리분기배당락 |",
      '>>> lm.daily_stock("005930", "20220101", "20221231")']),
    ("daily_block_stock", "주식 종목의 일자별 대량매매 정보를 반환하는 함수",
     ["| PREHOUR_CLOSING | 장전 시간외 종가 거래량 (08:30~08:40) | int64 |", "| PREHOUR_SUM | 장전 시간외 총거래량 | int64 |",
      '>>> lm.daily_block_stock("005930", "2023-01-01", "2023-01-31")']),
    ("daily_short_stock", "주식 종목의 일자별 공매도 정보를 반환하는 함수",
     ["| SHORT_RATIO | 공매도 잔고비중 | float64 |", ":return pd.DataFrame: 주식 종목의 공매도 정보."]),
    ("daily_lend_stock", "주식 종목의 일자별 대차잔고 정보를 반환하는 함수",
     ["- `/stock/m003/loan_hist_info`", "| LEND_RATIO | 대차잔고비율 | int64 |"]),
    ("daily_margin_stock", "주식 종목의 일자별 신용잔고 및 대주 정보를 반환하는 함수",
     ["| MARGIN_SHORT_VOLUME_RATIO | 전일 대주 공여율 | float64 |", "| MARGIN_VOLUME | 신용융자 잔고수량 전일대비 | int64 |"]),
    ("daily_index", "업종의 일간정보를 반환하는 함수",
     [':param str market: 업종/지수의 시장 구문 문자열 ("유가증권" 또는 "코스닥")', ":param str symbol: 업종의 코드",
      "- `/stock/m002/hist_info`", "- `/stock/m004/hist_info`", "| CLOSE | 현재가 | float64 |",
      '>>> lm.daily_index("유가증권", "1", "20220101", "20221231")']),
    ("daily_kospi_index", "거래소 업종의 일간정보를 반환하는 함수",
     [":param str symbol: 거래소 업종의 코드", ":return pd.DataFrame: 업종 일간정보.", "| 1 | 상한 |"]),
    ("daily_investor_index", "특정 업종지수의 과거 일간 투자자 정보를 반환하는 함수",
     [':param str market: 시장구분 문자열. "유가증권", "코스닥".', "| VOLUME_NET_INS_PEF | 순매수 거래량 기관 - 사모펀드 | np.int64 |",
      "| AMOUNT_NET_FOR_REG | 순매수 거래대금 외인-등록 | np.int64 |", "- `/stock/m004/invest_hist_info`"]),
])
def test_docstrings(name, summary, lines):
    doc = getattr(daily, name).__doc__
    assert doc.splitlines()[0] == summary
    body = [line.strip() for line in doc.splitlines()]
    for line in lines:
        assert line in body
    assert ("##### 예제 코드" in body) == (name != "daily_investor_index")


@pytest.mark.parametrize("name, summary, see", [
    ("_daily_stock", "주식 종목의 일간정보 출력", "daily_stock"),
    ("_daily_margin_stock", "주식 종목의 일간 신용잔고 및 대주  정보 출력", "daily_margin_stock"),
    ("_daily_index", "업종지수의 일간정보 출력", "daily_index"),
])
def test_private_docstrings(name, summary, see):
    url = "시장에 따른 API 호출 URL" if name == "_daily_index" else "소속시장에 따른 API 호출 URL"
    ref = f"{see}() 참조"
    assert getattr(daily, name).__doc__ == (
        f"{summary}\n\n    :param str url: {url}\n    :param str symbol: {ref}\n"
        f"    :param DATE_IN start_date: {ref}\n    :param DATE_IN end_date: {ref}\n"
        f"    :return pd.DataFrame: {ref}\n    ")
