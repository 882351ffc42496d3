"""Shared fixtures: one stand-in data service for the whole test session."""

from __future__ import annotations

import pytest

from service.varde import VardeService

TEST_CUST_ID = "test-cust"
TEST_AUTH_KEY = "test-key"


@pytest.fixture(scope="session")
def service():
    """The stand-in VARDE service (seed 7), running for the whole session."""
    svc = VardeService(cust_id=TEST_CUST_ID, auth_key=TEST_AUTH_KEY, seed=7).start()
    yield svc
    svc.stop()


@pytest.fixture
def api(service, monkeypatch):
    """Point lumora at the stand-in service with its credentials; yields the service.

    The recorded requests and pending faults are cleared first; monkeypatch
    puts the previously stored credentials (normally none) back afterwards.
    """
    import lumora.api
    import lumora.data._core_

    monkeypatch.setattr(lumora.api, "_credentials", None)
    lumora.api.set_api(service.cust_id, service.auth_key)
    monkeypatch.setattr(lumora.data._core_, "API_URL", service.url)
    service.requests.clear()
    service.clear_faults()
    yield service
    service.clear_faults()


@pytest.fixture
def listed(api):
    """`api` with both stock listings stored and the requests cleared, so the
    requests of a per-stock function can be counted."""
    from lumora.data.stock import symbol

    symbol.symbol_kospi_stock()
    symbol.symbol_kosdaq_stock()
    api.requests.clear()
    return api


@pytest.fixture
def record_dates(monkeypatch):
    """record_dates(module) makes `module._date2dt_startend` record each call
    (start_date, end_date) before converting; returns the list of calls."""
    from lumora._utils import _date2dt_startend

    def install(module):
        calls = []

        def recording(start_date, end_date):
            calls.append((start_date, end_date))
            return _date2dt_startend(start_date, end_date)

        monkeypatch.setattr(module, "_date2dt_startend", recording)
        return calls

    return install
