"""A pure-Python/pandas twin of the daily single-stock backtest of
`lumora.analysis.stock.backtest.dastrel`.

It books the days the slow, plainly readable way: one one-row frame per day,
`pd.concat`, then `astype` back to the tables' dtypes. It has the same three
functions with the same signatures as the compiled module, and looks up its
collaborators (`daily_stock`, `_get_stock_symbols`, `ticksize`, `get_logger`,
`calc_init_cash_from_df_result`, `_date2dt`, the empty tables) as globals of
this module at each call, so a bench or a test can rebind them here, the same
way it rebinds them on the compiled module.

It serves as the reference of `tests/test_backtest_agreement.py` and as the
slow contender of `bench/backtest.py`; it is not part of the package.
"""

from __future__ import annotations

import datetime as dt  # dt, logging, Callable, Optional, Union and DATE_IN are named by the annotations
import inspect
import logging
import math
import warnings
from copy import copy
from typing import Callable, Optional, Union

import numpy as np
import pandas as pd
from pandas.api.types import is_datetime64_ns_dtype, is_integer_dtype, is_string_dtype

from lumora._utils import _date2dt, _get_stock_symbols
from lumora.analysis.stock.backtest.const import (
    BACKTEST_BROKER_FEE_PERCENT,
    BACKTEST_EXCHANGE_FEE_PERCENT,
    BACKTEST_SLIPPAGE_TICK,
    BACKTEST_TRADE_TAX_PERCENT,
    EMPTY_DF_POSITION,
    EMPTY_DF_RESULT,
)
from lumora.analysis.stock.backtest.log import get_logger
from lumora.analysis.stock.backtest.utils import calc_init_cash_from_df_result
from lumora.data.stock.daily import daily_stock
from lumora.types import (
    DATE_IN,
    LumoraInvalidSymbol,
    LumoraLowerLimit,
    LumoraNotAllowLoan,
    LumoraNotAllowShort,
    LumoraUpperLimit,
)
from lumora.utils import ticksize

__all__ = ["backtest_stock_daily", "backtest_update_stock_daily"]

# Warning texts of refused orders (each followed by the symbol where the symbol is named).
TEXT_SHORT = "공매도 금지 오류: 매도 수량이 현재 보유수량보다 큼"
TEXT_LOAN = "융자 금지 오류: 매매가능 현금 미보유"
TEXT_INVALID_SYMBOL = "존재하지 않는 주식 종목 단축코드: "
TEXT_UPPER_LIMIT = "상한가 주식 종목 단축코드: "
TEXT_LOWER_LIMIT = "하한가 주식 종목 단축코드: "
TEXT_NOT_TRADING_DAY = "거래일이 아닌 날짜의 주문 취소 주식 종목 단축코드: "


# --------------------------------------------------------------------------- entry tests


def _type_name(kind: type) -> str:
    """A type's name as the interpreter's C level writes it: a class made in
    Python by its name, a type of an extension module with its module."""
    if kind.__flags__ & 512 or kind.__module__ == "builtins":  # a heap type, or a built-in
        return kind.__name__
    return f"{kind.__module__}.{kind.__name__}"


def _real(value) -> float:
    """A real parameter as the compiled functions take it: anything with a real
    or integer value converts; text and None do not."""
    kind = type(value)
    if isinstance(value, (str, bytes, bytearray)) or not (hasattr(kind, "__float__") or hasattr(kind, "__index__")):
        raise TypeError(f"must be real number, not {_type_name(kind)}")
    return float(value)


def _exact(name: str, value, kind: type, none_ok: bool = False) -> None:
    if (value is None and none_ok) or type(value) is kind:
        return
    raise TypeError(
        "Argument '%.200s' has incorrect type (expected %.200s, got %.200s)"
        % (name, kind.__name__, _type_name(type(value)))
    )


def _enter(percents, *tests):
    """The entry tests: the percentages converted to reals first, then each
    (name, value, type[, None allowed]) tested for its exact type, in order."""
    reals = tuple(_real(p) for p in percents)
    for test in tests:
        _exact(*test)
    return reals


def _refuse(text: str, category: type, day: dt.date, logger) -> None:
    """Reports a refused order: the warning, then the log line with the day."""
    warnings.warn(text, category)
    logger.warning("[" + day.strftime("%Y-%m-%d") + "] <" + category.__name__ + "> " + text)


# --------------------------------------------------------------------------- one day


