// kama: Kaufman's adaptive moving average, computed by pandas_ta.
#include "lumora_rt/indicator.hpp"

namespace {

using lm::Check;
namespace py = lm::py;

// The help text for kama. It lists fast, slow, drift and offset without their defaults; those
// defaults are set in the params list of indicator_module below.
const char* const kDoc =
    "\n"
    "    Kaufman's Adaptive Moving Average (KAMA)\n"
    "\n"
    "    Developed by Perry Kaufman, Kaufman's Adaptive Moving Average (KAMA) is a moving average\n"
    "\n"
    LM_TA_PARAM_DF
    LM_TA_PARAM_COLUMNS "\n"
    "    :param int fast: Fast MA period,\n"
    "    :param int slow: Slow MA period,\n"
    "    :param int drift: The difference period,\n"
    "    :param int offset: How many periods to offset the result,\n"
    LM_TA_PARAM_INPLACE
    LM_TA_RETURN
    LM_TA_STAR_EXAMPLE;

}  // namespace

PYBIND11_MODULE(_kama, m) {
    // The defaults are fast 2, slow 30, drift 1 and offset 0, all declared as Check::Int. The
    // keywords list names the same four parameters in the same order, and leaves out the input
    // columns, which default to CLOSE.
    lm::indicator_module(m, {
        .name = "kama",
        .params = {
            {"columns", "list[str]", Check::List, lm::str_list({"CLOSE"})},
            {"fast", "int", Check::Int, py::int_(2)},
            {"slow", "int", Check::Int, py::int_(30)},
            {"drift", "int", Check::Int, py::int_(1)},
            {"offset", "int", Check::Int, py::int_(0)},
        },
        .keywords = {{"fast"}, {"slow"}, {"drift"}, {"offset"}},
        .doc = kDoc,
        .locals = {"args", "kwargs", "df_out"},
    });
}
