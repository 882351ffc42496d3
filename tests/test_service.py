"""The stand-in VARDE service, exercised over HTTP with plain requests."""

from __future__ import annotations

import datetime as dt
import os
import re
import subprocess
import sys
from pathlib import Path

import pytest
import requests

from service.varde import VardeService

TIMEOUT = 30
HANGUL = re.compile(r"[가-힣]")
REPO = Path(__file__).resolve().parents[1]

# Fields each resource answers with: exactly those its client's column table reads.
STOCK_HIST = {
    "F12506", "F16013", "F15009", "F15010", "F15011", "F15001", "F15015", "F15023", "F15472",
    "F15004", "F15006", "F16073", "F30704", "F30705", "F30706", "F30700", "F30701", "F30702",
    "F30703", "F15028", "F16143",
}
INDEX_HIST = {
    "F12506", "F16013", "F15009", "F15010", "F15011", "F15001", "F15015", "F15023", "F15472",
    "F15004", "F15006", "F15028", "F16143", "F06023", "F30812", "F18417", "F33094", "F33095",
}
BLOCK = {
    "F12506", "F16013", "F15001", "F30712", "F15015", "F33371", "F33372", "F33373", "F30600",
    "F15292", "F15041", "F30718", "F30601", "F30696", "F15085",
}
SHORT = {"F12506", "F16013", "F15015", "F15023", "F33094", "F33095", "F19296", "F19297", "F19298",
         "F33291"}
LOAN = {"F12506", "F16013", "F34929", "F34930", "F14214", "F31813", "F14212", "F14216", "F14213",
        "F14215"}
CREDIT = {
    "F12506", "F16013", "F34529", "F34530", "F34531", "F34532", "F14218", "F14219", "F14090",
    "F14076", "F34533", "F34534", "F34523", "F34524", "F34525", "F34526", "F14221", "F14222",
    "F14081", "F14077", "F34527", "F34528",
}
INVEST_SUFFIXES = ("01", "02", "03", "04", "05", "06", "07", "08", "09", "10", "11", "13", "14", "15")
INVEST = {"F12506", "F16013"} | {f"{f}_{s}" for f in ("F06508", "F06511") for s in INVEST_SUFFIXES}
STOCK_LISTING = {"F16012", "F16013", "F16002", "F16004", "F34501", "F18070"}
INDEX_LISTING = {"F16013", "F16002", "F16004"}

TEXT_FIELDS = {"F12506", "F16013", "F16073", "F30703", "F16012", "F16002", "F16004", "F34501"}
# Rates, and every value of an index, are floats; everything else is an integer.
FLOAT_FIELDS = {
    "stock": {"F15004", "F30702", "F19298", "F34533", "F34534", "F34527", "F34528"},
    "index": {"F15009", "F15010", "F15011", "F15001", "F15472", "F15004", "F06023"},
}

RESOURCES = [
    ("m001", "hist_info", STOCK_HIST),
    ("m003", "hist_info", STOCK_HIST),
    ("m002", "hist_info", INDEX_HIST),
    ("m004", "hist_info", INDEX_HIST),
    ("m001", "mass_hist_info", BLOCK),
    ("m003", "mass_hist_info", BLOCK),
    ("m001", "short_hist_info", SHORT),
    ("m003", "short_hist_info", SHORT),
    ("m001", "loan_hist_info", LOAN),
    ("m003", "loan_hist_info", LOAN),
    ("m001", "credit_hist_info", CREDIT),
    ("m003", "credit_hist_info", CREDIT),
    ("m002", "invest_hist_info", INVEST),
    ("m004", "invest_hist_info", INVEST),
]
MARKET_OF = {"m001": "유가증권", "m002": "유가증권", "m003": "코스닥", "m004": "코스닥"}

# Tick of each price band: (band upper bound, tick).
TICKS = [(2_000, 1), (5_000, 5), (20_000, 10), (50_000, 50), (200_000, 100), (500_000, 500),
         (float("inf"), 1_000)]


def tick_of(price: int) -> int:
    return next(tick for bound, tick in TICKS if price < bound)


def weekdays(start: dt.date, end: dt.date) -> list[str]:
    days = [start + dt.timedelta(days=i) for i in range((end - start).days + 1)]
    return [d.strftime("%Y%m%d") for d in days if d.weekday() < 5]