def _backtest_update_stock_daily(
    date_dt: "dt.date",
    symbol: "str",
    order: "int",
    price: "int",
    df_result: "pd.DataFrame",
    df_position: "pd.DataFrame",
    init_cash: "int",
    trade_close: "bool",
    allow_loan: "bool",
    broker_fee_percent: "float",
    exchange_fee_percent: "float",
    trade_tax_percent: "float",
    slippage_tick: "int",
    logger: "logging.Logger",
) -> "tuple[pd.DataFrame, pd.DataFrame]":
    """단일 주식의 일간기준 백테스트 결과를 업데이트하는 내부 함수"""
    broker_fee_percent, exchange_fee_percent, trade_tax_percent = _enter(
        (broker_fee_percent, exchange_fee_percent, trade_tax_percent),
        ("symbol", symbol, str), ("order", order, int), ("price", price, int),
        ("init_cash", init_cash, int), ("slippage_tick", slippage_tick, int))

    df_result_dtypes = df_result.dtypes
    df_position_dtypes = df_position.dtypes

    if len(df_position) > 0:
        prev_position = df_position["QTY"].sum()
        prev_avg_price = df_position["HIST_VALUE"].sum() / prev_position
    else:
        prev_position = 0
        prev_avg_price = 0.0

    if len(df_result) > 0:
        last = df_result.iloc[-1]
        prev_cash, prev_total_value, prev_profit = last["CASH"], last["TOTAL_VALUE"], last["PROFIT"]
    else:
        prev_cash, prev_total_value, prev_profit = init_cash, init_cash, 0

    qty = order
    if trade_close:
        logger.info("정리 매매: 주문수량 무시하고 잔고 매도")
        qty = -prev_position
    position = prev_position + qty

    if position < 0:
        _refuse(TEXT_SHORT, LumoraNotAllowShort, date_dt, logger)
        qty = 0
        position = prev_position

    def calculate_cash():
        if qty > 0:
            trade_price = price + slippage_tick * ticksize(price)
        elif qty < 0:
            trade_price = price - slippage_tick * ticksize(price, up=False)
        else:
            trade_price = 0
        trade_amount = qty * trade_price
        broker_fee = int(math.ceil(abs(trade_amount) * broker_fee_percent * 0.01))
        exchange_fee = int(math.ceil(abs(trade_amount) * exchange_fee_percent * 0.01))
        fee = broker_fee + exchange_fee
        trade_tax = 0
        if qty < 0:
            trade_tax = int(math.ceil(abs(trade_amount) * trade_tax_percent * 0.01))
        cashflow = -trade_amount - fee - trade_tax
        cash = prev_cash + cashflow
        return trade_price, fee, trade_tax, cashflow, cash

    trade_price, fee, trade_tax, cashflow, cash = calculate_cash()

    # Only a purchase is refused for lack of cash: a sale, a close-out or a day
    # without a trade goes through whatever cash was carried in.
    if qty > 0 and cash < 0 and not allow_loan:
        _refuse(TEXT_LOAN, LumoraNotAllowLoan, date_dt, logger)
        qty = 0
        position = prev_position
        trade_price, fee, trade_tax, cashflow, cash = calculate_cash()

    if qty == 0:
        avg_price = prev_avg_price
        real_profit = 0
        slippage = 0
    elif qty > 0:
        new_position_row = [
            pd.Timestamp(date_dt), symbol, int(qty), int(trade_price), int(qty * trade_price), int(fee), True,
        ]
        df_position_new = pd.DataFrame([new_position_row], columns=df_position.columns)
        df_position = pd.concat([df_position_new, df_position])
        avg_price = (df_position["QTY"] * df_position["TRADE_PRICE"]).sum() / df_position["QTY"].sum()
        real_profit = -fee
        slippage = np.abs((trade_price - price) * qty)
    else:
        qty_remain = qty
        buy_value_list = []
        for k, parcel in enumerate(df_position.to_dict("records")):
            if parcel["QTY"] + qty_remain > 0:
                old_qty = parcel["QTY"]
                cur_qty = parcel["QTY"] + qty_remain
                df_position.loc[k, "QTY"] = cur_qty
                df_position.loc[k, "HIST_VALUE"] = cur_qty * parcel["TRADE_PRICE"]
                new_ratio = cur_qty / old_qty
                old_fee = df_position.loc[k, "FEE"]
                new_fee = int(new_ratio * old_fee)
                df_position.loc[k, "FEE"] = new_fee
                buy_value_list.append(abs(qty_remain) * parcel["TRADE_PRICE"])
                break
            elif parcel["QTY"] + qty_remain == 0:
                df_position.loc[k, "NOT_DELETE"] = False
                buy_value_list.append(abs(qty_remain) * parcel["TRADE_PRICE"])
                break
            else:
                df_position.loc[k, "NOT_DELETE"] = False
                qty_remain = qty_remain + parcel["QTY"]
                buy_value_list.append(parcel["QTY"] * parcel["TRADE_PRICE"])
        df_position = df_position[df_position["NOT_DELETE"]]
        if len(df_position) > 0:
            avg_price = (df_position["QTY"] * df_position["TRADE_PRICE"]).sum() / df_position["QTY"].sum()
        else:
            avg_price = 0.0
        buy_value = np.sum(buy_value_list)
        real_profit = cashflow - buy_value
        slippage = np.abs((price - trade_price) * qty)

    hist_value = int(position * avg_price)
    stock_value = position * price
    unreal_profit = stock_value - hist_value
    total_value = cash + stock_value
    value_change = total_value - prev_total_value

    if len(df_result) > 0:
        prev_highwatermark = df_result.iloc[-1]["HIGHWATERMARK"]
        highwatermark = prev_highwatermark if prev_highwatermark > total_value else total_value
    else:
        highwatermark = init_cash

    drawdown = highwatermark - total_value
    profit = prev_profit + value_change

    new_result_row = pd.Series({
        "DATE": pd.Timestamp(date_dt),
        "SYMBOL": symbol,
        "PRICE": price,
        "ORDER": order,
        "QTY": qty,
        "TRADE_PRICE": trade_price,
        "FEE": fee,
        "TRADE_TAX": trade_tax,
        "SLIPPAGE": slippage,
        "CASHFLOW": cashflow,
        "CASH": cash,
        "POSITION": position,
        "AVG_PRICE": avg_price,
        "HIST_VALUE": hist_value,
        "STOCK_VALUE": stock_value,
        "TOTAL_VALUE": total_value,
        "REAL_PROFIT": real_profit,
        "UNREAL_PROFIT": unreal_profit,
        "PROFIT": profit,
        "HIGHWATERMARK": highwatermark,
        "DRAWDOWN": drawdown,
    })
    df_result = pd.concat([df_result, new_result_row.to_frame().T], ignore_index=True)

    df_result = df_result.astype(df_result_dtypes)
    df_position = df_position.astype(df_position_dtypes)
    df_result["SYMBOL"] = df_result["SYMBOL"].astype("string")
    df_position["SYMBOL"] = df_position["SYMBOL"].astype("string")
    df_position = df_position.sort_values("DATE").reset_index(drop=True)

    logger.info(
        "[" + date_dt.strftime("%Y-%m-%d") + "] 종목: " + symbol
        + ", 주문전 보유수량: " + format(prev_position, "6,")
        + " 주문수량: " + format(order, "6,")
        + ", 매매수량: " + format(qty, "6,")
        + ", 주문후 보유수량: " + format(position, "6,")
    )
    return df_result, df_position


