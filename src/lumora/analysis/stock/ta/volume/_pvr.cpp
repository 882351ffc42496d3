// pvr: the price volume rank, computed by pandas_ta.
#include "lumora_rt/indicator.hpp"

namespace {

using lm::Check;

// The docstring gives the reading rule: buy when the value is below 2.5, and sell at 2.5 or above.
const char* const kDoc =
    "\n"
    "    가격 거래량 순위 (Price Volume Rank) 지표\n"
    "\n"
    "    가격 거래량 순위는 마섹(Anthony J. Macek)이 1994년 개발한 지표로 값이 2.5 미만일 때 매수하고 2.5 이상일 때 매도하는 지표입니다.\n"
    "\n"
    LM_TA_PARAM_DF
    LM_TA_PARAM_COLUMNS "\n"
    LM_TA_JOINED_TAIL_2022
    "    >>> df2 = lm.pvr(df)\n"
    "    >>> df2.PVR\n"
    "    ";

}  // namespace

PYBIND11_MODULE(_pvr, m) {
    // columns is the only parameter, with defaults CLOSE then VOLUME.
    lm::joined_module(m, {
        .name = "pvr",
        .params = {{"columns", "list[str]", Check::List, lm::str_list({"CLOSE", "VOLUME"})}},
        .doc = kDoc,
    });
}
