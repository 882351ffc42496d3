"""The data service client: call_api against the stand-in service, and the
column formatter."""

import datetime as dt
import inspect
import json
from collections import OrderedDict

import numpy as np
import pandas as pd
import pytest
import requests

import lumora.data._core_ as core
from lumora.data._core_ import call_api, format_columns

CALL_API_ANNOTATIONS = {
    "url": "str",
    "payload": "Dict[str, str]",
    "column_info": "Optional[List[Tuple[str, str, Any]]]",
    "sort_key": "Optional[Union[str, List[str]]]",
    "ascending": "bool",
    "preprocessing_1": "Optional[Callable]",
    "preprocessing_2": "Optional[Callable]",
    "return": "pd.DataFrame",
}


# --- the function objects -------------------------------------------------

def test_call_api_introspection():
    sig = inspect.signature(call_api)
    assert list(sig.parameters) == list(CALL_API_ANNOTATIONS)[:-1]
    assert all(p.kind is p.POSITIONAL_OR_KEYWORD for p in sig.parameters.values())
    assert {n: p.annotation for n, p in sig.parameters.items()} == {
        k: v for k, v in CALL_API_ANNOTATIONS.items() if k != "return"}
    assert sig.return_annotation == "pd.DataFrame"
    assert sig.parameters["url"].default is inspect.Parameter.empty
    assert call_api.__annotations__ == CALL_API_ANNOTATIONS
    assert list(call_api.__annotations__) == list(CALL_API_ANNOTATIONS)
    assert call_api.__defaults__[1:] == (None, None, True, None, None)
    assert call_api.__defaults__[0] == {} and type(call_api.__defaults__[0]) is dict
    assert sig.parameters["payload"].default is call_api.__defaults__[0]
    assert call_api.__kwdefaults__ is None
    assert (call_api.__name__, call_api.__qualname__, call_api.__module__) == (
        "call_api", "call_api", "lumora.data._core_")
    assert call_api.__doc__.startswith("VARDE API 호출함수\n\n    :param str url: 세부 API 주소\n")
    assert call_api.__doc__.endswith("    :return pd.DataFrame: 데이터프레임\n    ")


def test_format_columns_introspection():
    assert format_columns.__defaults__ == (None, True, None, None)
    assert list(format_columns.__annotations__) == [
        "df", "column_info", "sort_key", "ascending", "preprocessing_1", "preprocessing_2", "return"]
    assert format_columns.__annotations__["column_info"] == "List[Tuple[str, str, Any]]"
    lines = format_columns.__doc__.split("\n")
    assert lines[0] == "데이터프레임의 컬럼 이름과 데이터 타입을 변형"
    assert lines[4] == '        ("API 호출결과의 열이름", "새 열이름", "새 데이터 타입") 튜플을 원소로 가지는 리스트'
    assert lines[-2] == "    :return pd.DataFrame: 출력 데이터프레임" and lines[-1] == "    "


def test_module_namespace():
    assert core.__all__ == ["call_api", "format_columns"]
    names = list(vars(core))
    expected = ["__all__", "datetime", "warnings", "OrderedDict", "Any", "Callable", "Dict", "List",
                "Optional", "Tuple", "Union", "urljoin", "pd", "get_api", "is_datetime64_any_dtype",
                "is_integer_dtype", "is_string_dtype", "post", "API_URL", "call_api", "format_columns"]
    assert [n for n in names if n in expected] == expected
    assert core.API_URL.startswith(("https://", "http://")) and not core.API_URL.endswith("/")


def test_wraps_like_a_python_function():
    import functools
    cached = functools.cache(format_columns)
    assert cached.__wrapped__ is format_columns
    assert cached.__name__ == "format_columns" and cached.__doc__ == format_columns.__doc__
    assert inspect.signature(cached) == inspect.signature(format_columns)
    format_columns.tag = 1  # functions carry a __dict__
    try:
        assert format_columns.__dict__ == {"tag": 1}
    finally:
        del format_columns.tag


