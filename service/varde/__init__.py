"""Stand-in for the VARDE market-data service.

A real HTTP server on the loopback interface that answers the service's
requests with deterministic, generated market data::

    from service.varde import VardeService
    svc = VardeService(cust_id="test-cust", auth_key="test-key", seed=7).start()
    ...  # POST forms to svc.url + "/stock/m001/hist_info"
    svc.stop()

`python -m service.varde --help` runs it in the foreground.
"""

from .market import MarketData
from .registry import ServiceError, resource
from .server import RecordedRequest, VardeService
from .universe import Instrument, Universe

__all__ = ["VardeService", "RecordedRequest", "MarketData", "Universe", "Instrument", "ServiceError",
           "resource"]
