"""The symbol directory against the stand-in VARDE service: memoised
listings, market and security-group lookups, and name searches."""

import re
import sys

import pandas as pd
import pytest

import lumora as lm
from lumora.data.stock import symbol

KOSPI, KOSDAQ = "유가증권", "코스닥"
PUBLIC = ["symbol_stock", "symbol_kospi_stock", "symbol_kosdaq_stock", "get_stock_market", "get_stock_type",
          "symbol_search_stock", "symbol_index", "symbol_kospi_index", "symbol_kosdaq_index",
          "symbol_search_index"]

STOCK_COLUMNS = {"ISIN": "string", "SYMBOL": "string", "NAME": "string", "NAME_EN": "string",
                 "SEC_TYPE": "string", "ADMIN_ISSUE": "int64", "MARKET": "string"}
INDEX_COLUMNS = {"SYMBOL": "string", "NAME": "string", "NAME_EN": "string"}
COMBINED_INDEX_COLUMNS = {**INDEX_COLUMNS, "MARKET": "object"}


# The memoising wrappers as published; tests may rebind the module globals.
WRAPPERS = {name: getattr(symbol, name) for name in PUBLIC}


def clear_memo():
    for wrapper in WRAPPERS.values():
        wrapper.cache_clear()


@pytest.fixture
def fresh(api):
    """Empty memos before and after the test, so requests can be counted."""
    clear_memo()
    yield api
    clear_memo()


def paths(service):
    return [r.path for r in service.requests]


def kosdaq_symbol(service):
    return service.universe.stocks[KOSDAQ][0].symbol


def assert_frame_layout(df, columns):
    assert list(df.columns) == list(columns)
    assert {c: str(t) for c, t in df.dtypes.items()} == columns
    assert list(df.index) == list(range(len(df)))


# ---------------------------------------------------------------- listings

@pytest.mark.parametrize("name, markets, columns, kind", [
    ("symbol_kospi_stock", [KOSPI], STOCK_COLUMNS, "stocks"),
    ("symbol_kosdaq_stock", [KOSDAQ], STOCK_COLUMNS, "stocks"),
    ("symbol_stock", [KOSPI, KOSDAQ], STOCK_COLUMNS, "stocks"),
    ("symbol_kospi_index", [KOSPI], INDEX_COLUMNS, "indices"),
    ("symbol_kosdaq_index", [KOSDAQ], INDEX_COLUMNS, "indices"),
    ("symbol_index", [KOSPI, KOSDAQ], COMBINED_INDEX_COLUMNS, "indices"),
])
def test_listing_frames(fresh, name, markets, columns, kind):
    df = getattr(lm, name)()
    assert_frame_layout(df, columns)
    served = [(m, inst) for m in markets for inst in getattr(fresh.universe, kind)[m]]
    if kind == "stocks":
        # sorted by ISIN, although the service lists them in another order
        served.sort(key=lambda pair: pair[1].isin)
        assert list(df["ISIN"]) == [inst.isin for _, inst in served]
        assert list(df["SEC_TYPE"]) == [inst.sec_type for _, inst in served]
        assert list(df["ADMIN_ISSUE"]) == [inst.admin_issue for _, inst in served]
    # indices keep the service's order, the securities market first
    assert list(df["SYMBOL"]) == [inst.symbol for _, inst in served]
    # Korean names lose their blanks; English names keep theirs
    assert any(" " in inst.name for _, inst in served)
    assert list(df["NAME"]) == [inst.name.replace(" ", "") for _, inst in served]
    assert list(df["NAME_EN"]) == [inst.name_en for _, inst in served]
    if "MARKET" in columns:
        assert list(df["MARKET"]) == [m for m, _ in served]


def test_each_listing_is_fetched_once_per_process(fresh):
    listings = ["symbol_stock", "symbol_kospi_stock", "symbol_kosdaq_stock",
                "symbol_index", "symbol_kospi_index", "symbol_kosdaq_index"]
    first = {name: getattr(lm, name)() for name in listings}
    lm.get_stock_market(kosdaq_symbol(fresh))
    lm.get_stock_type("005930")
    lm.symbol_search_stock("한")
    lm.symbol_search_index("코스닥")
    for name in listings:
        assert getattr(lm, name)() is first[name]
    assert sorted(paths(fresh)) == ["/stock/m001/code_info", "/stock/m002/code_info",
                                    "/stock/m003/code_info", "/stock/m004/code_info"]
    # a listing request carries the credentials and nothing else
    assert all([k for k, _ in r.fields] == ["cust_id", "auth_key"] for r in fresh.requests)


