"""The pure-Python support modules: configuration, date arguments, types."""

from __future__ import annotations

import datetime as dt
import importlib
import sys
import types
import warnings
from pathlib import Path

import pandas as pd
import pytest

try:
    import lumora  # noqa: F401
except ImportError:
    # The compiled package is not built: load the pure-Python modules from the
    # source tree under a bare package, without running its __init__.
    _src = Path(__file__).resolve().parents[1] / "src" / "lumora"
    for _name in [n for n in sys.modules if n == "lumora" or n.startswith("lumora.")]:
        del sys.modules[_name]
    _package = types.ModuleType("lumora")
    _package.__path__ = [str(_src)]
    sys.modules["lumora"] = _package

api = importlib.import_module("lumora.api")
utils = importlib.import_module("lumora._utils")
ltypes = importlib.import_module("lumora.types")

ENV_NAMES = ("LUMORA_CUST_ID", "LUMORA_AUTH_KEY", "LUMORA_API_URL")


@pytest.fixture
def clean_api(monkeypatch):
    """lumora.api with nothing configured: no stored pair, no environment."""
    monkeypatch.setattr(api, "_credentials", None)
    for name in ENV_NAMES:
        monkeypatch.delenv(name, raising=False)
    return monkeypatch


# ------------------------------------------------------------------ credentials


def test_set_api_is_what_get_api_returns(clean_api):
    api.set_api("cust-1", "key-1")
    assert api.get_api() == ("cust-1", "key-1")
    api.set_api("cust-2", "key-2")
    assert api.get_api() == ("cust-2", "key-2")


def test_environment_supplies_credentials_until_set_api_is_called(clean_api):
    clean_api.setenv("LUMORA_CUST_ID", "env-cust")
    clean_api.setenv("LUMORA_AUTH_KEY", "env-key")
    assert api.get_api() == ("env-cust", "env-key")
    clean_api.setenv("LUMORA_AUTH_KEY", "rotated-key")
    assert api.get_api() == ("env-cust", "rotated-key")
    api.set_api("set-cust", "set-key")
    assert api.get_api() == ("set-cust", "set-key")


@pytest.mark.parametrize("env, missing", [
    ({}, ["LUMORA_CUST_ID", "LUMORA_AUTH_KEY"]),
    ({"LUMORA_CUST_ID": "env-cust"}, ["LUMORA_AUTH_KEY"]),
    ({"LUMORA_AUTH_KEY": "env-key"}, ["LUMORA_CUST_ID"]),
    ({"LUMORA_CUST_ID": "", "LUMORA_AUTH_KEY": "env-key"}, ["LUMORA_CUST_ID"]),
])
def test_missing_credentials_say_how_to_configure(clean_api, env, missing):
    for name, value in env.items():
        clean_api.setenv(name, value)
    with pytest.raises(RuntimeError) as raised:
        api.get_api()
    text = str(raised.value)
    assert "set_api" in text and "LUMORA_CUST_ID" in text and "LUMORA_AUTH_KEY" in text
    assert text.endswith(f"missing: {', '.join(missing)})")
    assert all(value not in text for value in env.values() if value)


@pytest.mark.parametrize("cust_id, auth_key, error", [
    (None, "secret-key", TypeError),
    ("cust", 12345678, TypeError),
    ("cust", b"secret-key", TypeError),
    ("", "secret-key", ValueError),
    ("cust", "   ", ValueError),
])
def test_set_api_refuses_bad_values_without_showing_them(clean_api, cust_id, auth_key, error):
    api.set_api("kept-cust", "kept-key")
    with pytest.raises(error) as raised:
        api.set_api(cust_id, auth_key)
    assert "secret-key" not in str(raised.value) and "12345678" not in str(raised.value)
    assert api.get_api() == ("kept-cust", "kept-key")


# ------------------------------------------------------------------ service address


@pytest.mark.parametrize("value, expected", [
    (None, "https://api.varde.example"),
    ("", "https://api.varde.example"),
    ("https://data.example.com", "https://data.example.com"),
    ("https://data.example.com/", "https://data.example.com"),
    ("https://data.example.com:8443", "https://data.example.com:8443"),
    ("HTTPS://data.example.com", "HTTPS://data.example.com"),
    ("http://127.0.0.1:8000", "http://127.0.0.1:8000"),
    ("http://127.0.0.1:8000/", "http://127.0.0.1:8000"),
    ("http://127.45.6.7", "http://127.45.6.7"),
    ("http://localhost:9000", "http://localhost:9000"),
    ("http://[::1]:9000", "http://[::1]:9000"),
    ("https://[::1]:9000", "https://[::1]:9000"),
])
def test_api_url_accepted(clean_api, value, expected):
    if value is not None:
        clean_api.setenv("LUMORA_API_URL", value)
    assert api.get_api_url() == expected
    assert api.DEFAULT_API_URL == "https://api.varde.example"


