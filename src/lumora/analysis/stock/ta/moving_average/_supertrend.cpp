// supertrend: the Supertrend overlap, from high, low and close; computed by pandas_ta.
#include "lumora_rt/indicator.hpp"

namespace {

using lm::Check;
namespace py = lm::py;

// The help text for supertrend. It documents only the columns and offset, on top of the shared
// frame, in-place, return and example blocks.
const char* const kDoc =
    "\n"
    "    Supertrend (supertrend)\n"
    "\n"
    "    Supertrend is an overlap indicator. It is used to help identify trend\n"
    "\n"
    LM_TA_PARAM_DF
    LM_TA_PARAM_COLUMNS "\n"
    LM_TA_PARAM_OFFSET
    LM_TA_PARAM_INPLACE
    LM_TA_RETURN
    LM_TA_STAR_EXAMPLE;

}  // namespace

PYBIND11_MODULE(_supertrend, m) {
    // The columns default lists HIGH, LOW and CLOSE in that order, so a caller who renames the
    // inputs must keep that order. offset is the only keyword entry and defaults to 0.
    lm::indicator_module(m, {
        .name = "supertrend",
        .params = {
            {"columns", "list[str]", Check::List, lm::str_list({"HIGH", "LOW", "CLOSE"})},
            {"offset", "int", Check::Int, py::int_(0)},
        },
        .keywords = {{"offset"}},
        .doc = kDoc,
        .locals = {"args", "kwargs", "df_out"},
    });
}
