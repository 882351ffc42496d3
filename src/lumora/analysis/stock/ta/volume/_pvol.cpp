// pvol: price times volume, computed by pandas_ta.
#include "lumora_rt/indicator.hpp"

namespace {

using lm::Check;

// The output column is named PVOL, with no parameter in its name.
const char* const kDoc =
    "\n"
    "    가격-거래량 곱 지표 (Price-Volume)\n"
    "\n"
    "    가격과 거래량의 곱을 계산하는 지표\n"
    "\n"
    LM_TA_PARAM_DF
    LM_TA_PARAM_COLUMNS "\n"
    LM_TA_JOINED_TAIL_2022
    "    >>> df2 = lm.pvol(df)\n"
    "    >>> df2.PVOL\n"
    "    ";

}  // namespace

PYBIND11_MODULE(_pvol, m) {
    // The only inputs are CLOSE and VOLUME, and there are no tuning parameters.
    lm::joined_module(m, {
        .name = "pvol",
        .params = {{"columns", "list[str]", Check::List, lm::str_list({"CLOSE", "VOLUME"})}},
        .doc = kDoc,
    });
}
