"""The runtime's function object as callers see it: a hostile __module__, reads
from several threads at once, binding on a class, and pydoc's text."""

from __future__ import annotations

import inspect
import json
import pathlib
import pydoc
import subprocess
import sys
import textwrap

import pandas as pd
import pytest

import lumora as lm
import lumora.analysis.stock.ta.moving_average as moving_average
import lumora.data.stock.daily as daily
from function_support import public_functions

TESTS = pathlib.Path(__file__).resolve().parent
FUNCTIONS = public_functions()


def run_python(code: str) -> subprocess.CompletedProcess:
    """Runs `code` in a fresh interpreter (so a crash cannot take pytest down
    and no attribute has been read yet) with the tests folder on its path."""
    return subprocess.run([sys.executable, "-X", "faulthandler", "-c", textwrap.dedent(code)], cwd=TESTS,
                          capture_output=True, text=True, timeout=120)


def test_code_survives_any_module_value():
    out = run_python("""
        import lumora as lm
        class Text(str):
            pass
        cases = [(lm.kama, "\\ud800"), (lm.wma, None), (lm.sma, 17), (lm.adx, Text("x")),
                 (lm.daily_stock, b"lumora"), (lm.aroon, "a\\x00b")]
        for fn, value in cases:
            home = fn.__module__
            fn.__module__ = value
            assert fn.__code__.co_filename == home, (fn, fn.__code__.co_filename)
            assert fn.__module__ is value
            repr(fn), fn.__signature__
        del lm.vwma.__module__
        assert lm.vwma.__module__ is None and lm.vwma.__code__.co_name == "vwma"
        print("ok")
    """)
    assert out.returncode == 0 and out.stdout == "ok\n", out.stderr


def test_concurrent_first_reads_hand_out_one_object():
    # Many threads read each lazily built attribute for the first time at once,
    # with the interpreter switching threads as often as it can.
    out = run_python("""
        import gc, inspect, json, sys, threading
        from function_support import public_functions
        def signatures():
            gc.collect()
            return sum(isinstance(o, inspect.Signature) for o in gc.get_objects())
        fns = [getattr(f, "__wrapped__", f) for f in public_functions().values()]
        before = signatures()
        sys.setswitchinterval(1e-6)
        split = {}
        for attr in ("__signature__", "__code__"):
            for fn in fns:
                barrier = threading.Barrier(8)
                seen = []
                def read():
                    barrier.wait()
                    seen.append(getattr(fn, attr))
                threads = [threading.Thread(target=read) for _ in range(8)]
                for t in threads: t.start()
                for t in threads: t.join()
                if any(s is not getattr(fn, attr) for s in seen):
                    split.setdefault(attr, []).append(fn.__name__)
        del seen
        print(json.dumps({"split": split, "functions": len(fns), "signatures": signatures() - before}))
    """)
    assert out.returncode == 0, out.stderr
    result = json.loads(out.stdout)
    assert result["split"] == {}
    # Nothing but the one stored signature of each function is left behind.
    assert result["signatures"] == result["functions"]


class Frame(pd.DataFrame):
    sma = lm.sma
    daily = lm.daily_stock


def test_function_on_a_class_binds_like_a_python_function():
    frame = Frame({"CLOSE": [1.0, 2.0, 3.0, 4.0, 5.0]})
    assert Frame.sma is lm.sma and lm.sma.__get__(None, Frame) is lm.sma
    method = frame.sma
    assert inspect.ismethod(method) and method.__self__ is frame and method.__func__ is lm.sma
    assert list(inspect.signature(method).parameters) == list(inspect.signature(lm.sma).parameters)[1:]
    # Called through the instance or as a bound method, the frame comes first.
    pd.testing.assert_frame_equal(frame.sma(3), lm.sma(frame, 3))
    pd.testing.assert_frame_equal(method(length=3), lm.sma(frame, length=3))
    # The instance takes the first parameter's place, so a wrong type is named by it.
    with pytest.raises(TypeError, match=r"^daily_stock\(\) got multiple values for keyword argument 'symbol'$"):
        frame.daily(symbol="005930")
    with pytest.raises(TypeError, match=r"^Argument 'symbol' has incorrect type \(expected str, got Frame\)$"):
        frame.daily()
    # Module attributes are not bound.
    assert daily.daily_stock is lm.daily_stock


def expected_declaration(name: str, fn) -> str:
    """The declaration line pydoc prints for a Python function with the same
    parameters, defaults and annotations."""
    code = fn.__code__
    names = code.co_varnames[:code.co_argcount]
    defaults = fn.__defaults__ or ()
    annotations = fn.__annotations__
    parts = []
    for i, p in enumerate(names):
        item = f"{p}: {annotations[p]!r}" if p in annotations else p
        k = i - (len(names) - len(defaults))
        if k >= 0:
            item += f" = {defaults[k]!r}" if p in annotations else f"={defaults[k]!r}"
        parts.append(item)
    if code.co_flags & inspect.CO_VARARGS:
        star = code.co_varnames[code.co_argcount]
        parts.append(f"*{star}: {annotations[star]!r}" if star in annotations else f"*{star}")
    ret = f" -> {annotations['return']!r}" if "return" in annotations else ""
    return f"{name}({', '.join(parts)}){ret}"


def test_help_shows_the_signature_and_docstring():
    text = pydoc.render_doc(lm.daily_stock, renderer=pydoc.plaintext)
    lines = text.splitlines()
    assert lines[0] == "Python Library Documentation: function in module lumora.data.stock.daily"
    assert lines[2] == ("daily_stock(symbol: 'str', start_date: 'DATE_IN' = None, end_date: 'DATE_IN' = None)"
                        " -> 'pd.DataFrame'")
    assert lines[3] == "    주식 종목의 일간정보를 반환하는 함수"
    assert "    :param str symbol: 주식 종목의 단축 종목코드" in lines


@pytest.mark.parametrize("key", list(FUNCTIONS))
def test_help_of_every_public_function(key):
    fn = FUNCTIONS[key]
    inner = getattr(fn, "__wrapped__", fn)
    assert inspect.isroutine(fn)
    text = pydoc.plaintext.document(fn)
    doc = pydoc.getdoc(inner)
    assert text == expected_declaration(inner.__name__, inner) + "\n" + (doc and pydoc.plaintext.indent(doc).rstrip() + "\n")


@pytest.mark.parametrize("module, name", [(daily, "daily_stock"), (moving_average._kama, "kama")])
def test_help_of_a_module_lists_its_functions(module, name):
    text = pydoc.plaintext.document(module)
    functions = text[text.index("FUNCTIONS\n"):]
    assert "    " + expected_declaration(name, getattr(module, name)) + "\n" in functions
    assert f"{name} = <function" not in text