# --------------------------------------------------------------------------- one date


def backtest_update_stock_daily(
    symbol: "str",
    order: "int" = 0,
    date: "DATE_IN" = None,
    df_result: "Optional[pd.DataFrame]" = None,
    df_position: "Optional[pd.DataFrame]" = None,
    init_cash: "int" = 0,
    trade_close: "bool" = False,
    allow_loan: "bool" = False,
    broker_fee_percent: "float" = float(BACKTEST_BROKER_FEE_PERCENT),
    exchange_fee_percent: "float" = float(BACKTEST_EXCHANGE_FEE_PERCENT),
    trade_tax_percent: "float" = float(BACKTEST_TRADE_TAX_PERCENT),
    slippage_tick: "int" = BACKTEST_SLIPPAGE_TICK,
    use_notadj: "bool" = False,
    logger: "Optional[logging.Logger]" = None,
    logname: "Optional[str]" = None,
    logpath: "Optional[str]" = None,
    loglevel: "Optional[int]" = None,
    return_logger: "Optional[bool]" = False,
) -> "tuple[pd.DataFrame, pd.DataFrame] | tuple[pd.DataFrame, pd.DataFrame, logging.Logger]":
    """단일 주식의 일간기준 백테스트 결과를 하루 단위로 업데이트하는 함수"""
    broker_fee_percent, exchange_fee_percent, trade_tax_percent = _enter(
        (broker_fee_percent, exchange_fee_percent, trade_tax_percent),
        ("symbol", symbol, str), ("order", order, int), ("init_cash", init_cash, int),
        ("slippage_tick", slippage_tick, int), ("logname", logname, str, True),
        ("logpath", logpath, str, True), ("loglevel", loglevel, int, True))

    if logger is None:
        logger = get_logger(logname, logpath, loglevel)

    date_dt = _date2dt(date)

    if df_result is None:
        df_result = EMPTY_DF_RESULT.copy()
    elif len(df_result) > 0:
        init_cash = calc_init_cash_from_df_result(df_result)
        if init_cash is not None and type(init_cash) is not int:
            raise TypeError("Expected %s, got %.200s" % ("int", _type_name(type(init_cash))))

    dt_last_result = None
    if len(df_result) > 0:
        dt_last_result = max(d.to_pydatetime().date() for d in df_result["DATE"])
        if dt_last_result >= date_dt:
            raise ValueError("date 값이 과거임")

    stock_symbols = _get_stock_symbols()
    if symbol not in stock_symbols:
        text = TEXT_INVALID_SYMBOL + symbol
        warnings.warn(text, LumoraInvalidSymbol)
        logger.warning("[" + date_dt.strftime("%Y-%m-%d") + "] <LumoraInvalidSymbol> " + text)
        if return_logger:
            return copy(df_result), copy(df_position), logger
        return copy(df_result), copy(df_position)

    if df_position is None:
        df_position = EMPTY_DF_POSITION.copy()

    if dt_last_result is None:
        df_close = daily_stock(symbol, date_dt, date_dt)
    else:
        df_close = daily_stock(symbol, dt_last_result, date_dt)
        later = [d.to_pydatetime().date() > dt_last_result for d in df_close["DATE"]]
        df_close = df_close[later].reset_index(drop=True)

    if len(df_close) == 0:
        raise ValueError("해당 날짜의 주식 가격이 존재하지 않음")

    N = len(df_close)
    df_result_updated = df_result.copy()
    df_position_updated = df_position.copy()

    for i, r in df_close.iterrows():
        date_i_dt = r["DATE"].to_pydatetime().date()
        price_i = int(r["CLOSE_NOTADJ"]) if use_notadj else int(r["CLOSE"])
        order_i = order if date_i_dt == date_dt else 0
        if (r["CHG_TYPE"] == 1 or r["CHG_TYPE"] == 6) and order_i > 0:
            _refuse(TEXT_UPPER_LIMIT + symbol, LumoraUpperLimit, date_dt, logger)
            order_i = 0
        if (r["CHG_TYPE"] == 4 or r["CHG_TYPE"] == 8) and order_i < 0:
            _refuse(TEXT_LOWER_LIMIT + symbol, LumoraLowerLimit, date_dt, logger)
            order_i = 0
        trade_close_i = True if trade_close and i == N - 1 else False
        df_result_updated, df_position_updated = _backtest_update_stock_daily(
            symbol=symbol,
            order=order_i,
            date_dt=date_i_dt,
            price=price_i,
            df_result=df_result_updated,
            df_position=df_position_updated,
            init_cash=init_cash,
            trade_close=trade_close_i,
            allow_loan=allow_loan,
            broker_fee_percent=broker_fee_percent,
            exchange_fee_percent=exchange_fee_percent,
            trade_tax_percent=trade_tax_percent,
            slippage_tick=slippage_tick,
            logger=logger,
        )

    # An order for a day without trading is reported once the days up to it
    # are booked, never dropped unseen.
    if order != 0 and all(d.to_pydatetime().date() != date_dt for d in df_close["DATE"]):
        _refuse(TEXT_NOT_TRADING_DAY + symbol, UserWarning, date_dt, logger)

    if return_logger:
        return df_result_updated, df_position_updated, logger
    return df_result_updated, df_position_updated