def post(svc, path, credentials=True, **fields):
    data = {"cust_id": svc.cust_id, "auth_key": svc.auth_key} if credentials else {}
    data.update(fields)
    return requests.post(svc.url + path, data=data, timeout=TIMEOUT)


def rows(svc, path, **fields):
    answer = post(svc, path, **fields)
    assert answer.status_code == 200
    body = answer.json()
    assert body["success"] is True, body
    return body["results"]


def symbol_of(svc, code):
    """A symbol of the market code's listing (005930 for the securities market)."""
    if code == "m001":
        return "005930"
    kind = svc.universe.stocks if code in ("m001", "m003") else svc.universe.indices
    return kind[MARKET_OF[code]][0].symbol


def plain_stock(svc, market):
    """A share issue of the market without a split."""
    return next(s.symbol for s in svc.universe.stocks[market] if s.sec_type == "ST" and not s.split)


@pytest.fixture
def svc(service):
    service.requests.clear()
    service.clear_faults()
    yield service
    service.clear_faults()


# ------------------------------------------------------------------ refusals


@pytest.mark.parametrize("credentials", [
    {"cust_id": "test-cust", "auth_key": "wrong-key"},
    {"cust_id": "other-cust", "auth_key": "test-key"},
    {"cust_id": "", "auth_key": ""},
    {"auth_key": "test-key"},
    {},
])
def test_wrong_credentials_are_refused_with_a_korean_message(svc, credentials):
    answer = requests.post(svc.url + "/stock/m001/code_info", data=credentials, timeout=TIMEOUT)
    assert answer.status_code == 200
    body = answer.json()
    assert body["success"] is False
    assert HANGUL.search(body["message"])
    assert body["results"] == []


@pytest.mark.parametrize("path", [
    "/stock/m005/hist_info",
    "/stock/m001/no_such_info",
    "/stock/m002/mass_hist_info",
    "/stock/m001/invest_hist_info",
    "/stock/m001/hist_info/",
    "/stock/hist_info",
    "/",
])
def test_unknown_path_is_refused(svc, path):
    answer = post(svc, path, jcode="005930", sdate="20230102", edate="20230131")
    assert answer.status_code == 404
    body = answer.json()
    assert body["success"] is False and body["message"]


@pytest.mark.parametrize("path, fields", [
    ("/stock/m001/hist_info", {"jcode": "999999"}),
    ("/stock/m003/hist_info", {"jcode": "005930"}),  # a code of the other market
    ("/stock/m002/hist_info", {"jcode": "99"}),
    ("/stock/m001/short_hist_info", {"jcode": ""}),
    ("/stock/m001/loan_hist_info", {"jcode": None}),
    ("/stock/m001/hist_info", {"sdate": "2023-01-02"}),
    ("/stock/m001/hist_info", {"edate": "20230230"}),
    ("/stock/m001/credit_hist_info", {"sdate": None}),
])
def test_bad_request_fields_are_refused(svc, path, fields):
    form = {"jcode": "005930", "sdate": "20230102", "edate": "20230131", **fields}
    form = {k: v for k, v in form.items() if v is not None}
    answer = post(svc, path, **form)
    assert answer.status_code == 200
    body = answer.json()
    assert body["success"] is False
    assert HANGUL.search(body["message"])


def test_other_methods_and_unreadable_bodies_are_refused(svc):
    got = requests.get(svc.url + "/stock/m001/code_info", timeout=TIMEOUT)
    assert got.status_code == 405 and got.json()["success"] is False
    raw = requests.post(svc.url + "/stock/m001/code_info", data=b"cust_id=%ff%fe", timeout=TIMEOUT,
                        headers={"Content-Type": "application/x-www-form-urlencoded"})
    assert raw.status_code == 400 and raw.json()["success"] is False


# ------------------------------------------------------------------ requests and faults


def test_requests_are_recorded_with_their_fields_in_body_order(svc):
    post(svc, "/stock/m001/hist_info", jcode="005930", sdate="20230102", edate="20230103")
    post(svc, "/stock/m009/x", credentials=False, b="2", a="1")
    first, second = svc.requests
    assert first.path == "/stock/m001/hist_info"
    assert first.fields == [("cust_id", "test-cust"), ("auth_key", "test-key"), ("jcode", "005930"),
                            ("sdate", "20230102"), ("edate", "20230103")]
    assert (second.path, second.fields) == ("/stock/m009/x", [("b", "2"), ("a", "1")])


