// adx: the average directional movement, computed by pandas_ta.
#include "lumora_rt/indicator.hpp"

namespace {

using lm::Check;
namespace py = lm::py;

// The help text for adx. The example selects ADX_14, DMP_14 and DMN_14, whose _14 suffix comes
// from the default length.
const char* const kDoc =
    "\n"
    "    ADX (Average Directional Movement)\n"
    "\n"
    LM_TA_PARAM_DF
    LM_TA_PARAM_COLUMNS_HLC
    "    :param int length: 구간. 디폴트 14.\n"
    "    :param int lensig: 신호길이. 디폴트 14.\n"
    "    :param float scalar: 확대계수. 디폴트 100.\n"
    "    :param int drift: 차분구간. 디폴트 1\n"
    LM_TA_PARAM_INPLACE
    LM_TA_RETURN
    LM_TA_PACKAGE_EXAMPLE
    "    >>> df2 = lm.adx(df)\n"
    "    >>> print(df2[[\"ADX_14\", \"DMP_14\", \"DMN_14\"]])\n"
    "    ";

}  // namespace

PYBIND11_MODULE(_adx, m) {
    // The scalar parameter is a float that defaults to 100.0. In the keywords list, only the
    // lensig entry pairs two different names, signal_length and lensig. The length, scalar and
    // drift entries each carry a single name.
    lm::indicator_module(m, {
        .name = "adx",
        .params = {
            {"columns", "list[str]", Check::List, lm::str_list({"HIGH", "LOW", "CLOSE"})},
            {"length", "int", Check::Int, py::int_(14)},
            {"lensig", "int", Check::Int, py::int_(14)},
            {"scalar", "float", Check::Float, py::float_(100.0)},
            {"drift", "int", Check::Int, py::int_(1)},
        },
        .keywords = {{"length"}, {"signal_length", "lensig"}, {"scalar"}, {"drift"}},
        .doc = kDoc,
    });
}