# --------------------------------------------------------------------------- a run


def backtest_stock_daily(
    symbol: "str",
    order: "Union[pd.DataFrame, Callable[[str, dt.datetime, pd.DataFrame, pd.DataFrame, logging.Logger], int]]",
    start_date: "DATE_IN" = None,
    end_date: "DATE_IN" = None,
    init_cash: "int" = 0,
    close_on_end: "bool" = False,
    allow_loan: "bool" = False,
    broker_fee_percent: "float" = float(BACKTEST_BROKER_FEE_PERCENT),
    exchange_fee_percent: "float" = float(BACKTEST_EXCHANGE_FEE_PERCENT),
    trade_tax_percent: "float" = float(BACKTEST_TRADE_TAX_PERCENT),
    slippage_tick: "int" = BACKTEST_SLIPPAGE_TICK,
    return_position: "bool" = False,
    use_notadj: "bool" = False,
    logger: "Optional[logging.Logger]" = None,
    logname: "Optional[str]" = None,
    logpath: "Optional[str]" = None,
    loglevel: "Optional[int]" = None,
    return_logger: "Optional[bool]" = False,
) -> ("Union[pd.DataFrame, tuple[pd.DataFrame, pd.DataFrame], tuple[pd.DataFrame, logging.Logger], "
      "tuple[pd.DataFrame, pd.DataFrame, logging.Logger]]"):
    """단일 주식의 일간기준 백테스트 수행"""
    broker_fee_percent, exchange_fee_percent, trade_tax_percent = _enter(
        (broker_fee_percent, exchange_fee_percent, trade_tax_percent),
        ("symbol", symbol, str), ("init_cash", init_cash, int), ("slippage_tick", slippage_tick, int),
        ("logname", logname, str, True), ("logpath", logpath, str, True), ("loglevel", loglevel, int, True))

    def results(df_result, df_position):
        if return_position:
            return (df_result, df_position, logger) if return_logger else (df_result, df_position)
        return (df_result, logger) if return_logger else df_result

    if logger is None:
        logger = get_logger(logname, logpath, loglevel)

    stock_symbols = _get_stock_symbols()
    if symbol not in stock_symbols:
        text = TEXT_INVALID_SYMBOL + symbol
        warnings.warn(text, LumoraInvalidSymbol)
        logger.warning("<LumoraInvalidSymbol> " + text)
        return results(None, None)

    if init_cash < 0:
        raise ValueError("초기 현금이 음수")
    if broker_fee_percent < 0:
        raise ValueError("증권사 수수료율이 음수")
    if exchange_fee_percent < 0:
        raise ValueError("유관기관 수수료율이 음수")
    if trade_tax_percent < 0:
        raise ValueError("증권양도세율이 음수")

    df_result = EMPTY_DF_RESULT.copy()
    df_position = EMPTY_DF_POSITION.copy()

    # What every update call of the run receives besides the day's values.
    run = dict(symbol=symbol, init_cash=init_cash, allow_loan=allow_loan, broker_fee_percent=broker_fee_percent,
               exchange_fee_percent=exchange_fee_percent, trade_tax_percent=trade_tax_percent,
               slippage_tick=slippage_tick, use_notadj=use_notadj, logger=logger)
    if isinstance(order, pd.DataFrame):
        df_result, df_position = _run_order_table(run, order, start_date, end_date, close_on_end,
                                                  df_result, df_position)
    elif callable(order):
        df_result, df_position = _run_strategy(run, order, start_date, end_date, close_on_end,
                                               df_result, df_position)
    else:
        raise ValueError("order 인수는 데이터프레임이나 함수이어야 함")

    return results(df_result, df_position)


