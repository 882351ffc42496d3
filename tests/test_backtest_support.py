"""Backtest support: constants and layouts, split and merge of parcels, the
logger, and the package helpers the backtest reads (ticksize, starting cash,
listed codes)."""

import logging
import os

import numpy as np
import pandas as pd
import pytest

from lumora._utils import _get_stock_symbols
from lumora.analysis.stock.backtest import const, log, ventrik
from lumora.analysis.stock.backtest.utils import calc_init_cash_from_df_result
from lumora.utils import ticksize

RESULT_COLUMNS = ("DATE SYMBOL PRICE ORDER QTY TRADE_PRICE POSITION AVG_PRICE FEE TRADE_TAX SLIPPAGE CASHFLOW CASH "
                  "HIST_VALUE STOCK_VALUE TOTAL_VALUE REAL_PROFIT UNREAL_PROFIT PROFIT HIGHWATERMARK DRAWDOWN").split()
POSITION_COLUMNS = "DATE SYMBOL QTY TRADE_PRICE HIST_VALUE FEE NOT_DELETE".split()
TYPE_ERROR = "Argument '{}' has incorrect type (expected {}, got {})"


def tp_name(value):
    """The type name the entry test prints: module-qualified outside builtins."""
    t = type(value)
    return t.__name__ if t.__module__ == "builtins" else f"{t.__module__}.{t.__name__}"


def expected_type(name):
    return {"DATE": np.dtype("datetime64[ns]"), "SYMBOL": str, "AVG_PRICE": np.float64,
            "NOT_DELETE": bool}.get(name, np.int64)


def parcels(*rows, index=None):
    """A position table of (day, qty, trade_price, fee) rows, HIST_VALUE qty * price."""
    return pd.DataFrame(
        [[pd.Timestamp(d), "111870", q, p, q * p, f, True] for d, q, p, f in rows],
        columns=POSITION_COLUMNS, index=index,
    ).astype({"SYMBOL": object})


# --- const --------------------------------------------------------------------

def test_const_attributes_in_order_and_values():
    public = [k for k in vars(const) if not k.startswith("_")]
    assert public == ["np", "pd", "BACKTEST_BROKER_FEE_PERCENT", "BACKTEST_EXCHANGE_FEE_PERCENT",
                      "BACKTEST_TRADE_TAX_PERCENT", "BACKTEST_SLIPPAGE_TICK", "DF_RESULT_INFO", "DF_POSITION_INFO",
                      "EMPTY_DF_RESULT", "EMPTY_DF_POSITION"]
    assert const.np is np and const.pd is pd
    for name in ("BACKTEST_BROKER_FEE_PERCENT", "BACKTEST_EXCHANGE_FEE_PERCENT", "BACKTEST_TRADE_TAX_PERCENT"):
        assert type(getattr(const, name)) is float and getattr(const, name) == 0
    assert type(const.BACKTEST_SLIPPAGE_TICK) is int and const.BACKTEST_SLIPPAGE_TICK == 0
    assert const.__doc__ is None and not hasattr(const, "__all__")


@pytest.mark.parametrize("info, empty, names", [
    ("DF_RESULT_INFO", "EMPTY_DF_RESULT", RESULT_COLUMNS),
    ("DF_POSITION_INFO", "EMPTY_DF_POSITION", POSITION_COLUMNS),
])
def test_layouts_and_empty_tables(info, empty, names):
    layout = getattr(const, info)
    assert type(layout) is list and all(type(p) is tuple and len(p) == 2 for p in layout)
    assert [n for n, _ in layout] == names
    for name, kind in layout:
        want = expected_type(name)
        if isinstance(want, np.dtype):
            assert isinstance(kind, np.dtype) and kind == want
        else:
            assert kind is want
    table = getattr(const, empty)
    assert table.shape == (0, len(names)) and list(table.columns) == names
    assert isinstance(table.index, pd.RangeIndex)
    for name in names:
        want = {str: object, bool: bool}.get(expected_type(name), expected_type(name))
        assert table[name].dtype == np.dtype(want), name
    # A copy that is changed leaves the shared empty table as it was.
    work = table.copy()
    work.loc[0] = [None] * len(names)
    work = work.astype(str)
    assert len(table) == 0 and table["DATE"].dtype == np.dtype("datetime64[ns]")


