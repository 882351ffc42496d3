// cmf: the Chaikin money flow, computed by pandas_ta.
#include "lumora_rt/indicator.hpp"

namespace {

using lm::Check;
namespace py = lm::py;

// The example's column, CMF_20, carries length in its name. After its leading NaN rows, the
// sample's last values stay between -0.1 and 0.
const char* const kDoc =
    "\n"
    "    Chaikin 자금흐름 (Money Flow) 지표\n"
    "\n"
    "    특정 기간 동안의 자금흐름 양을 측정하기 위한 지표입니다.\n"
    "\n"
    LM_TA_PARAM_DF
    LM_TA_PARAM_COLUMNS_HLCVO
    "    :param int length: 기간 인수. 디폴트 20.\n"
    LM_TA_JOINED_TAIL_2022
    "    >>> df2 = lm.cmf(df)\n"
    "    >>> df2.CMF_20\n"
    "    0         NaN\n"
    "    1         NaN\n"
    "    2         NaN\n"
    "    3         NaN\n"
    "    4         NaN\n"
    "            ...  \n"
    "    241   -0.0546\n"
    "    242   -0.0923\n"
    "    243   -0.0870\n"
    "    244   -0.0477\n"
    "    245   -0.0596\n"
    "    Name: CMF_20, Length: 246, dtype: float64\n"
    "    ";

}  // namespace

PYBIND11_MODULE(_cmf, m) {
    // length defaults to 20 and is the only name under .keywords. The inputs are the same five
    // columns as ad and adosc, in the same order.
    lm::joined_module(m, {
        .name = "cmf",
        .params = {
            {"columns", "list[str]", Check::List, lm::str_list({"HIGH", "LOW", "CLOSE", "VOLUME", "OPEN"})},
            {"length", "int", Check::Int, py::int_(20)},
        },
        .keywords = {{"length"}},
        .doc = kDoc,
    });
}
