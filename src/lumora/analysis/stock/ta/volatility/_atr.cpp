// atr: the average true range, computed by pandas_ta.
#include "lumora_rt/indicator.hpp"

namespace {

using lm::Check;
namespace py = lm::py;

// Korean help text for the average true range. The sample column ATRr_14 carries the default
// length 14, and its early rows are NaN while the window fills.
const char* const kDoc =
    "\n"
    "    ATR (Average True Range)\n"
    "\n"
    "    주가의 변동성을 측정하는데 사용되는 기술적 지표.\n"
    "\n"
    LM_TA_PARAM_DF
    LM_TA_PARAM_COLUMNS_HLC
    "    :param int length: 구간. 디폴트 14.\n"
    "    :param int drift: 차분구간. 디폴트 1.\n"
    LM_TA_JOINED_TAIL_2023H1
    "    >>> df2 = lm.atr(df)\n"
    "    >>> df2.ATRr_14\n"
    "    0            NaN\n"
    "    1            NaN\n"
    "    2            NaN\n"
    "    3            NaN\n"
    "    4            NaN\n"
    "             ...    \n"
    "    118   1,472.7290\n"
    "    119   1,446.1055\n"
    "    120   1,464.2409\n"
    "    121   1,402.5094\n"
    "    122   1,409.4730\n"
    "    Name: ATRr_14, Length: 123, dtype: float64\n"
    "    ";

}  // namespace

// The module name `_atr` must match the extension's file name.
PYBIND11_MODULE(_atr, m) {
    // The high, low and close come from `columns`. length and drift go to pandas_ta under their
    // own names.
    lm::joined_module(m, {
        .name = "atr",
        .params = {
            {"columns", "list[str]", Check::List, lm::str_list({"HIGH", "LOW", "CLOSE"})},
            {"length", "int", Check::Int, py::int_(14)},
            {"drift", "int", Check::Int, py::int_(1)},
        },
        .keywords = {{"length"}, {"drift"}},
        .doc = kDoc,
    });
}