@pytest.mark.parametrize("value", [
    "http://data.example.com",  # plain http off loopback
    "http://10.0.0.1:8000",
    "http://localhost.example.com",
    "http://128.0.0.1",
    "https://data.example.com/v1",
    "https://data.example.com//",
    "https://data.example.com?key=1",
    "https://data.example.com/#top",
    "https://user:secret@data.example.com",
    "ftp://data.example.com",
    "data.example.com",
    "//data.example.com",
    "https://",
    "https://data.example.com:99999",
    "https://data.example.com:port",
    " https://data.example.com",
    "https://data .example.com",
])
def test_api_url_refused(clean_api, value):
    clean_api.setenv("LUMORA_API_URL", value)
    with pytest.raises(ValueError) as raised:
        api.get_api_url()
    assert "LUMORA_API_URL" in str(raised.value) and "secret" not in str(raised.value)


# ------------------------------------------------------------------ date arguments


@pytest.mark.parametrize("value, expected", [
    ("20220101", dt.date(2022, 1, 1)),
    ("2023-01-31", dt.date(2023, 1, 31)),
    ("20240229", dt.date(2024, 2, 29)),
    (dt.date(2021, 12, 31), dt.date(2021, 12, 31)),
    (dt.datetime(2021, 6, 30, 23, 59, 59), dt.date(2021, 6, 30)),
    (pd.Timestamp("2020-02-03 15:30"), dt.date(2020, 2, 3)),
    (pd.Timestamp("2020-02-03 23:30", tz="Asia/Seoul"), dt.date(2020, 2, 3)),
])
def test_date2dt_converts_each_input_form_to_a_date(value, expected):
    result = utils._date2dt(value)
    assert result == expected and type(result) is dt.date


def test_date2dt_of_none_is_today():
    assert utils._date2dt(None) == dt.date.today()


@pytest.mark.parametrize("value, error", [
    ("2022-1-1", ValueError),
    ("2022/01/01", ValueError),
    ("220101", ValueError),
    ("20221301", ValueError),
    ("20230229", ValueError),
    ("2023-02-30", ValueError),
    (" 20220101", ValueError),
    ("", ValueError),
    ("오늘", ValueError),
    (pd.NaT, ValueError),
    (20220101, TypeError),
    (2022.0101, TypeError),
    (True, TypeError),
    (b"20220101", TypeError),
    (["20220101"], TypeError),
    (pd.Series(["20220101"]), TypeError),
])
def test_date2dt_refuses_other_input_clearly(value, error):
    with pytest.raises(error, match="date"):
        utils._date2dt(value)


@pytest.mark.parametrize("start, end, expected", [
    ("20220101", "20221231", (dt.date(2022, 1, 1), dt.date(2022, 12, 31))),
    ("2023-01-01", dt.date(2023, 1, 31), (dt.date(2023, 1, 1), dt.date(2023, 1, 31))),
    (None, "20230301", (dt.date(2022, 3, 1), dt.date(2023, 3, 1))),
    # 365 days back, so the default period never spans more than 365 days.
    (None, "20240301", (dt.date(2023, 3, 2), dt.date(2024, 3, 1))),
    (None, pd.Timestamp("2021-07-15"), (dt.date(2020, 7, 15), dt.date(2021, 7, 15))),
    # The order of the two dates is left to the service.
    ("20221231", "20220101", (dt.date(2022, 12, 31), dt.date(2022, 1, 1))),
])
def test_date2dt_startend(start, end, expected):
    result = utils._date2dt_startend(start, end)
    assert result == expected and all(type(d) is dt.date for d in result)


def test_date2dt_startend_defaults_end_to_today_and_start_a_year_before():
    today = dt.date.today()
    assert utils._date2dt_startend(None, None) == (today - dt.timedelta(days=365), today)
    assert utils._date2dt_startend("20200101", None) == (dt.date(2020, 1, 1), today)


@pytest.mark.parametrize("start, end, error, name", [
    ("2022/01/01", "20221231", ValueError, "start_date"),
    ("20220101", "2022.12.31", ValueError, "end_date"),
    (None, 20221231, TypeError, "end_date"),
    (dt.time(9, 0), None, TypeError, "start_date"),
])
def test_date2dt_startend_names_the_bad_argument(start, end, error, name):
    with pytest.raises(error, match=name):
        utils._date2dt_startend(start, end)


# ------------------------------------------------------------------ types


def test_date_in_covers_the_accepted_forms():
    args = set(ltypes.DATE_IN.__args__)
    assert {str, dt.date, dt.datetime, pd.Timestamp, type(None)} <= args
    assert utils.DATE_IN is ltypes.DATE_IN


@pytest.mark.parametrize("name", [
    "LumoraInvalidSymbol", "LumoraNotAllowLoan", "LumoraNotAllowShort", "LumoraUpperLimit",
    "LumoraLowerLimit",
])
def test_warning_categories_are_user_warnings_with_a_korean_line(name):
    category = getattr(ltypes, name)
    assert issubclass(category, UserWarning)
    doc = category.__doc__
    assert "\n" not in doc.strip() and any("가" <= ch <= "힣" for ch in doc)
    with warnings.catch_warnings(record=True) as caught:
        warnings.simplefilter("always")
        warnings.warn("주문 거부", category)
    assert [w.category for w in caught] == [category]