@pytest.mark.parametrize("fault, status, expected", [
    ({"status": 500}, 500, {"success": True}),
    ({"status": 503, "success": False, "message": "점검 중"}, 503, {"success": False, "message": "점검 중"}),
    ({"success": False}, 200, {"success": False}),
    ({"success": False, "message": "일시적 오류"}, 200, {"success": False, "message": "일시적 오류"}),
    ({"success": 0}, 200, {"success": 0}),
    ({"results": []}, 200, {"success": True, "results": []}),
    ({"results": None}, 200, {"success": True, "results": None}),
    ({"results": [{}, {}]}, 200, {"success": True, "results": [{}, {}]}),
])
def test_json_faults_change_the_next_answer_only(svc, fault, status, expected):
    svc.fault(**fault)
    answer = post(svc, "/stock/m001/code_info")
    assert answer.status_code == status
    body = answer.json()
    assert {k: body[k] for k in expected} == expected
    if fault.get("success") is not None and "message" not in fault:
        assert "message" not in body
    if "results" not in fault and body["success"]:
        assert len(body["results"]) == len(svc.universe.stocks["유가증권"])
    again = post(svc, "/stock/m001/code_info")
    assert again.status_code == 200 and again.json()["success"] is True


@pytest.mark.parametrize("body", ["<html>upstream error</html>", b"\x00not json", ""])
def test_raw_body_fault_is_sent_as_is(svc, body):
    svc.fault(status=502, body=body)
    answer = post(svc, "/stock/m001/code_info")
    assert answer.status_code == 502
    assert answer.content == (body.encode() if isinstance(body, str) else body)
    with pytest.raises(requests.exceptions.JSONDecodeError):
        answer.json()


def test_fault_applies_the_given_number_of_times_and_can_be_cleared(svc):
    svc.fault(status=500, times=2)
    assert [post(svc, "/stock/m002/code_info").status_code for _ in range(3)] == [500, 500, 200]
    svc.fault(status=500, times=5)
    svc.clear_faults()
    assert post(svc, "/stock/m002/code_info").status_code == 200


def test_delay_fault_holds_the_answer_back(svc):
    svc.fault(delay=5)
    with pytest.raises(requests.exceptions.ReadTimeout):
        requests.post(svc.url + "/stock/m002/code_info",
                      data={"cust_id": svc.cust_id, "auth_key": svc.auth_key}, timeout=0.5)
    assert post(svc, "/stock/m002/code_info").json()["success"] is True


@pytest.mark.parametrize("value", [0, -1, 1.5])
def test_fault_times_must_be_a_positive_integer(svc, value):
    with pytest.raises(ValueError):
        svc.fault(status=500, times=value)


# ------------------------------------------------------------------ transport and lifecycle


def test_tls_certificate_is_refused_by_a_verifying_client():
    with VardeService(cust_id="tls-cust", auth_key="tls-key", tls=True) as tls_svc:
        assert tls_svc.url.startswith("https://127.0.0.1:")
        form = {"cust_id": "tls-cust", "auth_key": "tls-key"}
        with pytest.raises(requests.exceptions.SSLError):
            requests.post(tls_svc.url + "/stock/m002/code_info", data=form, timeout=TIMEOUT)
        # Trusting that very certificate, the same request goes through.
        trusted = requests.post(tls_svc.url + "/stock/m002/code_info", data=form, timeout=TIMEOUT,
                                verify=tls_svc.cert_file)
        assert trusted.json()["success"] is True
        cert_dir = Path(tls_svc.cert_file).parent
    assert not cert_dir.exists()


@pytest.mark.parametrize("cust_id, auth_key", [("", "key"), ("cust", ""), (None, "key")])
def test_service_needs_credentials(cust_id, auth_key):
    with pytest.raises(ValueError):
        VardeService(cust_id=cust_id, auth_key=auth_key)


def test_repr_hides_the_credentials(svc):
    assert svc.auth_key not in repr(svc) and svc.cust_id not in repr(svc)


