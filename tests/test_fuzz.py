"""Crash fuzzing of every public function of the package.

The test runs this file as a script in a fresh interpreter, in a temporary
working folder, with the data service pointed at a closed loopback port. The
script calls every public function found by walking the installed package with
a table of hostile values in place of each parameter (the others plausible),
with wrong arities and odd keywords, and assigns hostile values to the
function attributes callers may set. Exceptions are the expected outcome; a
signal, an interpreter abort or an error that is not a proper Python one
(SystemError, a C++ or binding message) fails the test.
"""

from __future__ import annotations

import datetime as dt
import json
import os
import pathlib
import signal
import socket
import subprocess
import sys
import tempfile
import time

REPORT_MARK = "FUZZ-REPORT "
# Time one function's calls may take before its remaining cases are skipped
# (a slow function, such as one that draws a chart, still gets the first
# hostile values of the table in every place).
FUNCTION_BUDGET_S = 0.6


def closed_loopback_port() -> int:
    """A loopback port that nothing listens on (bound, then closed)."""
    with socket.socket(socket.AF_INET, socket.SOCK_STREAM) as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def test_no_crash_on_hostile_calls(tmp_path):
    env = dict(os.environ)
    env.update({
        "LUMORA_API_URL": f"http://127.0.0.1:{closed_loopback_port()}",
        "LUMORA_CUST_ID": "fuzz-cust",
        "LUMORA_AUTH_KEY": "fuzz-key",
        "HOME": str(tmp_path),
        "XDG_CACHE_HOME": str(tmp_path / "cache"),
        "PYTHONDONTWRITEBYTECODE": "1",
        "OMP_NUM_THREADS": "1",
        "OPENBLAS_NUM_THREADS": "1",
    })
    env.pop("PYTHONPATH", None)
    out = subprocess.run([sys.executable, "-X", "faulthandler", __file__], cwd=tmp_path, env=env,
                         capture_output=True, text=True, errors="backslashreplace", timeout=300)
    if out.returncode < 0:
        name = signal.Signals(-out.returncode).name
        raise AssertionError(f"fuzzing died of {name}; last lines of its output:\n"
                             + "\n".join(out.stderr.splitlines()[-40:]))
    assert out.returncode == 0, out.stderr[-4000:]
    report = json.loads(out.stdout.split(REPORT_MARK, 1)[1])
    assert report["faults"] == []
    assert report["outside_calls"] == []
    # The walk found the modules already built (data, indicators, backtest).
    assert report["functions"] >= 50 and report["modules"] >= 30
    assert report["calls"] > 20 * report["functions"]


# --- the fuzzing script ------------------------------------------------------


class Str(str):
    pass


class Int(int):
    pass


class List(list):
    pass


class Dict(dict):
    pass


class Hostile(Exception):
    pass


class BadBool:
    def __bool__(self):
        raise Hostile("__bool__")


class BadFloat:
    def __float__(self):
        raise Hostile("__float__")


class BadIndex:
    def __index__(self):
        raise Hostile("__index__")

    def __int__(self):
        raise Hostile("__int__")


class BadEq:
    def __eq__(self, other):
        raise Hostile("__eq__")

    __ne__ = __eq__
    __hash__ = object.__hash__


class BadStr(str):
    """A text whose comparisons, hash and conversions raise."""

    def __eq__(self, other):
        raise Hostile("__eq__")

    __ne__ = __eq__

    def __hash__(self):
        raise Hostile("__hash__")

    def __str__(self):
        raise Hostile("__str__")


class BadIter:
    def __len__(self):
        return 3

    def __iter__(self):
        raise Hostile("__iter__")

    def __getitem__(self, key):
        raise Hostile("__getitem__")


