// cksp: the Chande Kroll stop, computed by pandas_ta.
#include "lumora_rt/indicator.hpp"

namespace {

using lm::Check;
namespace py = lm::py;

// The help text for cksp. The output columns CKSPl_10_1.0_9 and CKSPs_10_1.0_9 encode p = 10, x =
// 1.0 and q = 9. x appears as 1.0 because it is a float. In the example the long-stop column stays
// at 64,206.8370 for the last five rows, while the short-stop column falls.
const char* const kDoc =
    "\n"
    "    Chande Kroll Stop\n"
    "\n"
    "    두 개발자가 기술적 분석에 관한 저서에서 제안한 추세추종 지표입니다.\n"
    "\n"
    LM_TA_PARAM_DF
    LM_TA_PARAM_COLUMNS_HLC
    "    :param int p: 1차 stop 구간. 디폴트 10.\n"
    "    :param float x: ATR scalar. 디폴트 1.0.\n"
    "    :param int q: 2차 stop 구간. 디폴트 9.\n"
    LM_TA_PARAM_INPLACE
    LM_TA_RETURN
    LM_TA_PACKAGE_EXAMPLE
    "    >>> df2 = lm.cksp(df)\n"
    "    >>> print(df2[[\"CKSPl_10_1.0_9\", \"CKSPs_10_1.0_9\"]])\n"
    "         CKSPl_10_1.0_9  CKSPs_10_1.0_9\n"
    "    0               NaN             NaN\n"
    "    1               NaN             NaN\n"
    "    2               NaN             NaN\n"
    "    3               NaN             NaN\n"
    "    4               NaN             NaN\n"
    "    ..              ...             ...\n"
    "    241     64,206.8370     56,935.2843\n"
    "    242     64,206.8370     56,181.7559\n"
    "    243     64,206.8370     56,133.5803\n"
    "    244     64,206.8370     55,990.2223\n"
    "    245     64,206.8370     55,931.2001\n"
    "\n"
    "    [246 rows x 2 columns]\n"
    "    ";

}  // namespace

PYBIND11_MODULE(_cksp, m) {
    // The columns default lists HIGH, LOW and CLOSE in that order. p and q are Check::Int and x is
    // Check::Float, with defaults 10, 1.0 and 9. All three are keyword entries, listed in the same
    // order as the params.
    lm::indicator_module(m, {
        .name = "cksp",
        .params = {
            {"columns", "list[str]", Check::List, lm::str_list({"HIGH", "LOW", "CLOSE"})},
            {"p", "int", Check::Int, py::int_(10)},
            {"x", "float", Check::Float, py::float_(1.0)},
            {"q", "int", Check::Int, py::int_(9)},
        },
        .keywords = {{"p"}, {"x"}, {"q"}},
        .doc = kDoc,
    });
}