# --- binding and entry tests: nothing is sent ------------------------------

@pytest.mark.parametrize("args, kwargs, message", [
    ((), {}, "call_api() takes at least 1 positional argument (0 given)"),
    (("/x", {}, None, None, True, None, None, None), {},
     "call_api() takes at most 7 positional arguments (8 given)"),
    (("/x",), {"url": "/y"}, "call_api() got multiple values for keyword argument 'url'"),
    (("/x",), {"bogus": 1}, "call_api() got an unexpected keyword argument 'bogus'"),
    ((), {"bogus": 1}, "call_api() takes at least 1 positional argument (0 given)"),
    ((b"/x",), {}, "Argument 'url' has incorrect type (expected str, got bytes)"),
    ((type("S", (str,), {})("/x"),), {}, "Argument 'url' has incorrect type (expected str, got S)"),
    (("/x", OrderedDict()), {}, "Argument 'payload' has incorrect type (expected dict, got collections.OrderedDict)"),
    (("/x", None), {}, "Argument 'payload' has incorrect type (expected dict, got NoneType)"),
    (("/x", {}, ()), {}, "Argument 'column_info' has incorrect type (expected list, got tuple)"),
    ((1, None, ()), {}, "Argument 'url' has incorrect type (expected str, got int)"),
    (("/x", None, ()), {}, "Argument 'payload' has incorrect type (expected dict, got NoneType)"),
])
def test_call_api_refusals(api, monkeypatch, args, kwargs, message):
    calls = []
    monkeypatch.setattr(core, "get_api", lambda: calls.append(1) or ("c", "k"))
    with pytest.raises(TypeError) as err:
        call_api(*args, **kwargs)
    assert str(err.value) == message
    assert calls == [] and api.requests == []


@pytest.mark.parametrize("args, kwargs, message", [
    ((), {}, "format_columns() takes at least 2 positional arguments (0 given)"),
    ((pd.DataFrame(),), {}, "format_columns() takes at least 2 positional arguments (1 given)"),
    ((pd.DataFrame(), [], None, True, None, None, None), {},
     "format_columns() takes at most 6 positional arguments (7 given)"),
    ((pd.DataFrame(), None), {}, "Argument 'column_info' has incorrect type (expected list, got NoneType)"),
    ((pd.DataFrame(), [], "K"), {"sort_key": "K"},
     "format_columns() got multiple values for keyword argument 'sort_key'"),
])
def test_format_columns_refusals(args, kwargs, message):
    with pytest.raises(TypeError) as err:
        format_columns(*args, **kwargs)
    assert str(err.value) == message


def test_globals_are_looked_up_at_each_call(monkeypatch):
    sent = []

    class Answer:
        def json(self):
            return {"success": True, "results": [{"F1": "x"}]}

    monkeypatch.setattr(core, "post", lambda *a, **k: sent.append((a, k)) or Answer())
    monkeypatch.setattr(core, "API_URL", "https://other.example")
    monkeypatch.setattr(core, "get_api", lambda: ("id", "key"))
    out = call_api("/stock/m001/code_info", {"jcode": "005930"})
    assert sent == [(("https://other.example/stock/m001/code_info",
                      {"cust_id": "id", "auth_key": "key", "jcode": "005930"}), {"verify": True})]
    assert out.columns.tolist() == ["F1"]
    monkeypatch.delattr(core, "pd")
    with pytest.raises(NameError, match="^name 'pd' is not defined$"):
        call_api("/x")


@pytest.mark.parametrize("credentials, error, text", [
    (("a", "b", "c"), ValueError, "too many values to unpack (expected 2, got 3)"),
    (("a",), ValueError, "not enough values to unpack (expected 2, got 1)"),
    (None, TypeError, "cannot unpack non-iterable NoneType object"),
])
def test_bad_credentials_source(api, monkeypatch, credentials, error, text):
    monkeypatch.setattr(core, "get_api", lambda: credentials)
    with pytest.raises(error) as err:
        call_api("/stock/m001/code_info")
    assert str(err.value) == text and api.requests == []


