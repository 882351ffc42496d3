// hwma: the Holt-Winter moving average, with pandas_ta's own settings; computed by pandas_ta.
#include "lumora_rt/indicator.hpp"

namespace {

using lm::Check;
namespace py = lm::py;

// The help text for hwma. It lists only the frame, the columns and the in-place flag, because
// columns is the one parameter this module declares.
const char* const kDoc =
    "\n"
    "    HWMA (Holt-Winter Moving Average)\n"
    "\n"
    "    Indicator HWMA (Holt-Winter Moving Average) is a three-parameter moving average\n"
    "\n"
    LM_TA_PARAM_DF
    LM_TA_PARAM_COLUMNS "\n"
    LM_TA_PARAM_INPLACE
    LM_TA_RETURN
    LM_TA_STAR_EXAMPLE;

}  // namespace

PYBIND11_MODULE(_hwma, m) {
    // There is no keywords entry and columns is the sole parameter, so no smoothing setting can be
    // passed through here. The columns default names CLOSE twice.
    lm::indicator_module(m, {
        .name = "hwma",
        .params = {
            {"columns", "list[str]", Check::List, lm::str_list({"CLOSE", "CLOSE"})},
        },
        .doc = kDoc,
        .locals = {"args", "df_out"},
    });
}
