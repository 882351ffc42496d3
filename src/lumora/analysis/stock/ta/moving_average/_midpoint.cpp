// midpoint: the midpoint of a rolling window (the caller names the columns); computed by pandas_ta.
#include "lumora_rt/indicator.hpp"

namespace {

using lm::Check;
namespace py = lm::py;

const char* const kDoc =
    "\n"
    "    Indicator: Midpoint\n"
    "\n"
    "    설명\n"
    "\n"
    LM_TA_PARAM_DF
    LM_TA_PARAM_COLUMNS "\n"
    LM_TA_PARAM_INPLACE
    LM_TA_RETURN
    LM_TA_STAR_EXAMPLE;

}  // namespace

PYBIND11_MODULE(_midpoint, m) {
    lm::indicator_module(m, {
        .name = "midpoint",
        .params = {
            {"columns", "list[str]", Check::List, lm::str_list({})},
        },
        .doc = kDoc,
        .locals = {"args", "df_out"},
    });
}