# --- against the stand-in service -----------------------------------------

def test_form_fields_and_order(api):
    payload = {"jcode": "005930", "sdate": "20220103", "edate": "20220107"}
    kept = dict(payload)
    out = call_api("/stock/m001/hist_info", payload)
    assert payload == kept
    (req,) = api.requests
    assert req.path == "/stock/m001/hist_info"
    assert req.fields == [("cust_id", api.cust_id), ("auth_key", api.auth_key),
                          ("jcode", "005930"), ("sdate", "20220103"), ("edate", "20220107")]
    assert len(out) == 5 and "F16013" in out.columns  # raw frame, service field names
    for _ in range(2):
        call_api("/stock/m001/code_info")
    assert api.requests[-1].fields == [("cust_id", api.cust_id), ("auth_key", api.auth_key)]
    assert call_api.__defaults__[0] == {}


def test_payload_replaces_a_credential_in_place(api):
    with pytest.raises(Exception) as err:
        call_api("/stock/m001/code_info", {"auth_key": "wrong", "x": "1"})
    assert type(err.value) is Exception  # the service refuses the wrong key
    assert api.requests[0].fields == [("cust_id", api.cust_id), ("auth_key", "wrong"), ("x", "1")]


@pytest.mark.parametrize("url, path", [
    ("/stock/m001/code_info", "/stock/m001/code_info"),
    ("stock/m001/code_info", "/stock/m001/code_info"),
])
def test_url_joining(api, url, path):
    call_api(url)
    assert api.requests[0].path == path


@pytest.mark.parametrize("url", [
    "https://other.example/stock/m001/code_info",
    "//other.example/stock/m001/code_info",
    "http://other.example/stock/m001/code_info",
    " //other.example/stock/m001/code_info",
    "https://{host}/stock/m001/code_info",      # another scheme
    "http://{host}0/stock/m001/code_info",      # another port
    "http://user@{host}/stock/m001/code_info",  # user info
])
def test_url_leaving_the_service_is_refused(api, monkeypatch, url):
    fetched = []
    monkeypatch.setattr(core, "get_api", lambda: fetched.append(1) or (api.cust_id, api.auth_key))
    with pytest.raises(ValueError) as err:
        call_api(url.format(host=api.url.split("://")[1]), {"jcode": "005930"})
    assert str(err.value).startswith("url은 API 주소 아래의 경로여야 함")
    assert "other.example" not in str(err.value)
    assert fetched == [] and api.requests == []


def test_absolute_url_on_the_service_is_sent(api):
    call_api(api.url + "/stock/m001/code_info")
    assert [r.path for r in api.requests] == ["/stock/m001/code_info"]


@pytest.mark.parametrize("fault, error, text", [
    (dict(success=False, message="인증 실패"), Exception, "인증 실패"),
    (dict(success=False), Exception, "None"),
    (dict(success=0, message="zero"), Exception, "zero"),
    (dict(success=None, message="null"), Exception, "null"),
    (dict(results=[]), ValueError, "데이터 없음"),
    (dict(results=None), ValueError, "데이터 없음"),
    (dict(results=[{}, {}]), ValueError, "데이터 없음"),
    (dict(body=json.dumps({"results": []})), KeyError, "'success'"),
    (dict(body=json.dumps({"success": True})), KeyError, "'results'"),
    (dict(body=json.dumps([1, 2])), TypeError, None),
])
def test_answer_failures(api, fault, error, text):
    api.fault(**fault)
    with pytest.raises(error) as err:
        call_api("/stock/m001/code_info")
    assert type(err.value) is error
    if text is not None:
        assert str(err.value) == text


