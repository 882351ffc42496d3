// psar: the parabolic stop and reverse, computed by pandas_ta.
#include "lumora_rt/indicator.hpp"

namespace {

using lm::Check;
namespace py = lm::py;

// Korean help text for Parabolic SAR and its four outputs. In the sample, row 228 is a reversal:
// PSARr is 1, the long column turns NaN, and the short column starts at 65,800. PSARaf drops from
// 0.1 to 0.02, then rises in 0.02 steps (0.04, 0.06 ... 0.14) as the short trend runs, sometimes
// holding its value for a few rows.
const char* const kDoc =
    "\n"
    "    Parabolic SAR (Stop and Reverse)\n"
    "\n"
    "    Parabolic SAR 은 그 개발자가 고안한 지표로, 추세 방향과 가격의 잠재적 반전을 결정하는 데 사용됩니다.\n"
    "\n"
    LM_TA_PARAM_DF
    LM_TA_PARAM_COLUMNS_HLC
    "    :param float af0: 초기 가속 인수. 디폴트 0.02.\n"
    "    :param float af: 가속 인수. 디폴트 0.02.\n"
    "    :param float max_af: 최대 가속 인수. 디폴트 0.2.\n"
    LM_TA_PARAM_INPLACE
    LM_TA_RETURN
    "\n"
    "      - PSARl: PSAR Long\n"
    "      - PSARs: PSAR Short\n"
    "      - PSARaf: PSAR af\n"
    "      - PSARr: PSAR Reversal\n"
    "\n"
    LM_TA_EXAMPLE_TITLE
    LM_TA_PACKAGE_EXAMPLE_LOAD
    "    >>> df2 = lm.psar(df)\n"
    "    >>> print(df2[[\"PSARl_0.02_0.2\", \"PSARs_0.02_0.2\", \"PSARaf_0.02_0.2\", \"PSARr_0.02_0.2\"]].tail(20))\n"
    "         PSARl_0.02_0.2  PSARs_0.02_0.2  PSARaf_0.02_0.2  PSARr_0.02_0.2\n"
    "    226     61,074.2424             NaN           0.1000               0\n"
    "    227     61,546.8182             NaN           0.1000               0\n"
    "    228             NaN     65,800.0000           0.0200               1\n"
    "    229             NaN     65,696.0000           0.0200               0\n"
    "    230             NaN     65,594.0800           0.0200               0\n"
    "    231             NaN     65,494.1984           0.0400               0\n"
    "    232             NaN     65,278.4305           0.0600               0\n"
    "    233             NaN     64,901.7246           0.0600               0\n"
    "    234             NaN     64,547.6212           0.0600               0\n"
    "    235             NaN     64,214.7639           0.0600               0\n"
    "    236             NaN     63,901.8781           0.0600               0\n"
    "    237             NaN     63,607.7654           0.0800               0\n"
    "    238             NaN     63,199.1441           0.1000               0\n"
    "    239             NaN     62,489.2297           0.1200               0\n"
    "    240             NaN     61,602.5222           0.1200               0\n"
    "    241             NaN     60,822.2195           0.1200               0\n"
    "    242             NaN     60,135.5532           0.1400               0\n"
    "    243             NaN     59,332.5757           0.1400               0\n"
    "    244             NaN     58,642.0151           0.1400               0\n"
    "    245             NaN     58,048.1330           0.1400               0\n"
    "    ";

}  // namespace

// The module name `_psar` must match the extension's file name, or Python cannot find the import
// entry point.
PYBIND11_MODULE(_psar, m) {
    // No `.inputs` is set, so the series come from the `columns` list, which defaults to HIGH,
    // LOW, CLOSE. af0, af and max_af are each tagged Check::Float and forwarded to pandas_ta under
    // their own names.
    lm::indicator_module(m, {
        .name = "psar",
        .params = {
            {"columns", "list[str]", Check::List, lm::str_list({"HIGH", "LOW", "CLOSE"})},
            {"af0", "float", Check::Float, py::float_(0.0)},
            {"af", "float", Check::Float, py::float_(0.0)},
            {"max_af", "float", Check::Float, py::float_(0.0)},
        },
        .keywords = {{"af0"}, {"af"}, {"max_af"}},
        .doc = kDoc,
    });
}
