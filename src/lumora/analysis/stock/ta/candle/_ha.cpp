// ha: Heikin-Ashi candles, computed by pandas_ta.
#include "lumora_rt/indicator.hpp"

namespace {

using lm::Check;

// The docstring is built from the shared LM_TA_ fragments. Only the heading and the first sentence
// are specific to this indicator.
const char* const kDoc =
    "\n"
    "    Heikin Ashi Candles (HA)\n"
    "\n"
    "    The Heikin-Ashi technique averages price data to create a Japanese\n"
    "\n"
    LM_TA_PARAM_DF
    LM_TA_PARAM_COLUMNS "\n"
    LM_TA_PARAM_INPLACE_COPY
    LM_TA_RETURN
    LM_TA_STAR_EXAMPLE;

}  // namespace

// The default columns are OPEN, HIGH, LOW and CLOSE. It takes no numeric parameters, so no
// keywords list is given.
PYBIND11_MODULE(_ha, m) {
    lm::indicator_module(m, {
        .name = "ha",
        .params = {
            {"columns", "list[str]", Check::List, lm::str_list({"OPEN", "HIGH", "LOW", "CLOSE"})},
        },
        .doc = kDoc,
        .locals = {"args", "df_out"},
    });
}