def test_service_error_carries_the_message_as_only_argument(api):
    api.fault(success=False)
    with pytest.raises(Exception) as err:
        call_api("/stock/m001/code_info")
    assert err.value.args == (None,)


def test_non_json_body_and_status_code(api):
    api.fault(body="<html>bad gateway</html>", status=502)
    with pytest.raises(requests.exceptions.JSONDecodeError):
        call_api("/stock/m001/code_info")
    api.fault(status=500)  # the status code is not looked at
    assert len(call_api("/stock/m001/code_info")) > 0
    api.fault(success="false")  # a non-empty text counts as success
    assert len(call_api("/stock/m001/code_info")) > 0


def test_column_info_none_keeps_the_raw_answer(api):
    raw = call_api("/stock/m001/code_info", sort_key="F16012")
    formatted = call_api("/stock/m001/code_info", column_info=[("F16012", "ISIN", "string")],
                         sort_key="ISIN")
    assert raw["F16012"].tolist() != sorted(raw["F16012"]) or raw["F16012"].is_monotonic_increasing
    assert formatted["ISIN"].is_monotonic_increasing
    assert list(raw.index) == list(range(len(raw)))


def test_format_columns_error_reaches_the_caller(api):
    with pytest.raises(Exception, match="^datetime 형식의 열이름은 DATE 또는 DATETIME 이어야만 함.$"):
        call_api("/stock/m001/code_info", column_info=[("F16012", "WHEN", dt.datetime)])


def test_self_signed_tls_is_refused(monkeypatch):
    from service.varde import VardeService
    svc = VardeService(cust_id="c", auth_key="k", tls=True).start()
    try:
        monkeypatch.setattr(core, "API_URL", svc.url)
        monkeypatch.setattr(core, "get_api", lambda: ("c", "k"))
        with pytest.raises(requests.exceptions.SSLError):
            call_api("/stock/m001/code_info")
        assert svc.requests == []
    finally:
        svc.stop()


# --- the column formatter -------------------------------------------------

def answer_frame():
    return pd.DataFrame({
        "F1": ["005930", "000660", "035420"],
        "F2": ["20230104", "20230102", "20230103"],
        "F3": ["10", "30", "20"],
        "F4": [1.5, 2.5, 3.5],
        "EXTRA": [0, 0, 0],
    })


def test_format_columns_main_path():
    df = answer_frame()
    before = df.copy()
    table = [("F2", "DATE", dt.datetime), ("F1", "SYMBOL", "string"), ("F3", "QTY", np.int64),
             ("F4", "RATE", np.float64), ("", "MARKET", "string"), ("F9", "MISSING", np.float64)]
    out = format_columns(df, table, sort_key="DATE")
    pd.testing.assert_frame_equal(df, before)
    assert out.columns.tolist() == ["DATE", "SYMBOL", "QTY", "RATE", "MARKET", "MISSING"]
    assert [str(t) for t in out.dtypes] == ["datetime64[ns]", "string", "int64", "float64", "string", "float64"]
    assert out["SYMBOL"].tolist() == ["000660", "035420", "005930"]
    assert out["QTY"].tolist() == [30, 20, 10]
    assert out["MARKET"].isna().all() and out["MISSING"].isna().all()
    assert out.index.tolist() == [0, 1, 2]
    desc = format_columns(df, table, sort_key="DATE", ascending=False)
    assert desc["SYMBOL"].tolist() == ["005930", "035420", "000660"]
    unsorted = format_columns(df, table)
    assert unsorted["SYMBOL"].tolist() == ["005930", "000660", "035420"]