def test_combined_stock_listing_is_built_from_the_stored_listings(fresh):
    kospi, kosdaq = lm.symbol_kospi_stock(), lm.symbol_kosdaq_stock()
    n = len(fresh.requests)
    combined = lm.symbol_stock()
    assert len(fresh.requests) == n
    assert len(combined) == len(kospi) + len(kosdaq)
    combined.loc[0, "NAME"] = "바뀐이름"
    assert "바뀐이름" not in set(kospi["NAME"]) | set(kosdaq["NAME"])


def test_combined_index_listing_leaves_the_stored_listings_alone(fresh):
    kospi = lm.symbol_kospi_index()
    assert list(kospi.columns) == ["SYMBOL", "NAME", "NAME_EN"]
    combined = lm.symbol_index()
    assert combined["MARKET"].dtype == object
    # what the single-market listings return does not depend on call history
    for name in ("symbol_kospi_index", "symbol_kosdaq_index"):
        assert list(getattr(lm, name)().columns) == ["SYMBOL", "NAME", "NAME_EN"]
    assert lm.symbol_kospi_index() is kospi
    assert lm.symbol_search_index() is combined


def test_failed_listing_is_not_stored(fresh):
    fresh.fault(success=False, message="점검 중입니다")
    with pytest.raises(Exception, match="^점검 중입니다$"):
        lm.symbol_kospi_stock()
    df = lm.symbol_kospi_stock()
    assert lm.symbol_kospi_stock() is df
    assert paths(fresh) == ["/stock/m001/code_info"] * 2


# ---------------------------------------------------------------- lookups

def test_get_stock_market_asks_kosdaq_only_when_needed(fresh):
    assert lm.get_stock_market("005930") == KOSPI
    assert paths(fresh) == ["/stock/m001/code_info"]
    assert lm.get_stock_market(kosdaq_symbol(fresh)) == KOSDAQ
    assert paths(fresh) == ["/stock/m001/code_info", "/stock/m003/code_info"]


def test_get_stock_market_answers_repeats_from_its_memo(fresh, monkeypatch):
    assert lm.get_stock_market("005930") == KOSPI

    def no_listing():
        raise AssertionError("listing read again")

    monkeypatch.setattr(symbol, "symbol_kospi_stock", no_listing)
    assert lm.get_stock_market("005930") == KOSPI


def test_lookups_read_the_listings_through_module_globals(fresh, monkeypatch):
    stand_in = pd.DataFrame({"SYMBOL": pd.array(["ZZZ999"], dtype="string"),
                             "SEC_TYPE": pd.array(["EF"], dtype="string")})
    monkeypatch.setattr(symbol, "symbol_kospi_stock", lambda: stand_in)
    monkeypatch.setattr(symbol, "symbol_stock", lambda: stand_in)
    assert lm.get_stock_market("ZZZ999") == KOSPI
    assert lm.get_stock_type("ZZZ999") == "EF"
    assert fresh.requests == []


@pytest.mark.parametrize("func", ["get_stock_market", "get_stock_type"])
@pytest.mark.parametrize("code", ["5930", "005930 ", "A005930", "없음"])
def test_unknown_symbol(fresh, func, code):
    with pytest.raises(ValueError) as info:
        getattr(lm, func)(code)
    assert str(info.value) == f'symbol="{code}" : 알 수 없는 종목코드입니다'
    # errors are not memoised
    assert getattr(lm, func).cache_info().currsize == 0


def test_get_stock_type_returns_the_security_group(fresh):
    for market in (KOSPI, KOSDAQ):
        for inst in fresh.universe.stocks[market]:
            assert lm.get_stock_type(inst.symbol) == inst.sec_type


def test_get_stock_type_refuses_a_symbol_listed_twice(fresh):
    listing = lm.symbol_stock()
    listing.loc[len(listing)] = listing.iloc[0]
    code = listing.loc[0, "SYMBOL"]
    with pytest.raises(ValueError, match=f'^symbol="{code}" : 알 수 없는 종목코드입니다$'):
        lm.get_stock_type(code)


