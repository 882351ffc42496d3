"""Market-wide period aggregates and investor flows (lumora.data.stock.sum),
against the stand-in VARDE service and against answers made up per test."""

import datetime as dt
import unicodedata
from types import SimpleNamespace

import numpy as np
import pandas as pd
import pytest

import lumora as lm
from lumora._utils import _date2dt_startend
from lumora.data._core_ import call_api, format_columns
from lumora.data.stock import sum as sm

KOSPI, KOSDAQ = "유가증권", "코스닥"
MARKET_ERROR = "market 인수는 '유가증권', '코스닥' 또는 None 값이어야 함"
LIMIT_ERROR = "기간 1년 이하만 조회가능"

# The investor column scheme, written out from its two tables.
GROUPS = [("VOLUME_BUY", "F06507"), ("VOLUME_SELL", "F06505"), ("VOLUME_NET", "F06508"),
          ("AMOUNT_BUY", "F06510"), ("AMOUNT_SELL", "F06509"), ("AMOUNT_NET", "F06511")]
CLASSES = [("ALL", "12"), ("INS", "08"), ("IND", "10"), ("FOR", "11"), ("ETC", "09"), ("INS_SEC", "01"),
           ("INS_INS", "02"), ("INS_ASM", "03"), ("INS_BNK", "04"), ("INS_OTH", "05"), ("INS_PNS", "06"),
           ("INS_PEF", "13"), ("INS_ETC", "07"), ("FOR_REG", "14"), ("FOR_ETC", "15")]
SCHEME = [(f"{field}_{suffix}", f"{prefix}_{name}") for prefix, field in GROUPS for name, suffix in CLASSES
          if not (prefix.endswith("NET") and name == "ALL")]
NET_SCHEME = [row for row in SCHEME if "_NET_" in row[1]]
MAIN_CLASSES = ("INS", "IND", "FOR", "ETC")


def layout(names, objects=()):
    """Expected dtypes: text columns "string" (or object where given), the rest int64."""
    text = {"SYMBOL", "START_DATE", "END_DATE", "BROKER_NAME", "BROKER_NAME_EN"}
    return {n: "object" if n in objects else "string" if n in text else "int64" for n in names}


PERIOD_HEAD = ["SYMBOL", "START_DATE", "END_DATE"]
SHORT = layout(PERIOD_HEAD + ["VOLUME", "AMOUNT", "SHORT_VOLUME", "SHORT_AMOUNT"])
SESSIONS = ["PREHOUR_SUM", "REGULAR_SUM", "POSTHOUR_SUM", "PREHOUR_CLOSING", "REGULAR", "POSTHOUR_CLOSING",
            "POSTHOUR_SINGLE", "PREHOUR_BLOCK", "REGULAR_BLOCK", "POSTHOUR_BLOCK"]
BLOCK = layout(PERIOD_HEAD + SESSIONS)
BROKER_NAMES = ["BROKER", "START_DATE", "END_DATE", "BROKER_NAME", "BROKER_NAME_EN", "BROKER_VOLUME_BUY",
                "BROKER_AMOUNT_BUY", "BROKER_VOLUME_SELL", "BROKER_AMOUNT_SELL"]
BROKER_TEXT = ["START_DATE", "END_DATE", "BROKER_NAME", "BROKER_NAME_EN"]
BROKER_FIGURES = BROKER_NAMES[5:]
BROKER = layout(BROKER_NAMES)
BROKER_BOTH = layout(BROKER_NAMES, objects=BROKER_TEXT)
INVESTOR_TODAY = layout(["SYMBOL"] + [c for _, c in SCHEME])
INVESTOR_PERIOD = layout(PERIOD_HEAD + [c for _, c in SCHEME])
INDEX_TODAY = layout(["SYMBOL"] + [c for _, c in NET_SCHEME])

# function, resource, payload keys after the credentials (besides the dates), sort key, frame layout
PERIODS = [
    ("sum_short_stocks", "rank_short_date", {"criteria_code": "F33094"}, SHORT),
    ("sum_block_stocks", "rank_mass_date", {"criteria_code": "F33368"}, BLOCK),
    ("sum_broker_stocks", "member_date", {"criteria_code": "BRKBUYVOL"}, BROKER),
    ("sum_investor_stocks", "rank_invest_date", {"criteria_code": "F06508_08", "sort_code": "0"}, INVESTOR_PERIOD),
]
PERIOD_FUNCTIONS = [p[0] for p in PERIODS]


def assert_result_frame(df, columns):
    assert list(df.columns) == list(columns)
    assert {c: str(t) for c, t in df.dtypes.items()} == columns
    assert list(df.index) == list(range(len(df)))


def width(text):
    return sum(2 if unicodedata.east_asian_width(ch) in "WF" else 1 for ch in text)


