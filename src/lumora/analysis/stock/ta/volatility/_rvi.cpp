// rvi: the relative volatility index, computed by pandas_ta.
#include "lumora_rt/indicator.hpp"

namespace {

using lm::Check;
namespace py = lm::py;

// Korean help text for the relative volatility index. Because RVI = scalar × UPSUM / (UPSUM +
// DOWNSUM), scalar 100 keeps results between 0 and 100; the sample shows 40–48. DOWN takes the
// stdev when diff ≤ 0, so an unchanged bar counts as down.
const char* const kDoc =
    "\n"
    "    RVI (Relative Volatility Index) 지표. RSI와 달리 표준편차를 누적.\n"
    "\n"
    "    - EMA = Exponential Moving Average\n"
    "    - STDEV = Standard Deviation\n"
    "    - UP = STDEV(src, length) IF src.diff() > 0 ELSE 0\n"
    "    - DOWN = STDEV(src, length) IF src.diff() <= 0 ELSE 0\n"
    "    - UPSUM = EMA(UP, length)\n"
    "    - DOWNSUM = EMA(DOWN, length\n"
    "    - RVI = scalar * (UPSUM / (UPSUM + DOWNSUM))\n"
    "\n"
    LM_TA_PARAM_DF
    LM_TA_PARAM_COLUMNS "\n"
    "    :param int length: 구간 인수. 디폴트 14.\n"
    "    :param float scalar: 스케일 계수. 디폴트 100.\n"
    LM_TA_JOINED_TAIL_2022
    "    >>> df2 = lm.rvi(df)\n"
    "    >>> df2.RVI_14\n"
    "    0         NaN\n"
    "    1         NaN\n"
    "    2         NaN\n"
    "    3         NaN\n"
    "    4         NaN\n"
    "            ...  \n"
    "    241   40.3091\n"
    "    242   44.2161\n"
    "    243   48.1332\n"
    "    244   44.2813\n"
    "    245   40.7741\n"
    "    Name: RVI_14, Length: 246, dtype: float64\n"
    "    ";

}  // namespace

// The module name `_rvi` must match the extension's file name. length and scalar are forwarded
// under their own names.
PYBIND11_MODULE(_rvi, m) {
    // pandas_ta's rvi takes the close first, then the high and the low.
    lm::joined_module(m, {
        .name = "rvi",
        .params = {
            {"columns", "list[str]", Check::List, lm::str_list({"CLOSE", "HIGH", "LOW"})},
            {"length", "int", Check::Int, py::int_(14)},
            {"scalar", "float", Check::Float, py::float_(100.0)},
        },
        .keywords = {{"length"}, {"scalar"}},
        .doc = kDoc,
    });
}
