// alma: the Arnaud Legoux moving average (normal-curve weights); computed by pandas_ta.
#include "lumora_rt/indicator.hpp"

namespace {

using lm::Check;
namespace py = lm::py;

// The help text for alma. It builds on the shared LM_TA_* parameter, return and example blocks,
// and only offset is described beyond the input columns.
const char* const kDoc =
    "\n"
    "    Arnaud Legoux Moving Average (ALMA)\n"
    "\n"
    "    The ALMA moving average uses the curve of the Normal (Gauss) distribution, which\n"
    "\n"
    LM_TA_PARAM_DF
    LM_TA_PARAM_COLUMNS "\n"
    LM_TA_PARAM_OFFSET
    LM_TA_PARAM_INPLACE
    LM_TA_RETURN
    LM_TA_STAR_EXAMPLE;

}  // namespace

PYBIND11_MODULE(_alma, m) {
    // The columns default is the single CLOSE series, and offset defaults to 0. The keywords list
    // holds only offset, so columns is not among the keyword entries.
    lm::indicator_module(m, {
        .name = "alma",
        .params = {
            {"columns", "list[str]", Check::List, lm::str_list({"CLOSE"})},
            {"offset", "int", Check::Int, py::int_(0)},
        },
        .keywords = {{"offset"}},
        .doc = kDoc,
        .locals = {"args", "kwargs", "df_out"},
    });
}
