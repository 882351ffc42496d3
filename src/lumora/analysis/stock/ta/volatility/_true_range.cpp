// true_range: the true range, computed by pandas_ta.
#include "lumora_rt/indicator.hpp"

namespace {

using lm::Check;
namespace py = lm::py;

// The docstring is built by splicing adjacent string literals with the shared LM_TA_* pieces. Take
// its formula with high 10, low 8 and a previous close of 11: the three distances are 2, 1 and 3,
// so the true range is 3.
const char* const kDoc =
    "\n"
    "    True Range. 가장 단순한 변동성 지표.\n"
    "\n"
    "    - ABS = Absolute Value\n"
    "    - prev_close = close.shift(drift)\n"
    "    - TRUE_RANGE = MAX(ABS([high - low, high - prev_close, low - prev_close]))\n"
    "\n"
    LM_TA_PARAM_DF
    LM_TA_PARAM_COLUMNS_HLC
    "    :param int drift: 차분구간. 디폴트 1.\n"
    LM_TA_JOINED_TAIL_2022
    "    >>> df2 = lm.true_range(df)\n"
    "    >>> df2.TRUERANGE_1\n"
    "    0       900.0000\n"
    "    1     1,800.0000\n"
    "    2       700.0000\n"
    "    3     1,400.0000\n"
    "    4     1,800.0000\n"
    "             ...    \n"
    "    241   1,800.0000\n"
    "    242     700.0000\n"
    "    243   1,000.0000\n"
    "    244   1,000.0000\n"
    "    245   1,200.0000\n"
    "    Name: TRUERANGE_1, Length: 246, dtype: float64\n"
    "    ";

}  // namespace

PYBIND11_MODULE(_true_range, m) {
    // columns defaults to HIGH, LOW, CLOSE in that order, and drift defaults to 1. drift is the
    // only name listed under .keywords. The example's column name, TRUERANGE_1, carries the drift
    // value.
    lm::joined_module(m, {
        .name = "true_range",
        .params = {
            {"columns", "list[str]", Check::List, lm::str_list({"HIGH", "LOW", "CLOSE"})},
            {"drift", "int", Check::Int, py::int_(1)},
        },
        .keywords = {{"drift"}},
        .doc = kDoc,
    });
}
