// percent_return: the percent return of one column over `length` rows, computed by pandas_ta.
#include "lumora_rt/indicator.hpp"

namespace {

using lm::Check;
namespace py = lm::py;

// The help text for percent_return. The PCTRET_1 column name reflects the default length of 1. A
// value such as -0.0195 at row 236 is a fractional change, not a value multiplied by 100.
const char* const kDoc =
    "\n"
    "    퍼센트 수익률 (Percent Return)\n"
    "\n"
    LM_TA_PARAM_DF
    LM_TA_PARAM_COLUMN
    "    :param int length: 구간 데이터수. 디폴트 1.\n"
    "    :param bool cumulative: True이면 누적 수익률. 디폴트 False.\n"
    LM_TA_PARAM_INPLACE_COPY
    LM_TA_RETURN
    LM_TA_PACKAGE_EXAMPLE
    "    >>> df2 = lm.percent_return(df)\n"
    "    >>> df2.PCTRET_1[-10:]\n"
    "    236   -0.0195\n"
    "    237    0.0124\n"
    "    238    0.0233\n"
    "    239    0.0515\n"
    "    240    0.0068\n"
    "    241   -0.0045\n"
    "    242   -0.0102\n"
    "    243    0.0264\n"
    "    244   -0.0145\n"
    "    245    0.0148\n"
    "    Name: PCTRET_1, dtype: float64\n"
    "    ";

}  // namespace

PYBIND11_MODULE(_percent_return, m) {
    // The declaration matches log_return: a single CLOSE column, length defaulting to 1, and
    // cumulative defaulting to False with Check::Any. Only length and cumulative are keyword
    // entries.
    lm::indicator_module(m, {
        .name = "percent_return",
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