# --- ventrik ----------------------------------------------------------------

def test_ventrik_takes_const_names_by_star_import():
    for name in ("np", "pd", "DF_RESULT_INFO", "EMPTY_DF_RESULT", "EMPTY_DF_POSITION", "BACKTEST_SLIPPAGE_TICK"):
        assert getattr(ventrik, name) is getattr(const, name)
    assert not hasattr(ventrik, "__all__") and ventrik.__doc__ is None
    assert ventrik.handle_stock_split.__doc__.startswith("액면분할을 처리하는 함수")
    assert ventrik.handle_stock_merge.__doc__.startswith("액면병합을 처리하는 함수")
    assert ventrik.handle_stock_merge.__annotations__ == {
        "ratio": "int", "df_position": "pd.DataFrame", "return": "tuple[pd.DataFrame, float]"}


def test_split_of_one_parcel_truncates_the_price_and_keeps_the_rest():
    before = parcels(("2023-09-05", 3, 751, 7))
    after = ventrik.handle_stock_split(5, before)
    assert after.to_dict("records") == [{
        "DATE": pd.Timestamp("2023-09-05"), "SYMBOL": "111870", "QTY": 15, "TRADE_PRICE": 150,
        "HIST_VALUE": 2253, "FEE": 7, "NOT_DELETE": True}]
    assert after["QTY"].dtype == np.int64 and after["TRADE_PRICE"].dtype == np.int64
    assert before["QTY"].tolist() == [3] and before["TRADE_PRICE"].tolist() == [751]


def test_split_keeps_index_and_extra_columns_and_handles_empty_tables():
    before = parcels(("2023-01-02", 4, 1000, 1), index=[7])
    before["NOTE"] = ["x"]
    after = ventrik.handle_stock_split(1, before)
    pd.testing.assert_frame_equal(after, before)
    empty = ventrik.handle_stock_split(5, const.EMPTY_DF_POSITION)
    assert list(empty.columns) == POSITION_COLUMNS and len(empty) == 0
    assert empty["QTY"].dtype == np.int64 and empty["TRADE_PRICE"].dtype == np.int64


def test_merge_of_three_parcels():
    before = parcels(("2023-08-14", 10, 100, 20), ("2023-08-15", 25, 120, 30), ("2023-08-16", 4, 90, 5),
                     index=[4, 5, 6])
    after, remainder = ventrik.handle_stock_merge(15, before)
    assert after.to_dict("records") == [{
        "DATE": pd.Timestamp("2023-08-15"), "SYMBOL": "111870", "QTY": 2, "TRADE_PRICE": 1800,
        "HIST_VALUE": 3600, "FEE": 50, "NOT_DELETE": True}]
    assert list(after.index) == [0]
    assert remainder == pytest.approx(0.6)
    assert after.dtypes.to_dict() == const.EMPTY_DF_POSITION.dtypes.to_dict()


@pytest.mark.parametrize("rows, n_out, remainder", [
    ([("2023-08-16", 30, 1000, 9)], 1, 0.0),
    ([("2023-08-16", 9, 1000, 9)], 0, 0.6),
    ([], 0, 0.0),
])
def test_merge_whole_short_and_empty(rows, n_out, remainder):
    after, rest = ventrik.handle_stock_merge(15, parcels(*rows))
    assert len(after) == n_out and list(after.columns) == POSITION_COLUMNS
    assert float(rest) == pytest.approx(remainder)
    if n_out:
        assert after.iloc[0][["QTY", "TRADE_PRICE", "HIST_VALUE", "FEE"]].tolist() == [2, 15000, 30000, 9]


@pytest.mark.parametrize("ratio", [True, 5.0, np.int64(5), None])
@pytest.mark.parametrize("fn", ["handle_stock_split", "handle_stock_merge"])
def test_ratio_must_be_exactly_int(fn, ratio):
    with pytest.raises(TypeError) as e:
        getattr(ventrik, fn)(ratio, parcels(("2023-01-02", 1, 100, 0)))
    assert str(e.value) == TYPE_ERROR.format("ratio", "int", tp_name(ratio))


