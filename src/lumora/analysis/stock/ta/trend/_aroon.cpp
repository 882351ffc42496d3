// aroon: the Aroon oscillator, computed by pandas_ta.
#include "lumora_rt/indicator.hpp"

namespace {

using lm::Check;
namespace py = lm::py;

// The help text for aroon. The oscillator in the example is the up line minus the down line. At
// row 241, 30 - 80 gives -50, and at row 242, 20 - 100 gives -80. The _10 suffix on every column
// follows the length default declared below.
const char* const kDoc =
    "\n"
    "    Aroon 오실레이터 (Aroon Oscillator)\n"
    "\n"
    LM_TA_PARAM_DF
    LM_TA_PARAM_COLUMNS " 디폴트 [\"HIGH\", \"LOW\"].\n"
    "    :param int length: length 인수. 디폴트 14.\n"
    "    :param int scalar: scalar 인수. 디폴트 100.\n"
    LM_TA_PARAM_INPLACE
    LM_TA_RETURN
    LM_TA_PACKAGE_EXAMPLE
    "    >>> df2 = lm.aroon(df)\n"
    "    >>> df2[[\"AROOND_10\", \"AROONU_10\", \"AROONOSC_10\"]]\n"
    "         AROOND_10  AROONU_10  AROONOSC_10\n"
    "    0          NaN        NaN          NaN\n"
    "    1          NaN        NaN          NaN\n"
    "    2          NaN        NaN          NaN\n"
    "    3          NaN        NaN          NaN\n"
    "    4          NaN        NaN          NaN\n"
    "    ..         ...        ...          ...\n"
    "    241    80.0000    30.0000     -50.0000\n"
    "    242   100.0000    20.0000     -80.0000\n"
    "    243    90.0000    10.0000     -80.0000\n"
    "    244    80.0000     0.0000     -80.0000\n"
    "    245   100.0000     0.0000    -100.0000\n"
    "\n"
    "    [246 rows x 3 columns]\n"
    "    ";

}  // namespace

PYBIND11_MODULE(_aroon, m) {
    // The columns default lists HIGH and then LOW. length defaults to 10 and scalar to the integer
    // 100. Both are declared with Check::Int and are passed as keyword entries, and the column
    // names shown in the docstring carry the length value.
    lm::indicator_module(m, {
        .name = "aroon",
        .params = {
            {"columns", "list[str]", Check::List, lm::str_list({"HIGH", "LOW"})},
            {"length", "int", Check::Int, py::int_(10)},
            {"scalar", "int", Check::Int, py::int_(100)},
        },
        .keywords = {{"length"}, {"scalar"}},
        .doc = kDoc,
    });
}