@pytest.fixture
def dates_seen(record_dates):
    """Every call of the module's date conversion."""
    return record_dates(sm)


@pytest.fixture
def answers(monkeypatch):
    """Answers made up per test: {service path: records}; no records is the
    no-data error, an exception is raised. Every call is recorded."""
    table, calls = {}, []

    def fake_call_api(url, payload={}, column_info=None, sort_key=None):
        calls.append((url, dict(payload)))
        records = table[url]
        if isinstance(records, Exception):
            raise records
        if not records:
            raise ValueError("데이터 없음")
        return format_columns(pd.DataFrame(records), column_info=column_info, sort_key=sort_key)

    monkeypatch.setattr(sm, "call_api", fake_call_api)
    return SimpleNamespace(table=table, calls=calls)


# ---------------------------------------------------------------- the module

FUNCTIONS = ["sum_broker_stocks", "sum_block_stocks", "sum_short_stocks", "_sum_investor_stocks_today",
             "sum_investor_stocks", "_sum_investor_index_today"]
PUBLIC = ["sum_broker_stocks", "sum_block_stocks", "sum_short_stocks", "sum_investor_stocks"]


def test_module_attributes():
    assert sm.__doc__ == ("lumora.data.stock.sum 모듈은 주식 전종목의 공매도/대량매매/회원사/투자자 등의 "
                          "기간집계 정보를 제공합니다.\n\n")
    names = [k for k in vars(sm) if not k.startswith("__") or k in ("__module_order__", "__all__")]
    assert names == ["__module_order__", "__all__", "np", "pd", "_date2dt_startend", "call_api", "DATE_IN",
                     "dict_order_key", *FUNCTIONS]
    assert sm.__module_order__ == 7 and sm.__all__ == PUBLIC
    assert list(sm.dict_order_key.items()) == [("VOLUME", "F15015"), ("AMOUNT", "F15023"),
                                               ("MARKETCAP", "F15028"), ("CHG_PCT", "F15004"), ("CLOSE", "F15001")]
    assert sm.np is np and sm.pd is pd and sm.call_api is call_api and sm._date2dt_startend is _date2dt_startend
    namespace = {}
    exec("from lumora.data.stock.sum import *", namespace)
    assert sorted(k for k in namespace if k != "__builtins__") == sorted(PUBLIC)
    for name in PUBLIC:
        assert getattr(lm, name) is getattr(sm, name)


@pytest.mark.parametrize("name", FUNCTIONS)
def test_signatures(name):
    fn = getattr(sm, name)
    if name == "_sum_investor_index_today":
        annotations, defaults = {"market": "str", "symbol": "str"}, None
    elif name == "_sum_investor_stocks_today":
        annotations, defaults = {"market": "str | None"}, (None,)
    else:
        annotations = {"start_date": "DATE_IN", "end_date": "DATE_IN", "market": "str | None"}
        defaults = (None, None, None)
    assert fn.__annotations__ == {**annotations, "return": "pd.DataFrame"}
    assert list(fn.__annotations__) == [*annotations, "return"]
    assert fn.__defaults__ == defaults and fn.__kwdefaults__ is None
    assert fn.__module__ == "lumora.data.stock.sum" and fn.__name__ == fn.__qualname__ == name


# ---------------------------------------------------------------- docstrings

def doc_lines(name):
    return getattr(sm, name).__doc__.split("\n")


def table_lines(name):
    return [line for line in doc_lines(name) if line.startswith("      |")]


@pytest.mark.parametrize("name, summary, resource, returns, rows", [
    ("sum_short_stocks", "종목별 기간 공매도 정보를 반환하는 함수", "rank_short_date",
     "주식 공매도 정보 데이터프레임.", ["SHORT_AMOUNT", "공매도 거래대금", "int64"]),
    ("sum_block_stocks", "종목별 기간 대량매매 정보를 반환하는 함수", "rank_mass_date",
     "주식 대량매매 정보 데이터프레임.", ["POSTHOUR_BLOCK", "장마감 시간외 대량매매 거래량 (15:40~18:00)", "int64"]),
    ("sum_broker_stocks", "회원사별 기간 매매집계 정보를 반환하는 함수", "member_date",
     "주식 회원사 매매집계 정보 데이터프레임.", ["BROKER", "회원사 코드", "str"]),
])
def test_period_docstrings(name, summary, resource, returns, rows):
    lines = doc_lines(name)
    notes = ["    대량매매가 존재하는 종목만 출력.", "    기간 1년 이하만 조회가능.", ""] if name == "sum_block_stocks" else []
    head = [summary, "", *notes, "    - API URL", f"        - `/stock/m001/{resource}`",
            f"        - `/stock/m003/{resource}`", "",
            "    :param DATE_IN start_date: 집계 시작일 문자열.", "       생략하면 집계 종료일로부터 1년 전 날짜.",
            "    :param DATE_IN end_date: 집계 종료일 문자열.", "       생략하면 함수를 호출한 시점의 날짜.",
            '    :param str | None market: 시장구분 문자열. "유가증권", "코스닥".',
            "       생략하면(None) 두 시장의 합계. 디폴트는 None",
            f"    :return pd.DataFrame: {returns}", "       컬럼은 아래의 표 참조", ""]
    assert lines[:len(head)] == head
    call = f'    >>> lm.{name}("2024-01-02", "2024-01-05"'
    assert lines[-9:] == ["", "    ##### 예제 코드", "", "    >>> import lumora as lm", f'{call}, "유가증권")',
                          f'{call}, "코스닥")', f"{call})", "", "    "]
    table = table_lines(name)
    assert lines[len(head):-9] == table
    cells = [[c.strip() for c in line.strip().strip("|").split("|")] for line in table]
    assert cells[0] == ["필드명", "의미", "타입"] and set(cells[1][0]) <= set(":- ")
    assert rows in cells
    # every line of a table is as wide as its header; the broker table 77 columns with its indent
    assert len({width(line) for line in table}) == 1
    if name == "sum_broker_stocks":
        assert width(table[0]) == 77
    if name == "sum_block_stocks":  # the time windows stand in one column
        assert len({width(line[:line.index("(")]) for line in table if "~" in line}) == 1


