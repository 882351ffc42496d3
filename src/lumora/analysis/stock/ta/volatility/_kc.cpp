// kc: Keltner channels, computed by pandas_ta.
#include "lumora_rt/indicator.hpp"

namespace {

using lm::Check;
namespace py = lm::py;

// Korean help text for Keltner channels. The bands are symmetric about KCBe. At row 241:
// 43,402.9720 − 40,984.5788 = 2,418.3932 = 45,821.3652 − 43,402.9720.
const char* const kDoc =
    "\n"
    "    켈트너 채널 (Keltner Channels). 볼린저 밴드와 유사한 변동성 지표.\n"
    "\n"
    LM_TA_PARAM_DF
    LM_TA_PARAM_COLUMNS_HLC
    "    :param int length: 구간 인수. 디폴트 20.\n"
    "    :param float scalar: 스케일링 인수. 디폴트 2.0.\n"
    LM_TA_JOINED_TAIL_2022
    "    >>> df2 = lm.kc(df)\n"
    "    >>> print(df2[[\"KCLe_20_2.0\", \"KCBe_20_2.0\", \"KCUe_20_2.0\"]])\n"
    "         KCLe_20_2.0  KCBe_20_2.0  KCUe_20_2.0\n"
    "    0            NaN          NaN          NaN\n"
    "    1            NaN          NaN          NaN\n"
    "    2            NaN          NaN          NaN\n"
    "    3            NaN          NaN          NaN\n"
    "    4            NaN          NaN          NaN\n"
    "    ..           ...          ...          ...\n"
    "    241  40,984.5788  43,402.9720  45,821.3652\n"
    "    242  41,119.3808  43,440.7842  45,762.1876\n"
    "    243  41,222.2969  43,513.0905  45,803.8840\n"
    "    244  41,305.8877  43,568.9866  45,832.0855\n"
    "    245  41,267.2317  43,543.3688  45,819.5059\n"
    "\n"
    "    [246 rows x 3 columns]\n"
    "    ";

}  // namespace

// The module name `_kc` must match the extension's file name.
PYBIND11_MODULE(_kc, m) {
    // The high, low and close come from `columns`. length and the band multiplier scalar are
    // forwarded under their own names.
    lm::joined_module(m, {
        .name = "kc",
        .params = {
            {"columns", "list[str]", Check::List, lm::str_list({"HIGH", "LOW", "CLOSE"})},
            {"length", "int", Check::Int, py::int_(20)},
            {"scalar", "float", Check::Float, py::float_(2.0)},
        },
        .keywords = {{"length"}, {"scalar"}},
        .doc = kDoc,
    });
}
