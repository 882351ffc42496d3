"""Symbols, daily and intraday data of Korean stocks and sector indices."""

__all__: list[str] = []