@pytest.mark.parametrize("name", ["_sum_investor_stocks_today", "sum_investor_stocks", "_sum_investor_index_today"])
def test_investor_docstrings(name):
    lines = doc_lines(name)
    table = table_lines(name)
    assert table[0] == "      | 필드명               | 의미                             | 타입     |"
    assert table[1] == "      |:-----------------    |:---------------------------------|:---------|"
    assert {width(line) for line in table} == {6 + 1 + 22 + 1 + 34 + 1 + 10 + 1}
    scheme = NET_SCHEME if name == "_sum_investor_index_today" else SCHEME
    head = ["SYMBOL", "START_DATE", "END_DATE"] if name == "sum_investor_stocks" else ["SYMBOL"]
    assert [line.split("|")[1].strip() for line in table[2:]] == head + [c for _, c in scheme]
    assert "      | VOLUME_BUY_ALL       | 매수 거래량 총합계               | np.int64 |" in table or scheme is NET_SCHEME
    assert "      | AMOUNT_NET_INS_SEC   | 순매수 거래대금 기관 - 금융투자  | np.int64 |" in table
    assert "      | AMOUNT_NET_FOR_ETC   | 순매수 거래대금 외인-기타        | np.int64 |" == table[-1]
    assert "      | SYMBOL               | 단축코드                         | str      |" == table[2]
    end = lines.index(table[-1]) + 1
    if name == "sum_investor_stocks":
        assert lines[:6] == ["전종목의 기간 투자자 정보를 반환하는 함수", "",
                             "    - 기간을 설정하지 않으면 당일 투자자 정보 출력",
                             "    - 당일 투자자 정보는 하루 두 번 (15:30 이후, 18:00 이후) 업데이트", "",
                             "    - API URL"]
        assert lines[end:end + 4] == ["", "", "    ##### 예제 코드", ""]
        assert lines[-3:] == ['    >>> lm.sum_investor_stocks("2024-01-02", "2024-01-05")', "", "    "]
    else:
        assert lines[end:] == ["", "", "    "]
    if name == "_sum_investor_stocks_today":
        assert lines[:15] == [
            "전종목 당일 투자자 정보를 반환하는 함수", "", "    하루 두 번 (15:30 이후, 18:00 이후) 업데이트", "",
            "    - API URL", "        - `/stock/m001/rank_invest`", "        - `/stock/m003/rank_invest`", "",
            '    :param str | None market: 시장구분 문자열. "유가증권", "코스닥".',
            "       생략하면(None) 두 시장의 합계. 디폴트는 None",
            "    :return pd.DataFrame: 당일 일중 투자자 정보 데이터프레임.", "       컬럼은 아래의 표 참조", "",
            table[0], table[1]]
    if name == "_sum_investor_index_today":
        assert lines[0] == "특정 업종지수의 당일 투자자 정보를 반환하는 함수"
        assert "        - `/stock/m004/invest_basic_info`" in lines and "업데이트" not in "".join(lines)
        assert not any(">>>" in line for line in lines)


# ---------------------------------------------------------------- requests and result frames

def one_market_requests(service, resource, code):
    return [r for r in service.requests if r.path == f"/stock/{code}/{resource}"]