def test_format_columns_hooks():
    seen = []

    def first(frame):
        seen.append(("first", sorted(frame.columns)))

    def second(frame):
        seen.append(("second", sorted(frame.columns)))
        frame["MARKET"] = "유가증권"
        return pd.DataFrame()  # a returned frame is ignored

    out = format_columns(answer_frame(), [("F1", "SYMBOL", "string"), ("", "MARKET", "string")],
                         preprocessing_1=first, preprocessing_2=second)
    assert seen == [("first", ["EXTRA", "F2", "F3", "F4", "SYMBOL"]),
                    ("second", ["EXTRA", "F2", "F3", "F4", "MARKET", "SYMBOL"])]
    assert out["MARKET"].tolist() == ["유가증권"] * 3 and str(out["MARKET"].dtype) == "string"


def bar_frame(date_values):
    return pd.DataFrame({"D": date_values, "T": [90000_00, 153000_00], "F1": ["A", "B"]})


@pytest.mark.parametrize("dates", [["20230102", "20230103"], [20230102, 20230103]])
def test_datetime_date_and_time(dates):
    table = [("T", "DATETIME", dt.datetime), ("D", "DATE", dt.datetime), ("", "TIME", dt.time),
             ("F1", "SYMBOL", "string")]
    out = format_columns(bar_frame(dates), table, sort_key="DATETIME")
    assert out["DATETIME"].tolist() == [pd.Timestamp("2023-01-02 09:00:00"), pd.Timestamp("2023-01-03 15:30:00")]
    assert out["DATE"].tolist() == [pd.Timestamp("2023-01-02"), pd.Timestamp("2023-01-03")]
    assert out["TIME"].tolist() == [dt.time(9, 0), dt.time(15, 30)]
    assert str(out["DATETIME"].dtype) == "datetime64[ns]" and out["TIME"].dtype == object


def test_datetime_without_date_lies_on_1900_01_01():
    out = format_columns(pd.DataFrame({"T": [90000_00]}), [("T", "DATETIME", dt.datetime)])
    assert out["DATETIME"].tolist() == [pd.Timestamp("1900-01-01 09:00:00")]


@pytest.mark.parametrize("frame, table, text", [
    (pd.DataFrame({"A": ["20230102"]}), [("A", "WHEN", dt.datetime)],
     "datetime 형식의 열이름은 DATE 또는 DATETIME 이어야만 함."),
    (pd.DataFrame({"D": [1.5], "T": [90000_00]}), [("D", "DATE", "string"), ("T", "DATETIME", dt.datetime)],
     "DATETIME 열을 처리할 수 없음."),
    (pd.DataFrame({"T": [90000_00]}), [("", "TIME", dt.time), ("T", "DATETIME", dt.datetime)],
     "TIME 열을 처리할 수 없음."),
    (pd.DataFrame({"A": [1]}), [("", "TIME", dt.time)], "TIME 열을 처리할 수 없음."),
    (pd.DataFrame({"A": [1]}), [("", "CLOCK", dt.time)], "time 형식의 열이름은 TIME 이어야만 함."),
])
def test_date_and_time_refusals(frame, table, text):
    with pytest.raises(Exception) as err:
        format_columns(frame, table)
    assert type(err.value) is Exception and str(err.value) == text


def test_malformed_entry_and_library_errors():
    with pytest.raises(ValueError, match="not enough values to unpack"):
        format_columns(answer_frame(), [("F1", "SYMBOL")])
    with pytest.raises(KeyError):
        format_columns(answer_frame(), [("F1", "SYMBOL", "string")], sort_key="NOPE")
    with pytest.raises((TypeError, ValueError)):
        format_columns(answer_frame(), [("F9", "MISSING", np.int64)])


def test_duplicate_result_name_and_empty_table():
    out = format_columns(answer_frame(), [("F3", "QTY", "string"), ("F3", "QTY", np.int64)])
    assert out.columns.tolist() == ["QTY", "QTY"]
    assert [str(t) for t in out.dtypes] == ["int64", "int64"]
    empty = format_columns(answer_frame(), [])
    assert empty.shape == (3, 0) and empty.index.tolist() == [0, 1, 2]
