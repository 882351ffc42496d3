// eom: the ease of movement, computed by pandas_ta.
#include "lumora_rt/indicator.hpp"

namespace {

using lm::Check;
namespace py = lm::py;

// The example's column, EOM_14_100000000, carries both length and the divisor. Changing either
// parameter changes the output column's name.
const char* const kDoc =
    "\n"
    "    Ease of Movement 지표\n"
    "\n"
    "    Ease of Movement 지표는 리처드 암스(Richard Arms)가 고안한 지표로, 가격과 거래량 사이의 관계를 측정하는 기술적 지표입니다.\n"
    "\n"
    LM_TA_PARAM_DF
    LM_TA_PARAM_COLUMNS "\n"
    "    :param int length: 구간 인수. 디폴트 14.\n"
    "    :param int divisor: divisor 인수. 디폴트 100000000.\n"
    LM_TA_JOINED_TAIL_2022
    "    >>> df2 = lm.eom(df)\n"
    "    >>> df2.EOM_14_100000000\n"
    "    0                  NaN\n"
    "    1                  NaN\n"
    "    2                  NaN\n"
    "    3                  NaN\n"
    "    4                  NaN\n"
    "                ...       \n"
    "    241   -12,461,019.7519\n"
    "    242   -13,754,886.9701\n"
    "    243     6,846,952.9890\n"
    "    244     6,648,590.5509\n"
    "    245     3,869,695.0717\n"
    "    Name: EOM_14_100000000, Length: 246, dtype: float64\n"
    "    ";

}  // namespace

PYBIND11_MODULE(_eom, m) {
    // divisor defaults to 100000000 and is declared with Check::Int like length. The four inputs
    // are HIGH, LOW, CLOSE and VOLUME, in that order.
    lm::joined_module(m, {
        .name = "eom",
        .params = {
            {"columns", "list[str]", Check::List, lm::str_list({"HIGH", "LOW", "CLOSE", "VOLUME"})},
            {"length", "int", Check::Int, py::int_(14)},
            {"divisor", "int", Check::Int, py::int_(100000000)},
        },
        .keywords = {{"length"}, {"divisor"}},
        .doc = kDoc,
    });
}