@pytest.mark.parametrize("func, resource, criteria, columns", PERIODS)
@pytest.mark.parametrize("market, code", [(KOSPI, "m001"), (KOSDAQ, "m003")], ids=["kospi", "kosdaq"])
def test_one_market(api, func, resource, criteria, columns, market, code):
    df = getattr(lm, func)("2024-01-02", "20240131", market)
    [request] = api.requests
    assert request.path == f"/stock/{code}/{resource}"
    assert request.fields[2:] == [*criteria.items(), ("sdate", "20240102"), ("edate", "20240131")]
    assert [k for k, _ in request.fields[:2]] == ["cust_id", "auth_key"]
    assert_result_frame(df, columns)
    key = "BROKER" if func == "sum_broker_stocks" else "SYMBOL"
    assert df[key].is_monotonic_increasing and df[key].is_unique and len(df) > 3
    assert (df["START_DATE"] == "20240102").all() and (df["END_DATE"] == "20240131").all()


@pytest.mark.parametrize("func, resource, criteria, columns", [p for p in PERIODS if p[0] != "sum_broker_stocks"])
def test_both_markets_are_stacked(api, func, resource, criteria, columns):
    df = getattr(lm, func)("20240102", "20240110")
    first, second = api.requests
    assert (first.path, second.path) == (f"/stock/m001/{resource}", f"/stock/m003/{resource}")
    assert first.fields == second.fields
    assert_result_frame(df, columns)
    parts = [getattr(lm, func)("20240102", "20240110", m) for m in (KOSPI, KOSDAQ)]
    expected = pd.concat(parts).sort_values("SYMBOL").reset_index(drop=True)
    pd.testing.assert_frame_equal(df, expected)
    assert set(parts[0]["SYMBOL"]) & set(parts[1]["SYMBOL"]) == set()
    assert df["SYMBOL"].is_monotonic_increasing


def test_answers_in_any_order_are_sorted(api):
    rows = call_api("/stock/m003/rank_short_date", {"criteria_code": "F33094", "sdate": "20240102",
                                                       "edate": "20240105"}).to_dict("records")
    api.fault(results=rows[::-1] + [{**rows[0], "EXTRA": 1}])
    df = lm.sum_short_stocks("20240102", "20240105", KOSDAQ)
    assert_result_frame(df, SHORT)
    assert df["SYMBOL"].is_monotonic_increasing and len(df) == len(rows) + 1


def test_brokers_of_both_markets_are_merged(api):
    both = lm.sum_broker_stocks("20240102", "20240131")
    kospi, kosdaq = (lm.sum_broker_stocks("20240102", "20240131", m) for m in (KOSPI, KOSDAQ))
    assert [r.path for r in api.requests[:2]] == ["/stock/m001/member_date", "/stock/m003/member_date"]
    assert api.requests[0].fields == api.requests[1].fields
    assert_result_frame(both, BROKER_BOTH)
    assert both["BROKER"].tolist() == sorted(set(kospi["BROKER"]) | set(kosdaq["BROKER"]))
    only_kospi = set(kospi["BROKER"]) - set(kosdaq["BROKER"])
    only_kosdaq = set(kosdaq["BROKER"]) - set(kospi["BROKER"])
    assert only_kospi and only_kosdaq  # the stand-in has brokers of one market only
    sides = [f.set_index("BROKER") for f in (kospi, kosdaq)]
    for _, row in both.iterrows():
        present = [s.loc[row["BROKER"]] for s in sides if row["BROKER"] in s.index]
        assert row["BROKER_NAME"] == present[0]["BROKER_NAME"]
        for c in BROKER_FIGURES:
            assert row[c] == sum(int(p[c]) for p in present)


def test_broker_merge_rules(answers):
    def records(*brokers):
        return [{"BRKCODE": code, "SDATE": "20240102", "EDATE": "20240105", "KORBRKNAME": name,
                 "BRKNAMEE": name + "_EN", "BRKBUYVOL": vol, "BRKBUYAMT": vol * 10, "BRKSELLVOL": 1,
                 "BRKSELLAMT": 2} for code, name, vol in brokers]

    answers.table["/stock/m001/member_date"] = records(("10", "", 1), ("5", "가", 100))
    answers.table["/stock/m003/member_date"] = records(("5", "나", 250), ("20", "다", 7), ("10", "라", 3))
    df = lm.sum_broker_stocks("20240102", "20240105")
    assert_result_frame(df, BROKER_BOTH)
    assert df["BROKER"].tolist() == [5, 10, 20]  # integer order
    assert df["BROKER_NAME"].tolist() == ["가", "", "다"]  # an empty text is a value, not missing
    assert df["BROKER_NAME_EN"].tolist() == ["가_EN", "_EN", "다_EN"]
    assert df["BROKER_VOLUME_BUY"].tolist() == [350, 4, 7]
    assert df["BROKER_AMOUNT_SELL"].tolist() == [4, 4, 2]
    assert [url for url, _ in answers.calls] == ["/stock/m001/member_date", "/stock/m003/member_date"]


# ---------------------------------------------------------------- one market without rows

