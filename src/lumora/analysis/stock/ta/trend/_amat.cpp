// amat: the Archer moving averages trends, computed by pandas_ta.
#include "lumora_rt/indicator.hpp"

namespace {

using lm::Check;
namespace py = lm::py;

// The help text for amat. The example column names AMATe_LR_8_21_2 and AMATe_SR_8_21_2 embed the
// default fast, slow and lookback values, 8, 21 and 2. The values shown are 0 or 1 flags, with
// AMATe_SR reaching 1 at the end of the sample.
const char* const kDoc =
    "\n"
    "    AMAT (Archer Moving Averages Trends)\n"
    "\n"
    LM_TA_PARAM_DF
    LM_TA_PARAM_COLUMN
    "    :param int fast: fast 인수. 디폴트 8.\n"
    "    :param int slow: slow 인수. 디폴트 21.\n"
    "    :param int lookback: lookback 인수. 디폴트 2.\n"
    LM_TA_PARAM_INPLACE
    LM_TA_RETURN
    LM_TA_PACKAGE_EXAMPLE
    "    >>> df2 = lm.amat(df)\n"
    "    >>> print(df2[[\"AMATe_LR_8_21_2\", \"AMATe_SR_8_21_2\"]])\n"
    "         AMATe_LR_8_21_2  AMATe_SR_8_21_2\n"
    "    0                  0                0\n"
    "    1                  0                0\n"
    "    2                  0                0\n"
    "    3                  0                0\n"
    "    4                  0                0\n"
    "    ..               ...              ...\n"
    "    241                0                1\n"
    "    242                0                1\n"
    "    243                0                1\n"
    "    244                0                1\n"
    "    245                0                1\n"
    "\n"
    "    [246 rows x 2 columns]\n"
    "    ";

}  // namespace

PYBIND11_MODULE(_amat, m) {
    // Inputs::Column takes one column, CLOSE by default, instead of a columns list. fast, slow and
    // lookback are Check::Int parameters passed through the keywords list in that order. Changing
    // any default changes the suffix of the output column names.
    lm::indicator_module(m, {
        .name = "amat",
        .inputs = lm::Inputs::Column,
        .params = {
            {"column", "str", Check::Str, py::str("CLOSE")},
            {"fast", "int", Check::Int, py::int_(8)},
            {"slow", "int", Check::Int, py::int_(21)},
            {"lookback", "int", Check::Int, py::int_(2)},
        },
        .keywords = {{"fast"}, {"slow"}, {"lookback"}},
        .doc = kDoc,
    });
}
