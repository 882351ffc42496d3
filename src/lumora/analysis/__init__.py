"""Analysis of Korean stocks: technical indicators and backtests."""