# Seed 7: on 2019-10-18 no KOSDAQ stock traded a block, on 2020-02-24 no KOSPI stock did.
@pytest.mark.parametrize("day, empty, other", [("20191018", KOSDAQ, KOSPI), ("20200224", KOSPI, KOSDAQ)])
def test_block_trades_of_one_market_only(api, day, empty, other):
    with pytest.raises(ValueError, match="^데이터 없음$"):
        lm.sum_block_stocks(day, day, empty)
    alone = lm.sum_block_stocks(day, day, other)
    api.requests.clear()
    both = lm.sum_block_stocks(day, day)
    assert [r.path for r in api.requests] == ["/stock/m001/rank_mass_date", "/stock/m003/rank_mass_date"]
    assert_result_frame(both, BLOCK)
    pd.testing.assert_frame_equal(both, alone)


@pytest.mark.parametrize("empty", ["m001", "m003"])
def test_brokers_of_one_market_only(answers, empty):
    full = "m003" if empty == "m001" else "m001"
    answers.table[f"/stock/{empty}/member_date"] = []
    answers.table[f"/stock/{full}/member_date"] = [
        {"BRKCODE": "7", "SDATE": "a", "EDATE": "b", "KORBRKNAME": "가", "BRKNAMEE": "A", "BRKBUYVOL": 1,
         "BRKBUYAMT": 2, "BRKSELLVOL": 3, "BRKSELLAMT": 4}]
    df = lm.sum_broker_stocks("20240102", "20240105")
    assert_result_frame(df, BROKER_BOTH)
    assert df.iloc[0].tolist() == [7, "a", "b", "가", "A", 1, 2, 3, 4]
    assert len(answers.calls) == 2


def test_both_markets_without_rows(answers):
    for code in ("m001", "m003"):
        answers.table[f"/stock/{code}/rank_invest_date"] = []
    with pytest.raises(ValueError, match="^데이터 없음$"):
        lm.sum_investor_stocks("20240106", "20240107")
    assert len(answers.calls) == 2


def test_a_weekend_has_no_rows(api):
    with pytest.raises(ValueError, match="^데이터 없음$"):
        lm.sum_short_stocks("20240106", "20240107")
    assert len(api.requests) == 2


def test_other_errors_of_either_market_end_the_call(api, monkeypatch):
    api.fault(success=False, message="조회 한도 초과")
    with pytest.raises(Exception, match="^조회 한도 초과$"):
        lm.sum_short_stocks("20240102", "20240105")
    assert len(api.requests) == 1  # the KOSDAQ request is never sent

    def failing_kosdaq(url, *args, **kwargs):
        if "/m003/" in url:
            raise ConnectionError("down")
        return call_api(url, *args, **kwargs)

    monkeypatch.setattr(sm, "call_api", failing_kosdaq)
    with pytest.raises(ConnectionError, match="^down$"):
        lm.sum_block_stocks("20200224", "20200224")  # also when the other market has no rows
    with pytest.raises(ConnectionError, match="^down$"):
        lm.sum_broker_stocks("20240102", "20240105")


# ---------------------------------------------------------------- the block-trade period guard

@pytest.mark.parametrize("start, end, refused", [
    ("20230101", "20240101", False),   # 365 days
    ("20240101", "20250101", True),    # 366 days across 29 February
    ("20240301", "20250301", False),   # 365 days
    ("20240105", "20240102", False),   # the start after the end passes
])
def test_block_period_guard(api, start, end, refused):
    if refused:
        with pytest.raises(ValueError) as info:
            lm.sum_block_stocks(start, end, "KOSPI")  # the limit error comes before the market test
        assert str(info.value) == LIMIT_ERROR and api.requests == []
    else:
        with pytest.raises(ValueError, match=MARKET_ERROR):
            lm.sum_block_stocks(start, end, "KOSPI")
        api.fault(results=[])
        with pytest.raises(ValueError, match="^데이터 없음$"):
            lm.sum_block_stocks(start, end, KOSPI)
        [request] = api.requests
        assert request.fields[3:] == [("sdate", start), ("edate", end)]


def test_default_period_passes_the_guard(api, dates_seen):
    api.fault(results=[], times=2)
    with pytest.raises(ValueError, match="^데이터 없음$"):
        lm.sum_block_stocks()
    assert dates_seen == [(None, None)]
    start, end = _date2dt_startend(None, None)
    assert end == dt.date.today() and (end - start).days == 365
    assert api.requests[0].fields[3:] == [("sdate", start.strftime("%Y%m%d")), ("edate", end.strftime("%Y%m%d"))]


def test_other_periods_have_no_guard(api):
    api.fault(results=[], times=3)
    for func in ("sum_short_stocks", "sum_investor_stocks", "sum_broker_stocks"):
        with pytest.raises(ValueError, match="^데이터 없음$"):
            getattr(lm, func)("20220101", "20240101", KOSPI)
    assert [r.fields[-2:] for r in api.requests] == [[("sdate", "20220101"), ("edate", "20240101")]] * 3