def test_get_stock_type_refuses_a_missing_security_group(fresh):
    listing = lm.symbol_stock()
    listing.loc[0, "SEC_TYPE"] = pd.NA
    with pytest.raises(TypeError, match="^Expected str, got NAType$"):
        lm.get_stock_type(listing.loc[0, "SYMBOL"])


# ---------------------------------------------------------------- searches

def test_search_without_keywords_returns_the_listing_itself(fresh):
    assert lm.symbol_search_stock() is lm.symbol_stock()
    assert lm.symbol_search_index() is lm.symbol_index()


@pytest.mark.parametrize("func, listing, keywords", [
    ("symbol_search_stock", "symbol_stock", ("한",)),
    ("symbol_search_stock", "symbol_stock", ("한", "증권")),
    ("symbol_search_stock", "symbol_stock", ("증권", "한")),
    ("symbol_search_stock", "symbol_stock", ("대양", "에너지|식품")),
    ("symbol_search_stock", "symbol_stock", ("한빛|한결", "바이오")),
    ("symbol_search_stock", "symbol_stock", ("^한",)),
    ("symbol_search_index", "symbol_index", ("코스닥",)),
    ("symbol_search_index", "symbol_index", ("형주", "^[대중]")),
])
def test_search_applies_each_keyword_as_a_pattern_in_turn(fresh, func, listing, keywords):
    full = getattr(lm, listing)()
    expected = full
    for k in keywords:
        expected = expected[[re.match(f".*{k}.*", name) is not None for name in expected["NAME"]]]
    found = getattr(lm, func)(*keywords)
    assert 0 < len(found) < len(full)
    pd.testing.assert_frame_equal(found, expected.reset_index(drop=True))
    assert getattr(lm, func)(*keywords) is found


def test_search_keyword_is_an_unescaped_pattern(fresh):
    # ".*대양.*" then ".*에너지|식품.*": the alternation splits the whole pattern
    assert list(lm.symbol_search_stock("대양", "에너지|식품")["NAME"]) == ["대양에너지"]
    assert len(lm.symbol_search_stock(".")) == len(lm.symbol_stock())


def test_search_keywords_match_names_without_blanks(fresh):
    spaced = next(i.name for m in (KOSPI, KOSDAQ) for i in fresh.universe.stocks[m] if " " in i.name)
    assert len(lm.symbol_search_stock(spaced)) == 0
    assert list(lm.symbol_search_stock(spaced.replace(" ", ""))["NAME"]) == [spaced.replace(" ", "")]
    empty = lm.symbol_search_stock(5)
    assert list(empty.columns) == list(STOCK_COLUMNS) and len(empty) == 0


def test_search_with_a_bad_pattern_raises_and_stores_nothing(fresh):
    with pytest.raises(re.error):
        lm.symbol_search_stock("(")
    assert lm.symbol_search_stock.cache_info().currsize == 0


# ---------------------------------------------------------------- binding and entry tests

@pytest.mark.parametrize("call, error", [
    (lambda: lm.get_stock_market(None),
     "Argument 'symbol' has incorrect type (expected str, got NoneType)"),
    (lambda: lm.get_stock_market(5930), "Argument 'symbol' has incorrect type (expected str, got int)"),
    (lambda: lm.get_stock_type(b"005930"), "Argument 'symbol' has incorrect type (expected str, got bytes)"),
    (lambda: lm.get_stock_market(["005930"]), "unhashable type: 'list'"),
    (lambda: lm.get_stock_market(), "get_stock_market() takes exactly 1 positional argument (0 given)"),
    (lambda: lm.get_stock_type("005930", "x"), "get_stock_type() takes exactly 1 positional argument (2 given)"),
    (lambda: lm.get_stock_market("005930", code="x"),
     "get_stock_market() got an unexpected keyword argument 'code'"),
    (lambda: lm.symbol_kospi_stock(1), "symbol_kospi_stock() takes exactly 0 positional arguments (1 given)"),
    (lambda: lm.symbol_index(market="x"), "symbol_index() got an unexpected keyword argument 'market'"),
    (lambda: lm.symbol_search_stock(keyword="한국"),
     "symbol_search_stock() got an unexpected keyword argument 'keyword'"),
    (lambda: lm.symbol_search_index({"a": 1}), "unhashable type: 'dict'"),
])
def test_argument_errors_come_before_any_request(fresh, call, error):
    with pytest.raises(TypeError) as info:
        call()
    assert str(info.value) == error
    assert fresh.requests == []


