"""Market data from the VARDE data service."""

from lumora.data._core_ import call_api, format_columns  # noqa: F401

__all__: list[str] = []