# ---------------------------------------------------------------- argument and market errors

@pytest.mark.parametrize("func", PERIOD_FUNCTIONS)
@pytest.mark.parametrize("market", ["KOSPI", "", "유가증권 ", 1, [KOSPI]])
def test_market_error_comes_after_the_dates(api, dates_seen, func, market):
    with pytest.raises(ValueError) as info:
        getattr(lm, func)("20240102", "20240105", market)
    assert str(info.value) == MARKET_ERROR
    assert dates_seen == [("20240102", "20240105")] and api.requests == []
    with pytest.raises(ValueError, match="start_date"):
        getattr(lm, func)("2024-02-30", "20240105", market)


@pytest.mark.parametrize("func", PERIOD_FUNCTIONS)
def test_binding_errors_come_first(api, dates_seen, func):
    cases = [
        (lambda f: f("20240102", "20240105", KOSPI, "x"), f"{func}() takes at most 3 positional arguments (4 given)"),
        (lambda f: f(start="20240102"), f"{func}() got an unexpected keyword argument 'start'"),
        (lambda f: f("20240102", start_date="20240102"),
         f"{func}() got multiple values for keyword argument 'start_date'"),
    ]
    for call, message in cases:
        with pytest.raises(TypeError) as info:
            call(getattr(lm, func))
        assert str(info.value) == message
    assert dates_seen == [] and api.requests == []


def test_dates_reach_the_conversion_unchanged(answers, dates_seen):
    answers.table["/stock/m003/rank_short_date"] = [{"F16013": "000010", "SDATE": "s", "EDATE": "e", "F15015": 1,
                                                     "F15023": 2, "F33094": 3, "F33095": 4}]
    start = dt.date(2024, 1, 2)
    df = lm.sum_short_stocks(start, market=KOSDAQ)
    assert dates_seen == [(start, None)]
    assert answers.calls == [("/stock/m003/rank_short_date", {"criteria_code": "F33094", "sdate": "20240102",
                                                              "edate": dt.date.today().strftime("%Y%m%d")})]
    assert df.iloc[0].tolist() == ["000010", "s", "e", 1, 2, 3, 4]


def test_calls_go_through_the_module_globals(monkeypatch):
    seen = []
    monkeypatch.setattr(sm, "call_api", lambda *args, **kw: seen.append((args, kw)) or f"frame{len(seen)}")
    monkeypatch.setattr(sm, "np", SimpleNamespace(int64="INT"))
    monkeypatch.setattr(sm, "_date2dt_startend", lambda s, e: (dt.date(2024, 1, 2), dt.date(2024, 1, 3)))
    assert lm.sum_short_stocks("any", "thing", KOSPI) == "frame1"
    (args, kw), = seen
    assert args == ("/stock/m001/rank_short_date", {"criteria_code": "F33094", "sdate": "20240102",
                                                    "edate": "20240103"})
    assert list(kw) == ["column_info", "sort_key"] and kw["sort_key"] == "SYMBOL"
    assert kw["column_info"] == [("F16013", "SYMBOL", "string"), ("SDATE", "START_DATE", "string"),
                                 ("EDATE", "END_DATE", "string"), ("F15015", "VOLUME", "INT"),
                                 ("F15023", "AMOUNT", "INT"), ("F33094", "SHORT_VOLUME", "INT"),
                                 ("F33095", "SHORT_AMOUNT", "INT")]
    # a fresh table every call
    lm.sum_short_stocks(None, None, KOSDAQ)
    assert seen[1][1]["column_info"] == kw["column_info"] and seen[1][1]["column_info"] is not kw["column_info"]
    seen.clear()
    sm.sum_investor_stocks(None, "x", KOSDAQ)
    sm._sum_investor_index_today(KOSDAQ, "3")
    (period_args, period_kw), (index_args, index_kw) = seen
    assert period_args[0] == "/stock/m003/rank_invest_date" and period_kw["sort_key"] == "SYMBOL"
    assert period_kw["column_info"] == [("F16013", "SYMBOL", "string"), ("SDATE", "START_DATE", "string"),
                                        ("EDATE", "END_DATE", "string")] + [(f, c, "INT") for f, c in SCHEME]
    assert index_args == ("/stock/m004/invest_basic_info", {"jcode": "3"}) and list(index_kw) == ["column_info"]
    assert index_kw["column_info"] == [("F16013", "SYMBOL", "string")] + [(f, c, "INT") for f, c in NET_SCHEME]


