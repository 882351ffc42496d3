"""Finds every public function of the installed lumora package by walking it,
so that tests over all functions cover each module as soon as it is built."""

from __future__ import annotations

import importlib
import pkgutil


def is_runtime_function(obj) -> bool:
    """True for a function object of the compiled runtime (type `lumora.function`)."""
    tp = type(obj)
    return tp.__module__ == "lumora" and tp.__name__ == "function"


def public_functions(package: str = "lumora") -> dict[str, object]:
    """Every public function of the package, by "<module>.<name>" of its home.

    Imports every module under the package and takes each name not beginning
    with an underscore whose value is a runtime function object, or a wrapper
    whose `__wrapped__` is one (the memoised symbol listings); names that
    re-export one object elsewhere count once. An import error is raised.
    """
    root = importlib.import_module(package)
    modules = [root] + [importlib.import_module(info.name)
                        for info in pkgutil.walk_packages(root.__path__, package + ".")]
    found: dict[int, tuple[str, object]] = {}
    for module in modules:
        for name, value in vars(module).items():
            if name.startswith("_"):
                continue
            inner = value if is_runtime_function(value) else getattr(value, "__wrapped__", None)
            if is_runtime_function(inner):
                found[id(value)] = (f"{inner.__module__}.{inner.__name__}", value)
    return dict(sorted(found.values(), key=lambda item: item[0]))
