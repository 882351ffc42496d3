"""Symbols, daily and intraday data of Korean stocks and sector indices, and
market-wide period aggregates and investor flows."""

from lumora.data.stock.symbol import (  # noqa: F401
    symbol_stock,
    symbol_kospi_stock,
    symbol_kosdaq_stock,
    get_stock_market,
    get_stock_type,
    symbol_search_stock,
    symbol_index,
    symbol_kospi_index,
    symbol_kosdaq_index,
    symbol_search_index,
)
from lumora.data.stock.daily import (  # noqa: F401
    daily_stock,
    daily_block_stock,
    daily_short_stock,
    daily_lend_stock,
    daily_margin_stock,
    daily_index,
    daily_kospi_index,
    daily_kosdaq_index,
    daily_investor_index,
)
from lumora.data.stock.intra import (  # noqa: F401
    intra_stock,
    quote_stock,
    trade_stock,
    intra_index,
    intra_kospi_index,
    intra_kosdaq_index,
    trade_index,
)
from lumora.data.stock.sum import (  # noqa: F401
    sum_broker_stocks,
    sum_block_stocks,
    sum_short_stocks,
    sum_investor_stocks,
)
from lumora.data.stock import daily as _daily, symbol as _symbol
from lumora.data.stock import intra as _intra, sum as _sum

__all__: list[str] = [*_symbol.__all__, *_daily.__all__, *_intra.__all__, *_sum.__all__]
