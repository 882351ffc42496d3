// vortex: the vortex indicator, computed by pandas_ta.
#include "lumora_rt/indicator.hpp"

namespace {

using lm::Check;
namespace py = lm::py;

// Korean help text for the vortex oscillator, which tracks up and down trends. The sample has two
// outputs, VTXP_14 and VTXM_14, both carrying length 14 and NaN on the first rows.
const char* const kDoc =
    "\n"
    "    Vortex 추세 지표\n"
    "\n"
    "    상승 추세와 하락 추세, 두 가지의 추세에 대한 오실레이터 지표\n"
    "\n"
    LM_TA_PARAM_DF
    LM_TA_PARAM_COLUMNS "\n"
    "    :param int length: 구간 인수. 디폴트 14.\n"
    "    :param int drift: 차분구간 인수. 디폴트 1.\n"
    LM_TA_PARAM_INPLACE
    LM_TA_RETURN
    LM_TA_PACKAGE_EXAMPLE
    "    >>> df2 = lm.vortex(df)\n"
    "    >>> df2[[\"VTXP_14\", \"VTXM_14\"]]\n"
    "         VTXP_14  VTXM_14\n"
    "    0        NaN      NaN\n"
    "    1        NaN      NaN\n"
    "    2        NaN      NaN\n"
    "    3        NaN      NaN\n"
    "    4        NaN      NaN\n"
    "    ..       ...      ...\n"
    "    241   0.6462   1.0154\n"
    "    242   0.6440   1.0600\n"
    "    243   0.6693   1.0354\n"
    "    244   0.6420   1.1152\n"
    "    245   0.6542   1.0667\n"
    "\n"
    "    [246 rows x 2 columns]\n"
    "    ";

}  // namespace

// The module name `_vortex` must match the extension's file name.
PYBIND11_MODULE(_vortex, m) {
    // The high, low and close come from the `columns` list. length (window) and drift (difference
    // step) are forwarded under their own names.
    lm::indicator_module(m, {
        .name = "vortex",
        .params = {
            {"columns", "list[str]", Check::List, lm::str_list({"HIGH", "LOW", "CLOSE"})},
            {"length", "int", Check::Int, py::int_(14)},
            {"drift", "int", Check::Int, py::int_(1)},
        },
        .keywords = {{"length"}, {"drift"}},
        .doc = kDoc,
    });
}
