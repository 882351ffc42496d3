"""Daily single-stock backtest: order tables or strategy functions, a chart and
performance statistics."""

from lumora.analysis.stock.backtest.dastrel import (  # noqa: F401
    backtest_stock_daily,
    backtest_update_stock_daily,
    backtest_plot_stock_daily,
    backtest_stats_stock_daily,
)
from lumora.analysis.stock.backtest.ventrik import handle_stock_split, handle_stock_merge  # noqa: F401

__all__ = [
    "backtest_stock_daily",
    "backtest_update_stock_daily",
    "backtest_plot_stock_daily",
    "backtest_stats_stock_daily",
    "handle_stock_split",
    "handle_stock_merge",
]
