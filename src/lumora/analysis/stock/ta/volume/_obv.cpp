// obv: on-balance volume, computed by pandas_ta.
#include "lumora_rt/indicator.hpp"

namespace {

using lm::Check;

// The example's OBV column has no parameter in its name. Row 0 prints NaN, and each later row
// carries a running total, for example -2,117,070 at row 1.
const char* const kDoc =
    "\n"
    "    잔고 거래량 (On Balance Volume: OBV) 지표\n"
    "\n"
    "    잔고 거래량 지표는 거래량을 사용하여 매수 및 매도 압력을 측정하는 누적 지표입니다.\n"
    "\n"
    LM_TA_PARAM_DF
    LM_TA_PARAM_COLUMNS "\n"
    LM_TA_JOINED_TAIL_2022
    "    >>> df2 = lm.obv(df)\n"
    "    >>> df2.OBV\n"
    "    0                  NaN\n"
    "    1      -2,117,070.0000\n"
    "    2      -6,702,719.0000\n"
    "    3      -2,854,657.0000\n"
    "    4        -165,631.0000\n"
    "                ...       \n"
    "    241   -69,598,115.0000\n"
    "    242   -64,609,977.0000\n"
    "    243   -64,000,402.0000\n"
    "    244   -65,645,989.0000\n"
    "    245   -68,711,408.0000\n"
    "    Name: OBV, Length: 246, dtype: float64\n"
    "    ";

}  // namespace

PYBIND11_MODULE(_obv, m) {
    // columns is the only parameter, and it defaults to CLOSE then VOLUME. No .keywords entry is
    // given.
    lm::joined_module(m, {
        .name = "obv",
        .params = {{"columns", "list[str]", Check::List, lm::str_list({"CLOSE", "VOLUME"})}},
        .doc = kDoc,
    });
}