def _update(run, order_i, date_i_ts, df_result, df_position, trade_close):
    """One update call of a run, its fourteen keywords in order."""
    return backtest_update_stock_daily(
        symbol=run["symbol"],
        order=order_i,
        date=date_i_ts,
        df_result=df_result,
        df_position=df_position,
        init_cash=run["init_cash"],
        trade_close=trade_close,
        allow_loan=run["allow_loan"],
        broker_fee_percent=run["broker_fee_percent"],
        exchange_fee_percent=run["exchange_fee_percent"],
        trade_tax_percent=run["trade_tax_percent"],
        slippage_tick=run["slippage_tick"],
        use_notadj=run["use_notadj"],
        logger=run["logger"],
    )


def _run_order_table(run, order, start_date, end_date, close_on_end, df_result, df_position):
    symbol = run["symbol"]
    df_order = order.copy()
    if "DATE" not in df_order.columns:
        raise ValueError("날짜 열 'DATE' 없음")
    if "ORDER" not in df_order.columns:
        raise ValueError("수문수량 열 'ORDER' 없음")
    if not is_integer_dtype(df_order["ORDER"]):
        raise ValueError("주문수량 열 형식이 정수가 아님")
    if not is_datetime64_ns_dtype(df_order["DATE"]):
        try:
            df_order["DATE"] = pd.to_datetime(df_order["DATE"])
        except Exception:
            raise ValueError("날짜 열 형식이 datetime64[ns] 또는 to_datetime 함수로 변환가능한 문자열이 아님")
    if df_order["DATE"].duplicated().any():
        raise ValueError("중복된 날짜가 존재")
    if (df_order["DATE"].dt.dayofweek >= 5).any():
        raise ValueError("주말인 날짜가 존재")

    if start_date is None:
        if is_datetime64_ns_dtype(df_order["DATE"]):
            start_date = df_order["DATE"].min().strftime("%Y%m%d")
        elif is_string_dtype(df_order["DATE"]):
            start_date = df_order["DATE"].min()
        else:
            raise ValueError("start_date가 None이면 DATE열은 문자열 또는 datetime64[ns]형이어야 함")
    if end_date is None:
        if is_datetime64_ns_dtype(df_order["DATE"]):
            end_date = df_order["DATE"].max().strftime("%Y%m%d")
        elif is_string_dtype(df_order["DATE"]):
            end_date = df_order["DATE"].max()
        else:
            raise ValueError("end_date가 None이면 DATE열은 문자열 또는 datetime64[ns]형이어야 함")

    df_close = daily_stock(symbol, start_date, end_date)[["DATE", "SYMBOL", "CLOSE"]]
    start_date_ts = df_close["DATE"].iloc[0]
    end_date_ts = df_close["DATE"].iloc[-1]

    df_order = df_order[df_order["DATE"] >= start_date_ts]
    df_order = df_order[df_order["DATE"] <= end_date_ts]

    if len(set(df_order["DATE"]) - set(df_close["DATE"])) > 0:
        raise Exception("주문 데이터프레임에 주문 불가능 날자 포함")

    df = pd.merge(df_close, df_order, on="DATE", how="left")
    # pandas' own notice about downcasting object columns is not the run's to give
    with pd.option_context("future.no_silent_downcasting", True):
        df = df.fillna(0)
    df["ORDER"] = df["ORDER"].astype(np.int64)

    df_start_date = df[df["DATE"] == start_date_ts]
    df_nonzero_order = df[df["ORDER"] != 0]
    df_end_date = df[df["DATE"] == end_date_ts]
    df = pd.concat([df_start_date, df_nonzero_order, df_end_date]).drop_duplicates().reset_index(drop=True)

    for _, r in df.iterrows():
        date_i_ts = r["DATE"]
        order_i = int(r["ORDER"])
        trade_close = True if close_on_end and date_i_ts == end_date_ts else False
        df_result, df_position = _update(run, order_i, date_i_ts, df_result, df_position, trade_close)
    return df_result, df_position


