"""Market data from the VARDE data service."""

from lumora.data._core_ import call_api, format_columns  # noqa: F401
from lumora.data.stock import *  # noqa: F401,F403
from lumora.data.stock import __all__ as _stock_all

__all__: list[str] = [*_stock_all]