def test_investor_scheme():
    fields = [f for f, _ in SCHEME]
    assert len(SCHEME) == 88 and len(NET_SCHEME) == 28
    assert SCHEME[0] == ("F06507_12", "VOLUME_BUY_ALL") and SCHEME[-1] == ("F06511_15", "AMOUNT_NET_FOR_ETC")
    assert SCHEME[11] == ("F06507_13", "VOLUME_BUY_INS_PEF") and SCHEME[12] == ("F06507_07", "VOLUME_BUY_INS_ETC")
    assert NET_SCHEME[0] == ("F06508_08", "VOLUME_NET_INS")
    assert not any(f.startswith(("F06508_12", "F06511_12")) for f in fields)
    assert [sum(f.startswith(g) for f in fields) for _, g in GROUPS] == [15, 15, 14, 15, 15, 14]


# ---------------------------------------------------------------- investor flows

def test_today_investor_flows(api):
    df = sm._sum_investor_stocks_today()
    first, second = api.requests
    assert (first.path, second.path) == ("/stock/m001/rank_invest", "/stock/m003/rank_invest")
    assert first.fields[2:] == second.fields[2:] == [("criteria_code", "F06508_08"), ("sort_code", "0")]
    assert_result_frame(df, INVESTOR_TODAY)
    assert df["SYMBOL"].is_monotonic_increasing and len(df) == len(api.universe.stocks[KOSPI]) + len(
        api.universe.stocks[KOSDAQ])
    api.requests.clear()
    kosdaq = sm._sum_investor_stocks_today(KOSDAQ)
    assert [r.path for r in api.requests] == ["/stock/m003/rank_invest"]
    assert_result_frame(kosdaq, INVESTOR_TODAY)


def test_today_rows_of_both_markets_are_kept_apart(answers):
    def records(*symbols):
        return [{"F16013": s, **{f: i for i, (f, _) in enumerate(SCHEME)}} for s in symbols]

    answers.table["/stock/m001/rank_invest"] = records("000030", "000010")
    answers.table["/stock/m003/rank_invest"] = records("000020", "000010")
    df = sm._sum_investor_stocks_today(None)
    assert_result_frame(df, INVESTOR_TODAY)
    assert df["SYMBOL"].tolist() == ["000010", "000010", "000020", "000030"]
    assert answers.calls == [("/stock/m001/rank_invest", {"criteria_code": "F06508_08", "sort_code": "0"}),
                             ("/stock/m003/rank_invest", {"criteria_code": "F06508_08", "sort_code": "0"})]


@pytest.mark.parametrize("market", ["KOSPI", "", 0])
def test_today_market_error(api, market):
    with pytest.raises(ValueError) as info:
        sm._sum_investor_stocks_today(market)
    assert str(info.value) == MARKET_ERROR and api.requests == []


def test_investor_flows_add_up(api):
    """The stand-in's flows: the main classes net out, subclasses add up to their class."""
    for df in (lm.sum_investor_stocks(), lm.sum_investor_stocks("20240102", "20240131", KOSPI)):
        for measure in ("VOLUME", "AMOUNT"):
            net = df[[f"{measure}_NET_{c}" for c in MAIN_CLASSES]].sum(axis=1)
            assert (net == 0).all()
            for side in ("BUY", "SELL", "NET"):
                ins = df[[f"{measure}_{side}_INS_{c}" for c in ("SEC", "INS", "ASM", "BNK", "OTH", "PNS", "PEF",
                                                                 "ETC")]].sum(axis=1)
                assert (ins == df[f"{measure}_{side}_INS"]).all()
                assert (df[f"{measure}_{side}_FOR_REG"] + df[f"{measure}_{side}_FOR_ETC"]
                        == df[f"{measure}_{side}_FOR"]).all()
            assert (df[f"{measure}_BUY_ALL"] == df[f"{measure}_SELL_ALL"]).all()


def test_period_sums_match_the_daily_rows(api):
    symbol = api.universe.stocks[KOSDAQ][3].symbol
    short = lm.sum_short_stocks("20240102", "20240131", KOSDAQ).set_index("SYMBOL").loc[symbol]
    block = lm.sum_block_stocks("20230102", "20231229").set_index("SYMBOL").loc[symbol]
    daily_short = lm.daily_short_stock(symbol, "20240102", "20240131")
    daily_block = lm.daily_block_stock(symbol, "20230102", "20231229")
    for c in ("VOLUME", "AMOUNT", "SHORT_VOLUME", "SHORT_AMOUNT"):
        assert short[c] == daily_short[c].sum()
    for c in SESSIONS:
        assert block[c] == daily_block[c].sum()
    investors = lm.sum_investor_stocks("20240102", "20240131", KOSDAQ).set_index("SYMBOL").loc[symbol]
    assert investors["VOLUME_BUY_ALL"] == short["VOLUME"] and investors["AMOUNT_SELL_ALL"] == short["AMOUNT"]


