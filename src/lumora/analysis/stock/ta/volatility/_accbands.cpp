// accbands: acceleration bands, computed by pandas_ta.
#include "lumora_rt/indicator.hpp"

namespace {

using lm::Check;
namespace py = lm::py;

// Korean help text for acceleration bands with window length, multiplier c and drift. In the
// sample at row 118, the middle is 48,940, the lower band sits 2,774.9203 below it and the upper
// band 2,800.0797 above, so the bands are not symmetric.
const char* const kDoc =
    "\n"
    "    ACCBANDS (Acceleration Bands)\n"
    "\n"
    LM_TA_PARAM_DF
    LM_TA_PARAM_COLUMNS_HLC
    "    :param int length: 구간. 디폴트 10.\n"
    "    :param int c: 승수. 디폴트 4.\n"
    "    :param int drift: 차분구간. 디폴트 1.\n"
    LM_TA_JOINED_TAIL_2023H1
    "    >>> df2 = lm.accbands(df)\n"
    "    >>> print(df2[[\"ACCBL_20\", \"ACCBM_20\", \"ACCBU_20\"]])\n"
    "           ACCBL_20    ACCBM_20    ACCBU_20\n"
    "    0           NaN         NaN         NaN\n"
    "    1           NaN         NaN         NaN\n"
    "    2           NaN         NaN         NaN\n"
    "    3           NaN         NaN         NaN\n"
    "    4           NaN         NaN         NaN\n"
    "    ..          ...         ...         ...\n"
    "    118 46,165.0797 48,940.0000 51,740.0797\n"
    "    119 45,810.7862 48,630.0000 51,460.7862\n"
    "    120 45,462.2970 48,315.0000 51,212.2970\n"
    "    121 45,206.0873 47,975.0000 50,781.0873\n"
    "    122 44,940.7477 47,680.0000 50,465.7477\n"
    "\n"
    "    [123 rows x 3 columns]\n"
    "    ";

}  // namespace

// The module name `_accbands` must match the extension's file name.
PYBIND11_MODULE(_accbands, m) {
    // The high, low and close come from `columns`. length, c and drift are each checked as Int and
    // forwarded under the same names.
    lm::joined_module(m, {
        .name = "accbands",
        .params = {
            {"columns", "list[str]", Check::List, lm::str_list({"HIGH", "LOW", "CLOSE"})},
            {"length", "int", Check::Int, py::int_(10)},
            {"c", "int", Check::Int, py::int_(4)},
            {"drift", "int", Check::Int, py::int_(1)},
        },
        .keywords = {{"length"}, {"c"}, {"drift"}},
        .doc = kDoc,
    });
}