_STRATEGY_NAMES = (
    ("symbol", "첫번째"),
    ("date", "두번째"),
    ("df_result", "세번째"),
    ("df_position", "네번째"),
    ("logger", "다섯번째"),
)


def _run_strategy(run, order, start_date, end_date, close_on_end, df_result, df_position):
    symbol, logger = run["symbol"], run["logger"]
    params = inspect.signature(order).parameters
    params_name = list(params.keys())
    if len(params_name) < 5:
        raise ValueError("order 함수의 인수개수가 5 미만")
    for k, (name, ordinal) in enumerate(_STRATEGY_NAMES):
        if params_name[k] != name:
            raise ValueError(f"order 함수의 {ordinal} 인수이름이 {name} 아님")

    trade_func = order
    if start_date is None:
        raise ValueError("주문정보가 함수인 경우 반드시 날짜 입력")
    if end_date is None:
        raise ValueError("주문정보가 함수인 경우 반드시 날짜 입력")

    start_date_dt = _date2dt(start_date)
    end_date_dt = _date2dt(end_date)
    if start_date_dt > end_date_dt:
        raise ValueError("시작일이 종료일보다 나중")

    df_price = daily_stock(symbol, start_date_dt, end_date_dt)
    date_range = df_price.DATE

    end_date_dt_new = date_range.iloc[-1].to_pydatetime().date()
    if end_date_dt != end_date_dt_new:
        logger.info("종료일 수정: " + end_date_dt.strftime("%Y-%m-%d") + " -> "
                    + end_date_dt_new.strftime("%Y-%m-%d"))
        end_date_dt = end_date_dt_new

    for date_i_ts in date_range:
        date_i_dt = date_i_ts.to_pydatetime().date()
        order_i = trade_func(symbol, date_i_dt, df_result, df_position, logger)
        trade_close = True if close_on_end and date_i_dt == end_date_dt else False
        df_result, df_position = _update(run, order_i, date_i_ts, df_result, df_position, trade_close)
    return df_result, df_position
