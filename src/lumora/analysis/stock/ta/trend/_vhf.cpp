// vhf: the vertical horizontal filter, computed by pandas_ta.
#include "lumora_rt/indicator.hpp"

namespace {

using lm::Check;
namespace py = lm::py;

// Korean help text for the vertical horizontal filter on a single column, with a 28-bar window by
// default.
const char* const kDoc =
    "\n"
    "    Vertical Horizontal 필터\n"
    "\n"
    "    Vertical Horizontal 필터는 그 개발자가 추세의 확인을 위해 고안한 지표입니다.\n"
    "\n"
    LM_TA_PARAM_DF
    LM_TA_PARAM_COLUMN
    "    :param int length: 구간 인수. 디폴트 28.\n"
    LM_TA_PARAM_INPLACE
    LM_TA_RETURN
    LM_TA_PACKAGE_EXAMPLE
    "    >>> df2 = lm.vhf(df)\n"
    "    >>> df2.VHF_28\n"
    "    ";

}  // namespace

// The module name `_vhf` must match the extension's file name.
PYBIND11_MODULE(_vhf, m) {
    // One column name (CLOSE by default) and length are forwarded.
    lm::indicator_module(m, {
        .name = "vhf",
        .inputs = lm::Inputs::Column,
        .params = {
            {"column", "str", Check::Str, py::str("CLOSE")},
            {"length", "int", Check::Int, py::int_(28)},
        },
        .keywords = {{"length"}},
        .doc = kDoc,
    });
}
