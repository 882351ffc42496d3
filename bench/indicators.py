"""Times every indicator wrapper of lumora.analysis.stock.ta against the same
work done directly in Python, on a 2,500-row daily price frame.

For each function listed in the `__all__` of a sub-package of
lumora.analysis.stock.ta, the call that the wrapper makes to pandas_ta is
recorded once; the direct path then repeats that work by hand: df.copy(), the
pandas_ta call with the same input columns and keywords, and pd.concat (or,
for a wrapper with an `out_column`, the column assignment). Both run side by
side with timeit; the script prints one ratio per indicator, wrapper time over
direct time. The statistics store the result under its own name, the
threshold tests under `out_column`; the crossings, which compute without
pandas_ta, are timed against the same two signals done with pandas Series
operations.

    .venv/bin/python bench/indicators.py
"""

import importlib
import inspect
import pkgutil
import sys
import timeit
import warnings
from pathlib import Path

import pandas as pd
import pandas_ta

sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "tests"))
from ta_support import RecordingTA, price_frame  # noqa: E402

import lumora.analysis.stock.ta as ta_pkg  # noqa: E402

ROWS = 2_500
REPEAT = 7

# Required arguments of the signal functions (they have no default columns).
PAIR = {"column_a": "CLOSE", "column_b": "OPEN"}
LEVEL = {"column": "CLOSE", "value": 50_000.0}
REQUIRED = {"above": PAIR, "below": PAIR, "cross": PAIR,
            "above_value": LEVEL, "below_value": LEVEL, "cross_value": LEVEL}


def wrappers():
    """(category, name, function) for every indicator in the sub-packages' __all__."""
    for info in sorted(pkgutil.iter_modules(ta_pkg.__path__), key=lambda i: i.name):
        if not info.ispkg:
            continue
        sub = importlib.import_module(f"{ta_pkg.__name__}.{info.name}")
        for name in getattr(sub, "__all__", []):
            yield info.name, name, getattr(sub, name)


def required_inputs(ta_name):
    """Frame columns for a pandas_ta function's required series (high -> HIGH, open_ -> OPEN)."""
    params = inspect.signature(getattr(pandas_ta, ta_name)).parameters.values()
    return [p.name.rstrip("_").upper() for p in params
            if p.default is inspect.Parameter.empty
            and p.kind in (p.POSITIONAL_ONLY, p.POSITIONAL_OR_KEYWORD)]


def recorded_call(fn, df):
    """Calls the wrapper once with a recording `ta`; returns (wrapper kwargs, ta name, columns, keywords).
    A wrapper whose default columns pandas_ta refuses (an empty list) is given the
    series the pandas_ta function requires."""
    module = sys.modules[fn.__module__]
    real = module.ta
    call_kwargs = dict(REQUIRED.get(fn.__name__, {}))
    try:
        for attempt in range(2):
            module.ta = RecordingTA()
            try:
                fn(df, **call_kwargs)
                break
            except Exception:
                if attempt or "columns" not in inspect.signature(fn).parameters:
                    raise
                name = module.ta.calls[-1][0]
                call_kwargs = {"columns": required_inputs(name)}
        name, args, kwargs = module.ta.calls[-1]
    finally:
        module.ta = real
    return call_kwargs, name, [s.name for s in args if isinstance(s, pd.Series)], kwargs


def cross_path(fn):
    """The crossings done with pandas Series operations."""
    params = inspect.signature(fn).parameters
    a_name = REQUIRED[fn.__name__].get("column_a", "CLOSE")
    b_name = REQUIRED[fn.__name__].get("column_b")
    value = REQUIRED[fn.__name__].get("value")

    def up(a, b):
        return (a > b) & (a.shift(1) <= b.shift(1))

    def direct(df):
        work = df.copy()
        a = work[a_name]
        b = work[b_name] if b_name else pd.Series(value, index=a.index)
        work[params["out_column_up"].default] = up(a, b)
        work[params["out_column_down"].default] = up(-a, -b)
        return work
    return direct


def direct_path(category, fn, name, columns, keywords):
    ta_fn = getattr(pandas_ta, name)
    params = inspect.signature(fn).parameters
    if fn.__name__ in REQUIRED:
        fixed = [v for k, v in REQUIRED[fn.__name__].items() if k == "value"]
        out_column = params["out_column"].default

        def direct(df):
            work = df.copy()
            work[out_column] = ta_fn(*[work[c] for c in columns], *fixed, **keywords)
            return work
    elif category == "statistics":
        def direct(df):
            work = df.copy()
            out = ta_fn(*[work[c] for c in columns], **keywords)
            work[out.name] = out
            return work
    elif "out_column" in params:
        column_name = f"SMA_{keywords.get('length', params['length'].default)}"

        def direct(df):
            work = df.copy()
            work[column_name] = ta_fn(*[work[c] for c in columns], **keywords)
            return work
    else:
        def direct(df):
            work = df.copy()
            out = ta_fn(*[work[c] for c in columns], **keywords)
            return pd.concat([work, out], axis=1)
    return direct


def best(fn, df, number):
    return min(timeit.repeat(lambda: fn(df), number=number, repeat=REPEAT)) / number


def main():
    warnings.simplefilter("ignore")
    df = price_frame(ROWS)
    print(f"{ROWS:,} rows, best of {REPEAT} repeats; ratio = wrapper / direct")
    print(f"{'indicator':<28}{'wrapper us':>12}{'direct us':>12}{'ratio':>8}")
    ratios = []
    for category, name, fn in wrappers():
        if not hasattr(sys.modules[fn.__module__], "ta"):
            call_kwargs, direct = REQUIRED[name], cross_path(fn)
        else:
            call_kwargs, ta_name, columns, keywords = recorded_call(fn, df)
            direct = direct_path(category, fn, ta_name, columns, keywords)

        def wrapper(frame, fn=fn, call_kwargs=call_kwargs):
            return fn(frame, **call_kwargs)

        number = max(1, timeit.Timer(lambda: direct(df)).autorange()[0] // 4)
        t_wrapper = best(wrapper, df, number)
        t_direct = best(direct, df, number)
        ratio = t_wrapper / t_direct
        ratios.append(ratio)
        print(f"{category + '.' + name:<28}{t_wrapper * 1e6:>12.1f}{t_direct * 1e6:>12.1f}{ratio:>8.3f}")
    if ratios:
        ratios.sort()
        print(f"{'median ratio':<52}{ratios[len(ratios) // 2]:>8.3f}")


if __name__ == "__main__":
    main()