def test_command_line_serves_until_stopped():
    env = {**os.environ, "VARDE_CUST_ID": "cli-cust", "VARDE_AUTH_KEY": "cli-key"}
    proc = subprocess.Popen([sys.executable, "-m", "service.varde", "--port", "0", "--seed", "3"],
                            cwd=REPO, env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    try:
        url = proc.stdout.readline().strip()
        assert re.fullmatch(r"http://127\.0\.0\.1:\d+", url), proc.stderr.read() if not url else url
        answer = requests.post(url + "/stock/m004/code_info",
                               data={"cust_id": "cli-cust", "auth_key": "cli-key"}, timeout=TIMEOUT)
        assert answer.json()["success"] is True
    finally:
        proc.terminate()
        proc.communicate(timeout=TIMEOUT)
    assert proc.returncode == 0  # SIGTERM stops it cleanly


def test_command_line_refuses_to_start_without_credentials():
    env = {k: v for k, v in os.environ.items() if k not in ("VARDE_CUST_ID", "VARDE_AUTH_KEY")}
    done = subprocess.run([sys.executable, "-m", "service.varde", "--port", "0"], cwd=REPO, env=env,
                          capture_output=True, text=True, timeout=TIMEOUT)
    assert done.returncode == 2
    assert "VARDE_CUST_ID" in done.stderr and done.stdout == ""


# ------------------------------------------------------------------ listings


@pytest.mark.parametrize("code, fields, count", [
    ("m001", STOCK_LISTING, (35, 45)),
    ("m003", STOCK_LISTING, (25, 35)),
    ("m002", INDEX_LISTING, (6, 10)),
    ("m004", INDEX_LISTING, (6, 10)),
])
def test_listing_answers_the_listing_fields(svc, code, fields, count):
    listing = rows(svc, f"/stock/{code}/code_info")
    assert count[0] <= len(listing) <= count[1]
    assert all(set(r) == fields for r in listing)
    assert len({r["F16013"] for r in listing}) == len(listing)
    assert all(isinstance(r[f], str) and r[f] for r in listing for f in fields - {"F18070"})


def isin_is_valid(isin: str) -> bool:
    digits = "".join(str(int(ch, 36)) for ch in isin)
    total = sum(int(d) if i % 2 == 0 else sum(divmod(2 * int(d), 10))
                for i, d in enumerate(reversed(digits)))
    return total % 10 == 0


@pytest.mark.parametrize("code", ["m001", "m003"])
def test_stock_listing_values_look_like_the_exchange_ones(svc, code):
    listing = rows(svc, f"/stock/{code}/code_info")
    for r in listing:
        assert re.fullmatch(r"\d{6}", r["F16013"])
        assert r["F16012"] == f"KR7{r['F16013']}00{r['F16012'][-1]}" and isin_is_valid(r["F16012"])
        assert r["F34501"] in {"ST", "EF", "EN", "FS", "DR", "RT", "IF", "MF", "SC"}
        assert type(r["F18070"]) is int and r["F18070"] in {0, 10, 20, 21, 22, 30, 40, 50, 60, 61, 70, 80,
                                                            89, 91}
    assert sum(r["F18070"] == 0 for r in listing) > 0.8 * len(listing)
    assert sum(r["F34501"] == "ST" for r in listing) > 0.8 * len(listing)
    assert any(" " in r["F16002"] for r in listing) and any(" " not in r["F16002"] for r in listing)
    if code == "m001":
        assert {"F16012": "KR7005930003", "F16013": "005930"}.items() <= next(
            r for r in listing if r["F16013"] == "005930").items()


# ------------------------------------------------------------------ daily histories


@pytest.mark.parametrize("code, resource, fields", RESOURCES)
def test_history_answers_exactly_its_fields_in_service_value_forms(svc, code, resource, fields):
    symbol = symbol_of(svc, code)
    history = rows(svc, f"/stock/{code}/{resource}", jcode=symbol, sdate="20230101", edate="20230228")
    assert [r["F12506"] for r in history] == weekdays(dt.date(2023, 1, 1), dt.date(2023, 2, 28))
    floats = FLOAT_FIELDS["stock" if code in ("m001", "m003") else "index"]
    for r in history:
        assert set(r) == fields
        assert r["F16013"] == symbol
        for field, value in r.items():
            expected = str if field in TEXT_FIELDS else float if field in floats else int
            assert type(value) is expected, (field, value)


@pytest.mark.parametrize("code, resource", [
    ("m001", "hist_info"), ("m002", "hist_info"), ("m003", "credit_hist_info"), ("m004", "invest_hist_info"),
])
@pytest.mark.parametrize("sdate, edate", [
    ("20230102", "20230106"),
    ("20230104", "20230104"),
    ("20230107", "20230108"),  # a weekend
    ("20230110", "20230101"),  # reversed
    ("20141201", "20150106"),  # before the first trading day
    ("20000101", "20141231"),
])
def test_window_is_honoured_inclusively(svc, code, resource, sdate, edate):
    history = rows(svc, f"/stock/{code}/{resource}", jcode=symbol_of(svc, code), sdate=sdate, edate=edate)
    start = max(dt.datetime.strptime(sdate, "%Y%m%d").date(), dt.date(2015, 1, 2))
    assert [r["F12506"] for r in history] == weekdays(start, dt.datetime.strptime(edate, "%Y%m%d").date())


def test_calendar_is_every_weekday_from_2015_up_to_today(svc):
    today = dt.date.today()
    history = rows(svc, "/stock/m002/hist_info", jcode="1", sdate="20100101",
                   edate=(today + dt.timedelta(days=30)).strftime("%Y%m%d"))
    assert [r["F12506"] for r in history] == weekdays(dt.date(2015, 1, 2), today)


def test_history_is_the_same_whatever_the_window_and_follows_the_seed(svc):
    symbol = plain_stock(svc, "코스닥")
    whole = rows(svc, "/stock/m003/hist_info", jcode=symbol, sdate="20200101", edate="20200331")
    parts = (rows(svc, "/stock/m003/hist_info", jcode=symbol, sdate="20200101", edate="20200214")
             + rows(svc, "/stock/m003/hist_info", jcode=symbol, sdate="20200215", edate="20200331"))
    assert parts == whole
    with VardeService(cust_id="c", auth_key="k", seed=svc.seed) as twin, \
            VardeService(cust_id="c", auth_key="k", seed=svc.seed + 1) as other:
        form = {"jcode": "005930", "sdate": "20200101", "edate": "20200331"}
        assert rows(twin, "/stock/m001/hist_info", **form) == rows(svc, "/stock/m001/hist_info", **form)
        assert rows(other, "/stock/m001/hist_info", **form) != rows(svc, "/stock/m001/hist_info", **form)


@pytest.mark.parametrize("market, code", [("유가증권", "m001"), ("코스닥", "m003")])
def test_stock_prices_sit_on_the_tick_grid_and_agree_with_each_other(svc, market, code):
    for inst in svc.universe.stocks[market]:
        history = rows(svc, f"/stock/{code}/hist_info", jcode=inst.symbol, sdate="20210101", edate="20211231")
        prev = None
        for r in history:
            o, h, l, c = r["F30704"], r["F30705"], r["F30706"], r["F30700"]
            assert all(p > 0 and p % tick_of(p) == 0 for p in (o, h, l, c)), (inst.symbol, r)
            assert l <= min(o, c) <= max(o, c) <= h
            assert l * r["F15015"] <= r["F15023"] <= h * r["F15015"]
            assert r["F15028"] == c * r["F16143"]
            base = c - r["F30701"]
            assert abs(c - base) <= 0.3 * base and r["F30702"] == round(r["F30701"] / base * 100, 2)
            if not inst.split:
                assert (r["F15009"], r["F15010"], r["F15011"], r["F15001"]) == (o, h, l, c)
            if prev is not None:
                assert r["F15472"] == r["F15001"] - prev["F15001"]
                assert r["F15004"] == round(r["F15472"] / prev["F15001"] * 100, 2)
                if r["F16073"] != "99":
                    assert base == prev["F30700"]
            sign = (r["F15472"] > 0) - (r["F15472"] < 0)
            assert r["F15006"] in {1: {1, 2}, 0: {3}, -1: {4, 5}}[sign]
            prev = r


def test_split_divides_the_adjusted_prices_before_it(svc):
    inst = svc.universe.splits[0]
    day = dt.datetime.strptime(inst.split.date, "%Y%m%d").date()
    history = rows(svc, "/stock/m001/hist_info", jcode=inst.symbol,
                   sdate=(day - dt.timedelta(days=14)).strftime("%Y%m%d"),
                   edate=(day + dt.timedelta(days=14)).strftime("%Y%m%d"))
    before = [r for r in history if r["F12506"] < inst.split.date]
    after = [r for r in history if r["F12506"] >= inst.split.date]
    ratio = inst.split.ratio
    assert before and after and after[0]["F16073"] == "99"
    for r in before:
        assert r["F16143"] * ratio == after[0]["F16143"]
        for adjusted, actual in (("F15009", "F30704"), ("F15010", "F30705"), ("F15011", "F30706"),
                                 ("F15001", "F30700")):
            assert abs(r[adjusted] * ratio - r[actual]) <= ratio / 2
    for r in after:
        assert (r["F15001"], r["F15472"]) == (r["F30700"], r["F30701"])
    # The split day moves like any other day in both series.
    assert abs(after[0]["F15004"]) <= 30 and abs(after[0]["F30702"]) <= 30


@pytest.mark.parametrize("market, code", [("유가증권", "m001"), ("코스닥", "m003")])
def test_resources_agree_on_the_same_day(svc, market, code):
    symbol = plain_stock(svc, market)
    form = {"jcode": symbol, "sdate": "20220301", "edate": "20220430"}
    hist = rows(svc, f"/stock/{code}/hist_info", **form)
    block = rows(svc, f"/stock/{code}/mass_hist_info", **form)
    short = rows(svc, f"/stock/{code}/short_hist_info", **form)
    assert [(r["F12506"], r["F15001"], r["F15015"]) for r in hist] == \
        [(r["F12506"], r["F15001"], r["F15015"]) for r in block]
    assert [(r["F15015"], r["F15023"]) for r in hist] == [(r["F15015"], r["F15023"]) for r in short]
    for h, s in zip(hist, short):
        assert s["F33094"] <= h["F15015"] and s["F19297"] == s["F19296"] * h["F30700"]


def test_block_trade_volumes_add_up_to_the_day(svc):
    history = rows(svc, "/stock/m001/mass_hist_info", jcode="005930", sdate="20220101", edate="20221231")
    assert any(r["F30601"] or r["F30696"] or r["F15085"] for r in history)
    for r in history:
        assert r["F15015"] == r["F33371"] + r["F33372"] + r["F33373"]
        assert r["F33371"] == r["F30600"] + r["F30601"]
        assert r["F33372"] == r["F15292"] + r["F30696"]
        assert r["F33373"] == r["F15041"] + r["F30718"] + r["F15085"]
        assert (r["F30712"] > 0) == (r["F30718"] > 0)


@pytest.mark.parametrize("resource, balance, change", [
    ("loan_hist_info", "F14212", "F14214"),
    ("loan_hist_info", "F14213", "F14215"),
    ("credit_hist_info", "F14090", "F14218"),
    ("credit_hist_info", "F14076", "F14219"),
    ("credit_hist_info", "F14081", "F14221"),
    ("credit_hist_info", "F14077", "F14222"),
])
@pytest.mark.parametrize("market, code", [("유가증권", "m001"), ("코스닥", "m003")])
def test_balances_move_by_their_daily_change(svc, resource, balance, change, market, code):
    history = rows(svc, f"/stock/{code}/{resource}", jcode=plain_stock(svc, market),
                   sdate="20220101", edate="20220630")
    assert all(r[balance] >= 0 for r in history)
    for prev, r in zip(history, history[1:]):
        assert r[balance] - prev[balance] == r[change]


@pytest.mark.parametrize("code", ["m002", "m004"])
def test_investor_flows_net_out_to_zero(svc, code):
    history = rows(svc, f"/stock/{code}/invest_hist_info", jcode=symbol_of(svc, code),
                   sdate="20220101", edate="20220331")
    for r in history:
        for field in ("F06508", "F06511"):
            v = {s: r[f"{field}_{s}"] for s in INVEST_SUFFIXES}
            assert v["08"] + v["10"] + v["11"] + v["09"] == 0
            assert v["08"] == sum(v[s] for s in ("01", "02", "03", "04", "05", "06", "07", "13"))
            assert v["11"] == v["14"] + v["15"]


@pytest.mark.parametrize("code", ["m002", "m004"])
def test_index_values_have_two_decimals_and_consistent_changes(svc, code):
    history = rows(svc, f"/stock/{code}/hist_info", jcode=symbol_of(svc, code),
                   sdate="20190101", edate="20191231")
    for prev, r in zip(history, history[1:]):
        assert all(round(r[f], 2) == r[f] for f in ("F15009", "F15010", "F15011", "F15001", "F15472"))
        assert r["F15011"] <= min(r["F15009"], r["F15001"]) <= max(r["F15009"], r["F15001"]) <= r["F15010"]
        assert r["F15472"] == round(r["F15001"] - prev["F15001"], 2)
        sign = (r["F15472"] > 0) - (r["F15472"] < 0)
        assert r["F15006"] == {1: 2, 0: 3, -1: 5}[sign]
        assert r["F30812"] <= r["F15028"] and r["F18417"] <= r["F16143"]
