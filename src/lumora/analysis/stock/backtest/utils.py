"""백테스트 유틸리티 (backtest helpers)."""

from __future__ import annotations

import pandas as pd

__all__ = ["calc_init_cash_from_df_result"]


def calc_init_cash_from_df_result(df_result: pd.DataFrame) -> int:
    """백테스트 결과 데이터프레임으로부터 초기 현금을 계산하는 함수.

    The cash before the first day's trade: the first row's CASH less its
    CASHFLOW (rows taken by position).

    :param pd.DataFrame df_result: 백테스트 결과 데이터프레임 (at least one row)
    :return int: 초기 현금
    """
    return int(df_result["CASH"].iloc[0]) - int(df_result["CASHFLOW"].iloc[0])
