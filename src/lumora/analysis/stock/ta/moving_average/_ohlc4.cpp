// ohlc4: the average of open, high, low and close (the caller names the columns); computed by pandas_ta.
#include "lumora_rt/indicator.hpp"

namespace {

using lm::Check;
namespace py = lm::py;

const char* const kDoc =
    "\n"
    "    Indicator: OHLC4\n"
    "\n"
    "    설명\n"
    "\n"
    LM_TA_PARAM_DF
    LM_TA_PARAM_COLUMNS "\n"
    LM_TA_PARAM_INPLACE
    LM_TA_RETURN
    LM_TA_STAR_EXAMPLE;

}  // namespace

PYBIND11_MODULE(_ohlc4, m) {
    lm::indicator_module(m, {
        .name = "ohlc4",
        .params = {
            {"columns", "list[str]", Check::List, lm::str_list({})},
        },
        .doc = kDoc,
        .locals = {"args", "df_out"},
    });
}
