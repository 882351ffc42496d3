"""What the importer sees when a compiled module cannot finish loading.

Each scenario runs in a fresh interpreter, since a module that has loaded once
stays loaded for the life of the process. The package `__init__` files are
bypassed (their packages are put in place empty), so that the aggregates
module loads for the first time where the scenario says.
"""

import os
import subprocess
import sys
import textwrap

import pytest

PRELUDE = textwrap.dedent("""
    import importlib, importlib.util, pathlib, sys, types

    root = pathlib.Path(importlib.util.find_spec("lumora").origin).parent
    for name, path in [("lumora", root), ("lumora.data", root / "data"),
                       ("lumora.data.stock", root / "data" / "stock")]:
        package = types.ModuleType(name)
        package.__path__ = [str(path)]
        sys.modules[name] = package
    import lumora.types, lumora._utils, lumora.data._core_

    # loading sends nothing, and needs no credentials
    def no_request(*args, **kwargs):
        raise SystemExit("a request was sent while loading")
    sys.modules["lumora.data._core_"].post = no_request

    def load(name):
        try:
            importlib.import_module(name)
        except BaseException as exc:
            assert name not in sys.modules, "a failed load left the module registered"
            return exc
        raise AssertionError(name + " loaded")
""")


def run(script):
    env = {k: v for k, v in os.environ.items() if not k.startswith("LUMORA_")}
    out = subprocess.run([sys.executable, "-c", PRELUDE + textwrap.dedent(script)],
                         capture_output=True, text=True, timeout=120, env=env)
    assert out.returncode == 0, out.stderr
    return out.stdout


SUM = "lumora.data.stock.sum"


@pytest.mark.parametrize("module, name", [
    ("lumora.types", "DATE_IN"),
    ("lumora.data._core_", "call_api"),
    ("lumora._utils", "_date2dt_startend"),
])
def test_a_missing_name_fails_the_load_and_a_later_import_runs_it_again(module, name):
    run(f"""
        source = sys.modules[{module!r}]
        kept = getattr(source, {name!r})
        delattr(source, {name!r})
        exc = load({SUM!r})
        assert type(exc) is ImportError and str(exc) == "cannot import name {name}", repr(exc)
        assert exc.__cause__ is None
        # once the name exists, a new import runs every step and loads the module completely
        setattr(source, {name!r}, kept)
        import lumora.data.stock.sum as sum_
        assert getattr(sum_, {name!r}) is kept
        assert sum_.__all__ == ["sum_broker_stocks", "sum_block_stocks", "sum_short_stocks", "sum_investor_stocks"]
        assert callable(sum_._sum_investor_index_today) and sum_.dict_order_key["CLOSE"] == "F15001"
    """)


def test_the_import_systems_own_error_passes_unchanged():
    run(f"""
        sys.modules["numpy"] = None
        exc = load({SUM!r})
        assert type(exc) is ModuleNotFoundError, repr(exc)
        assert str(exc) == "import of numpy halted; None in sys.modules"
        assert exc.__cause__ is None
        del sys.modules["numpy"]
        import numpy
        assert importlib.import_module({SUM!r}).np is numpy
    """)


def test_errors_raised_by_what_a_module_imports_pass_unchanged():
    run(f"""
        real_import = __import__
        def failing(name, *args, **kwargs):
            if name == "pandas":
                raise RuntimeError("pandas is broken")
            return real_import(name, *args, **kwargs)
        import builtins
        builtins.__import__ = failing
        exc = load({SUM!r})
        builtins.__import__ = real_import
        assert type(exc) is RuntimeError and str(exc) == "pandas is broken", repr(exc)
    """)


def test_other_modules_load_the_same_way():
    run("""
        import lumora.data.stock.symbol as symbol
        kept = symbol.get_stock_market
        del symbol.get_stock_market
        exc = load("lumora.data.stock.daily")
        assert type(exc) is ImportError and str(exc) == "cannot import name get_stock_market", repr(exc)
        symbol.get_stock_market = kept
        assert importlib.import_module("lumora.data.stock.daily").get_stock_market is kept
    """)
