// natr: the normalised average true range, computed by pandas_ta.
#include "lumora_rt/indicator.hpp"

namespace {

using lm::Check;
namespace py = lm::py;

const char* const kDoc =
    "\n"
    "    NATR (Normailized Average True Range)\n"
    "\n"
    "    주가의 변동성을 측정하는데 사용되는 기술적 지표인 ATR을 정규화한 지표.\n"
    "\n"
    "    - NATR = (100 / close) * ATR(high, low, close)\n"
    "\n"
    LM_TA_PARAM_DF
    LM_TA_PARAM_COLUMNS_HLC
    "    :param int length: 구간. 디폴트 20.\n"
    "    :param int drift: 차분구간. 디폴트 1.\n"
    LM_TA_JOINED_TAIL_2022
    "    >>> df2 = lm.natr(df)\n"
    "    >>> df2.NATR_20\n"
    "    0        NaN\n"
    "    1        NaN\n"
    "    2        NaN\n"
    "    3        NaN\n"
    "    4        NaN\n"
    "           ...  \n"
    "    241   2.7734\n"
    "    242   2.6500\n"
    "    243   2.5914\n"
    "    244   2.5659\n"
    "    245   2.6283\n"
    "    Name: NATR_20, Length: 246, dtype: float64\n"
    "    ";

}  // namespace

// The module name `_natr` must match the extension's file name.
PYBIND11_MODULE(_natr, m) {
    // The high, low and close come from `columns`. length and drift are forwarded under their own
    // names.
    lm::joined_module(m, {
        .name = "natr",
        .params = {
            {"columns", "list[str]", Check::List, lm::str_list({"HIGH", "LOW", "CLOSE"})},
            {"length", "int", Check::Int, py::int_(20)},
            {"drift", "int", Check::Int, py::int_(1)},
        },
        .keywords = {{"length"}, {"drift"}},
        .doc = kDoc,
    });
}
