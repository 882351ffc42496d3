// pdist: the price distance, computed by pandas_ta.
#include "lumora_rt/indicator.hpp"

namespace {

using lm::Check;
namespace py = lm::py;

// Korean help text for price distance. Row 0 is NaN because close[drift] with drift 1 needs an
// earlier row, so values begin at row 1.
const char* const kDoc =
    "\n"
    "    Price Distance (PDIST) 지표\n"
    "\n"
    "    주가 움직임을 측정하는 변동성 지표\n"
    "\n"
    "    - PDIST = 2(high - low) - ABS(close - open) + ABS(open - close[drift])\n"
    "\n"
    LM_TA_PARAM_DF
    LM_TA_PARAM_COLUMNS " 디폴트 [\"OPEN\", \"HIGH\", \"LOW\", \"CLOSE\"].\n"
    "    :param int drift: 차분구간. 디폴트 1.\n"
    LM_TA_JOINED_TAIL_2022
    "    >>> df2 = lm.pdist(df)\n"
    "    >>> df2.PDIST\n"
    "    0            NaN\n"
    "    1     3,400.0000\n"
    "    2     1,500.0000\n"
    "    3     2,700.0000\n"
    "    4     3,600.0000\n"
    "             ...    \n"
    "    241   2,700.0000\n"
    "    242   1,400.0000\n"
    "    243   1,800.0000\n"
    "    244   2,100.0000\n"
    "    245   3,000.0000\n"
    "    Name: PDIST, Length: 246, dtype: float64\n"
    "    ";

}  // namespace

// The module name `_pdist` must match the extension's file name.
PYBIND11_MODULE(_pdist, m) {
    // All four price columns are passed, with OPEN first. drift is the only setting forwarded.
    lm::joined_module(m, {
        .name = "pdist",
        .params = {
            {"columns", "list[str]", Check::List, lm::str_list({"OPEN", "HIGH", "LOW", "CLOSE"})},
            {"drift", "int", Check::Int, py::int_(1)},
        },
        .keywords = {{"drift"}},
        .doc = kDoc,
    });
}