# ---------------------------------------------------------------- the module

def test_module_attributes():
    assert symbol.__doc__ == "lumora.data.stock.symbol 모듈은 주식 및 지수의 심볼(코드) 정보를 제공합니다.\n\n"
    assert symbol.__module_order__ == 1
    assert symbol.__all__ == PUBLIC
    names = [k for k in vars(symbol) if not k.startswith("__")]
    assert names == ["cache", "np", "pd", "call_api", "symbol_kospi_stock", "symbol_kosdaq_stock",
                     "symbol_stock", "symbol_kospi_index", "symbol_kosdaq_index", "symbol_index",
                     "get_stock_market", "get_stock_type", "symbol_search_stock", "symbol_search_index"]
    for name in PUBLIC:
        wrapper = getattr(symbol, name)
        assert wrapper.cache_parameters() == {"maxsize": None, "typed": False}
        assert wrapper.__wrapped__.__name__ == name
        assert wrapper.__module__ == "lumora.data.stock.symbol"
        assert getattr(lm, name) is wrapper


@pytest.mark.parametrize("name, annotations", [
    ("symbol_kospi_stock", {"return": "pd.DataFrame"}),
    ("symbol_index", {"return": "pd.DataFrame"}),
    ("get_stock_market", {"symbol": "str", "return": "str"}),
    ("get_stock_type", {"symbol": "str", "return": "str"}),
    ("symbol_search_stock", {"keyword_list": "str", "return": "pd.DataFrame"}),
    ("symbol_search_index", {"keyword_list": "str", "return": "pd.DataFrame"}),
])
def test_annotations_are_texts(name, annotations):
    assert getattr(symbol, name).__annotations__ == annotations


@pytest.mark.parametrize("name, summary, lines", [
    ("symbol_kospi_stock", "유가증권시장 종목 목록을 반환하는 함수",
     ["- ISIN 종목코드순으로 정렬.", "- `/stock/m001/code_info`", '| MARKET | 시장유형 (모두 "유가증권") | str |',
      "| ADMIN_ISSUE | 주식통합시장조치 | int64 |", "| 89 | 공매도금지 |", ">>> lm.symbol_kospi_stock()"]),
    ("symbol_stock", "한국거래소(유가증권시장 및 코스닥시장) 종목 목록을 반환하는 함수",
     ["- `/stock/m001/code_info`", "- `/stock/m003/code_info`",
      '| MARKET | 시장유형 ("유가증권" 또는 "코스닥") | str |', "| SC | 선박투자회사 |"]),
    ("symbol_kosdaq_index", "코스닥시장 지수 목록을 반환하는 함수",
     ["- 지수코드순으로 정렬.", "- `/stock/m004/code_info`", ">>> lm.symbol_kosdaq_index()"]),
    ("symbol_index", "한국거래소(유가증권시장 및 코스닥시장) 지수 목록을 반환하는 함수",
     ['| MARKET | 시장("유가증권" 또는 "코스닥") | str |']),
    ("get_stock_market", "주식 종목의 해당 시장을 나타내는 문자열을 반환하는 함수",
     [":param str symbol: 조회할 종목의 단축 종목코드", ':return str: "유가증권", "코스닥" 문자열 또는 에러',
      '>>> lm.get_stock_market("000250")']),
    ("get_stock_type", "주식 종목의 상품 증권그룹(유형 코드)를 반환하는 함수",
     ["SEC_TYPE 증권그룹 값의 의미", "| EF | 상장지수펀드 (ETF: Exchange Traded Fund) |"]),
    ("symbol_search_stock", "주식 종목코드를 검색하는 함수",
     ['>>> lm.symbol_search_stock("한국", "금융")']),
    ("symbol_search_index", "지수 종목코드를 검색하는 함수", ['>>> lm.symbol_search_index("동일가중")']),
])
def test_docstrings(name, summary, lines):
    doc = getattr(symbol, name).__doc__
    assert doc.splitlines()[0] == summary
    body = [line.strip() for line in doc.splitlines()]
    for line in lines + ["##### 예제 코드", ">>> import lumora as lm"]:
        assert line in body
    assert sys.modules["lumora.data.stock.symbol"] is symbol
