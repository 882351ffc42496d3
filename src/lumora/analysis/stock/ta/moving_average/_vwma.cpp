// vwma: the volume-weighted moving average, from close and volume; computed by pandas_ta.
#include "lumora_rt/indicator.hpp"

namespace {

using lm::Check;
namespace py = lm::py;

// The help text for vwma. It describes the columns and offset, and the columns must cover both a
// price series and a volume series.
const char* const kDoc =
    "\n"
    "    Volume Weighted Moving Average (VWMA)\n"
    "\n"
    "    Volume Weighted Moving Average.\n"
    "\n"
    LM_TA_PARAM_DF
    LM_TA_PARAM_COLUMNS "\n"
    LM_TA_PARAM_OFFSET
    LM_TA_PARAM_INPLACE
    LM_TA_RETURN
    LM_TA_STAR_EXAMPLE;

}  // namespace

PYBIND11_MODULE(_vwma, m) {
    // The columns default lists CLOSE and then VOLUME, so the price comes first and the weights
    // second. The single keyword entry is offset, which defaults to 0.
    lm::indicator_module(m, {
        .name = "vwma",
        .params = {
            {"columns", "list[str]", Check::List, lm::str_list({"CLOSE", "VOLUME"})},
            {"offset", "int", Check::Int, py::int_(0)},
        },
        .keywords = {{"offset"}},
        .doc = kDoc,
        .locals = {"args", "kwargs", "df_out"},
    });
}
