// log_return: the logarithmic return of one column over `length` rows, computed by pandas_ta.
#include "lumora_rt/indicator.hpp"

namespace {

using lm::Check;
namespace py = lm::py;

// The help text for log_return. The LOGRET_1 column name carries the default length of 1. Its
// values sit just below the matching percent returns: ln(1 - 0.0195) ≈ -0.0197 is the value shown
// at row 236 in both examples.
const char* const kDoc =
    "\n"
    "    로그 수익률 (Log Return)\n"
    "\n"
    LM_TA_PARAM_DF
    LM_TA_PARAM_COLUMN
    "    :param int length: 구간 데이터수. 디폴트 1.\n"
    "    :param bool cumulative: True이면 누적 수익률. 디폴트 False.\n"
    LM_TA_PARAM_INPLACE_COPY
    LM_TA_RETURN
    LM_TA_PACKAGE_EXAMPLE
    "    >>> df2 = lm.log_return(df)\n"
    "    >>> df2.LOGRET_1[-10:]\n"
    "    236   -0.0197\n"
    "    237    0.0123\n"
    "    238    0.0230\n"
    "    239    0.0502\n"
    "    240    0.0068\n"
    "    241   -0.0045\n"
    "    242   -0.0103\n"
    "    243    0.0261\n"
    "    244   -0.0146\n"
    "    245    0.0146\n"
    "    Name: LOGRET_1, dtype: float64\n"
    "    ";

}  // namespace

PYBIND11_MODULE(_log_return, m) {
    // Inputs::Column takes one column (CLOSE by default). length defaults to 1, and cumulative is
    // a bool checked with Check::Any that defaults to False. Only length and cumulative appear in
    // the keywords list.
    lm::indicator_module(m, {
        .name = "log_return",
        .inputs = lm::Inputs::Column,
        .params = {
            {"column", "str", Check::Str, py::str("CLOSE")},
            {"length", "int", Check::Int, py::int_(1)},
            {"cumulative", "bool", Check::Any, py::bool_(false)},
        },
        .keywords = {{"length"}, {"cumulative"}},
        .doc = kDoc,
        .locals = {"df_out"},
    });
}
