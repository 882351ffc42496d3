"""Resources of the stand-in service; importing this package registers them all."""

from . import daily, listing, sum  # noqa: F401
