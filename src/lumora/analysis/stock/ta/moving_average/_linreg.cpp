// linreg: the linear-regression moving average; computed by pandas_ta.
#include "lumora_rt/indicator.hpp"

namespace {

using lm::Check;
namespace py = lm::py;

// The help text for linreg. Apart from the input columns, offset is the only parameter it
// documents, matching the single keyword declared below.
const char* const kDoc =
    "\n"
    "    Linear Regression Moving Average (linreg)\n"
    "\n"
    "    Linear Regression Moving Average (LINREG). This is a simplified version of a\n"
    "\n"
    LM_TA_PARAM_DF
    LM_TA_PARAM_COLUMNS "\n"
    LM_TA_PARAM_OFFSET
    LM_TA_PARAM_INPLACE
    LM_TA_RETURN
    LM_TA_STAR_EXAMPLE;

}  // namespace

PYBIND11_MODULE(_linreg, m) {
    // The columns default is CLOSE and offset defaults to 0. The keywords list carries only
    // offset, and the locals include kwargs alongside args and df_out.
    lm::indicator_module(m, {
        .name = "linreg",
        .params = {
            {"columns", "list[str]", Check::List, lm::str_list({"CLOSE"})},
            {"offset", "int", Check::Int, py::int_(0)},
        },
        .keywords = {{"offset"}},
        .doc = kDoc,
        .locals = {"args", "kwargs", "df_out"},
    });
}