def tiny_frame():
    import pandas as pd

    return pd.DataFrame({
        "DATE": pd.to_datetime(["2022-01-03", "2022-01-04", "2022-01-05", "2022-01-06"]),
        "SYMBOL": pd.array(["005930"] * 4, dtype="string"),
        "OPEN": [100, 101, 99, 102], "HIGH": [103, 104, 101, 105],
        "LOW": [98, 100, 97, 101], "CLOSE": [101, 103, 100, 104],
        "VOLUME": [1000, 0, 1500, 900],
    })


def hostile_values() -> list:
    """The table: the values most likely to find a fault come first."""
    import numpy as np
    import pandas as pd

    frame = tiny_frame()
    odd = frame.astype(object)
    odd.loc[1, "CLOSE"] = "x"
    odd.loc[2, "HIGH"] = None
    return [
        None, True, False, 0, -1, 1, 10**100, -10**100,
        float("nan"), float("inf"), -float("inf"), 0.0, -0.0, 1.5, 1e308,
        "", "\ud800", "\x00", "CLOSE", "005930", "유가증권", "20220101", "1M", "x" * 5000,
        b"", b"\xff\xfe", bytearray(b"CLOSE"),
        Str("CLOSE"), Str("005930"), Int(3), List(["CLOSE"]), Dict({"a": 1}),
        BadBool(), BadFloat(), BadIndex(), BadEq(), BadStr("CLOSE"), BadIter(),
        [], [None], ["CLOSE", "\ud800"], [1, 2], {}, {"CLOSE": None}, (), ("CLOSE",), {"CLOSE"},
        np.int64(3), np.int64(-1), np.float64("nan"), np.bool_(True), np.uint8(255), np.array([1.0, 2.0]),
        np.datetime64("NaT"), complex(1, 1), dt.date(2022, 1, 3), pd.Timestamp("2022-01-03"), pd.NaT,
        frame, frame.iloc[:0], frame.iloc[:1], frame[["CLOSE"]], odd, frame["CLOSE"],
        pd.DataFrame({"DATE": [1, 2], "ORDER": [10**30, None]}, dtype=object),
        object(), int, sys, lambda *a, **k: None, lambda *a, **k: 1 / 0,
    ]


def plausible(name: str, annotation) -> object:
    """A value that passes the entry tests, for a required parameter."""
    text = annotation if isinstance(annotation, str) else ""
    if "DataFrame" in text or name.startswith("df"):
        return tiny_frame()
    if "DATE" in text or "date" in name:
        return "20220103"
    if text.startswith(("List", "list")):
        return ["CLOSE"]
    if text.startswith(("Dict", "dict")):
        return {}
    for kind, value in (("str", "005930"), ("int", 1), ("float", 1.0), ("bool", False)):
        if text in (kind, f"Optional[{kind}]"):
            return value
    return None


class Guard:
    """Refuses every connection and name lookup that is not on loopback, and
    every file write outside the temporary folders (and the interpreter's own,
    where the JIT keeps its cache), recording each attempt."""

    LOOPBACK = {"127.0.0.1", "::1", "localhost", b"127.0.0.1", b"localhost"}

    def __init__(self, root: pathlib.Path):
        self.root = str(root.resolve())
        self.allowed = (self.root, os.path.realpath(tempfile.gettempdir()), os.path.realpath(sys.prefix), "/dev/")
        self.outside: list[str] = []

    def __call__(self, event, args):
        if event == "socket.connect":
            address = args[1]
            if isinstance(address, tuple) and address[0] in self.LOOPBACK:
                return
            self.refuse(f"{event} {address!r}")
        elif event in ("socket.getaddrinfo", "socket.gethostbyname", "socket.gethostbyaddr"):
            if args[0] not in self.LOOPBACK and args[0] is not None:
                self.refuse(f"{event} {args[0]!r}")
        elif event == "open":
            path, mode, flags = args
            writing = (isinstance(mode, str) and any(c in mode for c in "wax+")) or (
                flags & (os.O_WRONLY | os.O_RDWR | os.O_CREAT | os.O_APPEND))
            if writing and isinstance(path, (str, bytes, os.PathLike)):
                try:
                    real = os.path.realpath(os.fsdecode(path))
                except (ValueError, TypeError):
                    return
                if not real.startswith(self.allowed):
                    self.refuse(f"write {real!r}")

    def refuse(self, what: str):
        self.outside.append(what)
        raise PermissionError(f"fuzzing refuses: {what}")