@pytest.mark.parametrize("args, kwargs, market", [
    ((), {}, None),
    ((None, None, KOSDAQ), {}, KOSDAQ),
    ((), {"market": ""}, ""),
])
def test_without_dates_the_today_function_answers(monkeypatch, dates_seen, args, kwargs, market):
    calls = []
    monkeypatch.setattr(sm, "_sum_investor_stocks_today", lambda *a, **kw: calls.append((a, kw)) or "today")
    assert lm.sum_investor_stocks(*args, **kwargs) == "today"
    assert calls == [((), {"market": market})] and dates_seen == []


def test_today_road_through_the_service(api):
    df = lm.sum_investor_stocks(market=KOSDAQ)
    assert [r.path for r in api.requests] == ["/stock/m003/rank_invest"]
    assert_result_frame(df, INVESTOR_TODAY)
    with pytest.raises(ValueError, match=MARKET_ERROR):
        lm.sum_investor_stocks(market="")


@pytest.mark.parametrize("args, error", [
    (("20240102", None), "^데이터 없음$"),
    ((None, "20240131"), "^데이터 없음$"),
    (("", None), "start_date"),  # an empty text is not None: the conversion refuses it
])
def test_one_date_takes_the_period_road(answers, dates_seen, args, error):
    answers.table["/stock/m001/rank_invest_date"] = []
    with pytest.raises(ValueError, match=error):
        lm.sum_investor_stocks(*args, KOSPI)
    assert dates_seen == [args]
    assert [url for url, _ in answers.calls] == (["/stock/m001/rank_invest_date"] if args[0] != "" else [])


# ---------------------------------------------------------------- today's flows of a sector index

@pytest.mark.parametrize("market, code", [(KOSPI, "m002"), (KOSDAQ, "m004")], ids=["kospi", "kosdaq"])
def test_index_investor_flows_today(api, market, code):
    df = sm._sum_investor_index_today(market, "1")
    [request] = api.requests
    assert request.path == f"/stock/{code}/invest_basic_info"
    assert [k for k, _ in request.fields] == ["cust_id", "auth_key", "jcode"] and request.fields[2] == ("jcode", "1")
    assert_result_frame(df, INDEX_TODAY)
    history = lm.daily_investor_index(market, "1", dt.date.today() - dt.timedelta(days=7))
    last = history.sort_values("DATE").iloc[-1]
    assert df.iloc[0][1:].tolist() == last[2:].tolist()


def test_index_investor_flows_keep_the_service_order(api):
    row = call_api("/stock/m002/invest_basic_info", {"jcode": "1"}).iloc[0].to_dict()
    api.fault(results=[{**row, "F16013": "2"}, row, {**row, "F16013": "10"}])
    df = sm._sum_investor_index_today(KOSPI, "1")
    assert df["SYMBOL"].tolist() == ["2", "1", "10"] and list(df.index) == [0, 1, 2]


@pytest.mark.parametrize("args, error, message", [
    ((None, "1"), TypeError, "Argument 'market' has incorrect type (expected str, got NoneType)"),
    ((1, 1), TypeError, "Argument 'market' has incorrect type (expected str, got int)"),
    ((KOSPI, 1), TypeError, "Argument 'symbol' has incorrect type (expected str, got int)"),
    (("KOSPI", "1"), ValueError, MARKET_ERROR),
    (("코스닥 ", "1"), ValueError, MARKET_ERROR),
    ((KOSPI,), TypeError, "_sum_investor_index_today() takes exactly 2 positional arguments (1 given)"),
])
def test_index_investor_errors(api, args, error, message):
    with pytest.raises(error) as info:
        sm._sum_investor_index_today(*args)
    assert str(info.value) == message and api.requests == []


def test_index_investor_service_errors(api):
    with pytest.raises(Exception, match="존재하지 않는 종목코드"):
        sm._sum_investor_index_today(KOSDAQ, "999")
    api.fault(results=[])
    with pytest.raises(ValueError, match="^데이터 없음$"):
        sm._sum_investor_index_today(KOSDAQ, "1")


# ---------------------------------------------------------------- the stand-in's rankings

def test_stand_in_ranks_by_the_criterion(api):
    payload = {"criteria_code": "F33094", "sdate": "20240102", "edate": "20240105"}
    assert call_api("/stock/m001/rank_short_date", payload)["F33094"].is_monotonic_decreasing
    up = call_api("/stock/m003/rank_invest", {"criteria_code": "F06508_08", "sort_code": "1"})
    assert up["F06508_08"].is_monotonic_increasing
    for form, message in [({**payload, "criteria_code": "F99999"}, "지원하지 않는 정렬 기준입니다: F99999"),
                          ({**payload, "sort_code": "2"}, "정렬 방향은 0 또는 1이어야 합니다: 2"),
                          ({"criteria_code": "F33094", "sdate": "20240102"}, "필수 입력값이 없습니다: edate")]:
        with pytest.raises(Exception) as info:
            call_api("/stock/m001/rank_short_date", form)
        assert str(info.value) == message
