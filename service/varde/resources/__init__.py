"""Resources of the stand-in service; importing this package registers them all."""

from . import daily, intra, listing, sum  # noqa: F401