# --- log ----------------------------------------------------------------------

@pytest.fixture
def fresh_logger_name(request):
    name = f"bt-test-{request.node.name}"
    yield name
    logger = logging.getLogger(name)
    for h in list(logger.handlers):
        logger.removeHandler(h)
        h.close()


def test_get_logger_defaults_and_reuse():
    logger = log.get_logger()
    assert logger.name == "Lumora" and logger.level == logging.INFO
    streams = [h for h in logger.handlers if isinstance(h, logging.StreamHandler)]
    assert len(streams) == 1 and streams[0].level == logging.INFO
    assert log.get_logger() is logger and len(logger.handlers) == 1
    assert log.__all__ == ["get_logger"] and log.get_logger.__doc__.startswith("로거 생성")
    assert log.get_logger.__defaults__ == (None, None, None)


def test_get_logger_file_handlers_accumulate_by_path(tmp_path, fresh_logger_name, monkeypatch):
    p, q = tmp_path / "a.log", tmp_path / "b.log"
    p.write_text("old\n")
    monkeypatch.chdir(tmp_path)
    logger = log.get_logger(fresh_logger_name, "a.log")
    assert log.get_logger(fresh_logger_name, str(p)) is logger  # relative and absolute: one handler
    assert len(logger.handlers) == 2
    log.get_logger(fresh_logger_name, str(q), logging.WARNING)
    assert len(logger.handlers) == 3 and logger.level == logging.WARNING
    logger.info("dropped")
    logger.warning("[2023-01-02] 줄")
    for h in logger.handlers:
        h.flush()
    assert p.read_text() == "old\n[2023-01-02] 줄\n"
    assert q.read_text() == "[2023-01-02] 줄\n"


def test_get_logger_takes_an_attached_file_handler_as_console(tmp_path, fresh_logger_name):
    logger = logging.getLogger(fresh_logger_name)
    handler = logging.FileHandler(tmp_path / "own.log")
    logger.addHandler(handler)
    log.get_logger(fresh_logger_name, None, 0)
    assert logger.handlers == [handler] and handler.level == 0 and logger.level == 0


@pytest.mark.parametrize("kw, name, expected", [
    ({"loglevel": True}, "loglevel", "int"), ({"loglevel": 20.0}, "loglevel", "int"),
    ({"loglevel": "INFO"}, "loglevel", "int"), ({"logname": 1}, "logname", "str"),
    ({"logpath": os.sep}, None, None),
])
def test_get_logger_argument_types(kw, name, expected, fresh_logger_name):
    if name is None:  # a directory cannot be opened as a log file: the library's own error
        with pytest.raises(OSError):
            log.get_logger(fresh_logger_name, **kw)
        return
    with pytest.raises(TypeError) as e:
        log.get_logger(**kw)
    assert str(e.value) == TYPE_ERROR.format(name, expected, type(next(iter(kw.values()))).__name__)


# --- package helpers ------------------------------------------------------------

@pytest.mark.parametrize("price, up, down", [
    (1_000, 1, 1), (1_999, 1, 1), (2_000, 5, 1), (4_995, 5, 5), (5_000, 10, 5), (19_990, 10, 10),
    (20_000, 50, 10), (50_000, 100, 50), (199_900, 100, 100), (200_000, 500, 100), (500_000, 1_000, 500),
    (1_500_000, 1_000, 1_000),
])
def test_ticksize_bands(price, up, down):
    assert ticksize(price) == up and type(ticksize(price)) is int
    assert ticksize(price, up=False) == down


def test_calc_init_cash_reads_the_first_row_by_position():
    df = pd.DataFrame({"CASH": [899_480, 5], "CASHFLOW": [-100_520, 7]}, index=[3, 4])
    value = calc_init_cash_from_df_result(df)
    assert value == 1_000_000 and type(value) is int


def test_get_stock_symbols_lists_both_markets(api):
    codes = _get_stock_symbols()
    assert "005930" in codes and "999999" not in codes
    from lumora.data.stock.symbol import symbol_kosdaq_stock
    assert symbol_kosdaq_stock()["SYMBOL"].iloc[0] in codes
