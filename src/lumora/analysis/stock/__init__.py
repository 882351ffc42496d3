"""Stock analysis: technical indicators and backtests."""
