// rma: Wilder's moving average; computed by pandas_ta.
#include "lumora_rt/indicator.hpp"

namespace {

using lm::Check;
namespace py = lm::py;

// The help text for rma. It uses the same shared blocks as the other single-column moving
// averages, with offset as the only documented tuning parameter.
const char* const kDoc =
    "\n"
    "    wildeR's Moving Average (RMA)\n"
    "\n"
    "    The WildeR's Moving Average is simply an Exponential Moving Average (EMA) with\n"
    "\n"
    LM_TA_PARAM_DF
    LM_TA_PARAM_COLUMNS "\n"
    LM_TA_PARAM_OFFSET
    LM_TA_PARAM_INPLACE
    LM_TA_RETURN
    LM_TA_STAR_EXAMPLE;

}  // namespace

PYBIND11_MODULE(_rma, m) {
    // The input is CLOSE by default and the integer offset defaults to 0. The keywords list
    // contains only offset, so columns is left out of the keyword entries.
    lm::indicator_module(m, {
        .name = "rma",
        .params = {
            {"columns", "list[str]", Check::List, lm::str_list({"CLOSE"})},
            {"offset", "int", Check::Int, py::int_(0)},
        },
        .keywords = {{"offset"}},
        .doc = kDoc,
        .locals = {"args", "kwargs", "df_out"},
    });
}