def check_outcome(fn_key: str, what: str, exc: BaseException | None, faults: list) -> None:
    if exc is None:
        return
    text = ascii(exc)
    if isinstance(exc, SystemError) or any(w in text for w in ("pybind11", "C++", "std::", "terminate called")):
        faults.append(f"{fn_key}: {what}: {type(exc).__name__}: {text[:300]}")


def attempt(fn, args, kwargs, fn_key, what, faults) -> None:
    try:
        fn(*args, **kwargs)
    except Exception as exc:  # noqa: BLE001 - any proper exception is fine
        check_outcome(fn_key, what, exc, faults)
        try:
            str(exc)
        except Exception as inner:  # noqa: BLE001
            check_outcome(fn_key, what + " (str of the error)", inner, faults)


DELETE = object()
ATTRIBUTE_VALUES = ["\ud800", "a\x00b", "", Str("m"), BadStr("m"), None, 0, b"x", object()]


def hostile_attributes(fn_key, fn, faults) -> int:
    """Assigns and deletes the settable attributes, reading everything derived
    from them after each change, and puts the originals back."""
    import inspect
    import pydoc

    saved = {a: getattr(fn, a) for a in ("__module__", "__name__", "__qualname__", "__doc__")}
    saved_dict = fn.__dict__
    count = 0

    def read_all(what):
        for reader in (lambda: fn.__code__, lambda: fn.__signature__, lambda: repr(fn),
                       lambda: inspect.signature(fn), lambda: pydoc.plaintext.document(fn),
                       lambda: inspect.getmodule(fn), lambda: fn.__dict__):
            try:
                reader()
            except Exception as exc:  # noqa: BLE001
                check_outcome(fn_key, what, exc, faults)

    for attr in saved:
        for value in [*ATTRIBUTE_VALUES, DELETE]:
            what = f"del {attr}" if value is DELETE else f"{attr} = {type(value).__name__} {ascii(str.__str__(value)) if isinstance(value, str) else ''}"
            try:
                if value is DELETE:
                    delattr(fn, attr)
                else:
                    setattr(fn, attr, value)
            except Exception as exc:  # noqa: BLE001
                check_outcome(fn_key, what, exc, faults)
            read_all(what)
            count += 1
        setattr(fn, attr, saved[attr])
    for attr, value in (("__defaults__", ()), ("__annotations__", {}), ("__code__", None),
                        ("__signature__", None), ("__globals__", {}), ("__dict__", 1), ("__dict__", {"x": 1})):
        try:
            setattr(fn, attr, value)
        except Exception as exc:  # noqa: BLE001
            check_outcome(fn_key, f"{attr} = {type(value).__name__}", exc, faults)
        count += 1
    read_all("after the read-only attributes")
    fn.__dict__ = saved_dict
    return count


def vectorcall(fn, args, kwnames, kwvalues):
    """Calls `fn` as C code may: keyword names that the interpreter's own call
    syntax would have refused first (not texts, or doubled)."""
    import ctypes

    call = ctypes.pythonapi.PyObject_Vectorcall
    call.restype = ctypes.py_object
    call.argtypes = [ctypes.py_object, ctypes.POINTER(ctypes.py_object), ctypes.c_size_t, ctypes.py_object]
    items = [*args, *kwvalues]
    stack = (ctypes.py_object * max(len(items), 1))(*items)
    return call(fn, stack, len(args), tuple(kwnames))


