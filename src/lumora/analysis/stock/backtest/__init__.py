"""Daily single-stock backtest: order tables or strategy functions, a chart and
performance statistics."""
