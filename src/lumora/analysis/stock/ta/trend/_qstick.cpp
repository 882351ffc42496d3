// qstick: the Q stick, computed by pandas_ta.
#include "lumora_rt/indicator.hpp"

namespace {

using lm::Check;
namespace py = lm::py;

// Korean help text for Q Stick. The literal after LM_TA_PARAM_COLUMNS finishes that line with the
// OPEN/CLOSE default. The sample column QS_10 carries the default length 10, and its first rows
// are NaN until the window fills.
const char* const kDoc =
    "\n"
    "    Q Stick 지표\n"
    "\n"
    "    Q Stick 은 그 개발자가 추세를 정량화하기 위해 고안한 지표입니다.\n"
    "\n"
    LM_TA_PARAM_DF
    LM_TA_PARAM_COLUMNS " 디폴트 [\"OPEN\", \"CLOSE\"].\n"
    "    :param int length: 구간 인수. 디폴트 10.\n"
    "    :param Literal[\"sma\", \"dema\", \"ema\", \"hma\", \"rma\"] ma: 평균계산방법. 디폴트 \"sma\".\n"
    LM_TA_PARAM_INPLACE
    LM_TA_RETURN
    LM_TA_PACKAGE_EXAMPLE
    "    >>> df2 = lm.qstick(df)\n"
    "    >>> df2.QS_10\n"
    "    0          NaN\n"
    "    1          NaN\n"
    "    2          NaN\n"
    "    3          NaN\n"
    "    4          NaN\n"
    "            ...   \n"
    "    241    90.0000\n"
    "    242   120.0000\n"
    "    243   120.0000\n"
    "    244   -50.0000\n"
    "    245   -70.0000\n"
    "    Name: QS_10, Length: 246, dtype: float64\n"
    "    ";

}  // namespace

// The module name `_qstick` must match the extension's file name for the import to resolve.
PYBIND11_MODULE(_qstick, m) {
    // The `ma` type string is a Literal of five method names, which is why typing_import names
    // Literal. The columns default lists OPEN before CLOSE, and length and ma are forwarded under
    // their own names.
    lm::indicator_module(m, {
        .name = "qstick",
        .params = {
            {"columns", "list[str]", Check::List, lm::str_list({"OPEN", "CLOSE"})},
            {"length", "int", Check::Int, py::int_(10)},
            {"ma", "Literal['sma', 'dema', 'ema', 'hma', 'rma']", Check::Any, py::str("sma")},
        },
        .keywords = {{"length"}, {"ma"}},
        .doc = kDoc,
        .typing_import = "Literal",
        .first_line = 13,
    });
}