def fuzz_function(fn_key, fn, values, faults) -> tuple[int, int]:
    """Returns (calls made, calls skipped for the time budget)."""
    inner = getattr(fn, "__wrapped__", fn)
    code = inner.__code__
    names = list(code.co_varnames[:code.co_argcount])
    defaults = inner.__defaults__ or ()
    first_default = len(names) - len(defaults)
    annotations = inner.__annotations__
    base = [defaults[i - first_default] if i >= first_default else plausible(n, annotations.get(n))
            for i, n in enumerate(names)]

    cases = [
        ("no arguments", (), {}),
        ("one argument too many", (*base, None), {}),
        ("one argument too many by keyword", tuple(base), {"__unknown__": 1}),
        ("unknown keyword", (), {"not_a_parameter": 1}),
        ("surrogate keyword", (), {"\ud800": 1}),
        ("text-subclass keyword", (), {Str(names[0]) if names else Str("x"): base[0] if base else None}),
        ("non-text keyword", (), {1: 2}),
    ]
    if names:
        cases.append(("doubled parameter", tuple(base), {names[0]: base[0]}))
        for kwnames in ([1], [names[-1], names[-1]], [names[-1], 2], [Str(names[-1])]):
            cases.append((f"vectorcall with keywords {kwnames!r}", (inner, base[:-1], kwnames, [base[-1]] * len(kwnames)),
                          {}, vectorcall))
        cases.append(("all by keyword", (), dict(zip(names, base))))
    # Value by value (the table's first values first): the value in every
    # place at once, then in one place at a time with the others plausible (by
    # position, every fifth case by keyword). A cut by the time budget comes
    # only after the first two values have been in every place.
    minimum = len(cases) + 2 * (len(names) + 1)
    for k, v in enumerate(values):
        cases.append(("every parameter", [v] * len(names), {}))
        for i, n in enumerate(names):
            args = list(base)
            args[i] = v
            if (k + i) % 5 == 0:
                cases.append((f"{n} by keyword", args[:i], {m: a for m, a in zip(names[i:], args[i:])}))
            else:
                cases.append((f"{n} at {i}", args, {}))

    start = time.monotonic()
    made = 0
    for what, args, kwargs, *via in cases:
        if made >= minimum and time.monotonic() - start > FUNCTION_BUDGET_S:
            break
        attempt(via[0] if via else fn, args, kwargs, fn_key, what, faults)
        made += 1
    return made, len(cases) - made


def main() -> int:
    import faulthandler
    import resource
    import warnings

    faulthandler.enable()
    # A runaway allocation becomes a MemoryError rather than a load on the machine.
    soft, hard = resource.getrlimit(resource.RLIMIT_AS)
    limit = 4 << 30
    if hard == resource.RLIM_INFINITY or hard > limit:
        resource.setrlimit(resource.RLIMIT_AS, (limit, hard))
    sys.setrecursionlimit(5000)
    guard = Guard(pathlib.Path.cwd())
    sys.addaudithook(guard)

    from function_support import public_functions

    functions = public_functions()
    modules = {getattr(f, "__wrapped__", f).__module__ for f in functions.values()}
    values = hostile_values()
    faults: list[str] = []
    calls = skipped = 0
    timings = {}
    for key, fn in functions.items():
        print(f"attributes of {key}", file=sys.stderr, flush=True)
        calls += hostile_attributes(key, getattr(fn, "__wrapped__", fn), faults)
    for key, fn in functions.items():
        print(f"fuzzing {key}", file=sys.stderr, flush=True)
        start = time.monotonic()
        with warnings.catch_warnings():
            warnings.simplefilter("ignore")
            made, cut = fuzz_function(key, fn, values, faults)
        timings[key] = round(time.monotonic() - start, 3)
        calls += made
        skipped += cut
    report = {"functions": len(functions), "modules": len(modules), "calls": calls, "skipped": skipped,
              "faults": faults, "outside_calls": guard.outside, "timings": timings}
    print(REPORT_MARK + json.dumps(report))
    return 0


if __name__ == "__main__":
    sys.exit(main())
