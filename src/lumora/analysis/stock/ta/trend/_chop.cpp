// chop: the choppiness index, computed by pandas_ta.
#include "lumora_rt/indicator.hpp"

namespace {

using lm::Check;
namespace py = lm::py;

// The help text for chop. The example column CHOP_14_1_100.0 reflects atr_length 14, drift 1 and
// scalar 100.0. The scalar appears as 100.0 rather than 100 because it is declared as a float. The
// values shown stay within about 38 to 62 near the end of the data.
const char* const kDoc =
    "\n"
    "    Choppiness Index.\n"
    "\n"
    "    Choppiness Index 는 시장이 추세적인지 횡보하는지를 판단하기 위해 고안된 지표입니다.\n"
    "    값이 0에 가까울수록 가격이 추세적임을 의미합니다.\n"
    "\n"
    LM_TA_PARAM_DF
    LM_TA_PARAM_COLUMNS "\n"
    "    :param int atr_length: 디폴트 14.\n"
    "    :param int drift: 디폴트 1.\n"
    "    :param float scalar: 디폴트 100.\n"
    LM_TA_PARAM_INPLACE
    LM_TA_RETURN
    LM_TA_PACKAGE_EXAMPLE
    "    >>> df2 = lm.chop(df)\n"
    "    >>> df2[\"CHOP_14_1_100.0\"]\n"
    "    0         NaN\n"
    "    1         NaN\n"
    "    2         NaN\n"
    "    3         NaN\n"
    "    4         NaN\n"
    "            ...  \n"
    "    241   61.7613\n"
    "    242   59.9253\n"
    "    243   58.2776\n"
    "    244   47.2114\n"
    "    245   38.1364\n"
    "    Name: CHOP_14_1_100.0, Length: 246, dtype: float64\n"
    "    ";

}  // namespace

PYBIND11_MODULE(_chop, m) {
    // The inputs default to HIGH, LOW and CLOSE. The keywords list runs atr_length, scalar, drift,
    // a different order from the params list. scalar is checked with Check::Float and defaults to
    // 100.0.
    lm::indicator_module(m, {
        .name = "chop",
        .params = {
            {"columns", "list[str]", Check::List, lm::str_list({"HIGH", "LOW", "CLOSE"})},
            {"atr_length", "int", Check::Int, py::int_(14)},
            {"drift", "int", Check::Int, py::int_(1)},
            {"scalar", "float", Check::Float, py::float_(100.0)},
        },
        .keywords = {{"atr_length"}, {"scalar"}, {"drift"}},
        .doc = kDoc,
    });
}
