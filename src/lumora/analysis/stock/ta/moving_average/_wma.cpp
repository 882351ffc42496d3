// wma: the weighted moving average, computed by pandas_ta.
#include "lumora_rt/indicator.hpp"

namespace {

using lm::Check;
namespace py = lm::py;

// The help text for wma. Besides the shared blocks, it documents the asc flag, which puts the
// larger weights on the more recent rows.
const char* const kDoc =
    "\n"
    "    Weighted Moving Average (WMA)\n"
    "\n"
    "    The Weighted Moving Average where the weights are linearly increasing and\n"
    "\n"
    LM_TA_PARAM_DF
    LM_TA_PARAM_COLUMNS "\n"
    "    :param bool asc: Recent values weigh more,\n"
    LM_TA_PARAM_OFFSET
    LM_TA_PARAM_INPLACE
    LM_TA_RETURN
    LM_TA_STAR_EXAMPLE;

}  // namespace

PYBIND11_MODULE(_wma, m) {
    // asc is declared as a bool but checked with Check::Any rather than a typed check; it defaults
    // to True. The keywords list names asc and offset, in that order, and columns defaults to
    // CLOSE.
    lm::indicator_module(m, {
        .name = "wma",
        .params = {
            {"columns", "list[str]", Check::List, lm::str_list({"CLOSE"})},
            {"asc", "bool", Check::Any, py::bool_(true)},
            {"offset", "int", Check::Int, py::int_(0)},
        },
        .keywords = {{"asc"}, {"offset"}},
        .doc = kDoc,
        .locals = {"args", "kwargs", "df_out"},
    });
}
