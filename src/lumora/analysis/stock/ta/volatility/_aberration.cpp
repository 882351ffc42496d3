// aberration: aberration bands, computed by pandas_ta.
#include "lumora_rt/indicator.hpp"

namespace {

using lm::Check;
namespace py = lm::py;

// Korean help text for aberration bands. In the sample, SG = ZG + ATR and XG = ZG − ATR, e.g. row
// 118: 46,740 + 1,471.5197 = 48,211.5197 and 46,740 − 1,471.5197 = 45,268.4803. ZG first appears
// at row 4, the fifth row, matching length 5.
const char* const kDoc =
    "\n"
    "    Keltner Channels과 유사한 변동성 지표\n"
    "\n"
    LM_TA_PARAM_DF
    LM_TA_PARAM_COLUMNS_HLC
    "    :param int length: length 인수. 디폴트 5.\n"
    "    :param int atr_length: atr_length 인수. 디폴트 15.\n"
    "    :param bool inplace: inplace=True면 계산 결과를 입력 데이터프레임에 추가.\n"
    "      디폴트는 False.\n"
    LM_TA_JOINED_END
    "    >>> df = lm.daily_stock(\"005930\", \"20230101\", \"20230630\")\n"
    "    >>> df2 = lm.aberration(df)\n"
    "    >>> print(df2[[\"ABER_ZG_5_15\", \"ABER_SG_5_15\", \"ABER_XG_5_15\", \"ABER_ATR_5_15\"]])\n"
    "         ABER_ZG_5_15  ABER_SG_5_15  ABER_XG_5_15  ABER_ATR_5_15\n"
    "    0             NaN           NaN           NaN            NaN\n"
    "    1             NaN           NaN           NaN            NaN\n"
    "    2             NaN           NaN           NaN            NaN\n"
    "    3             NaN           NaN           NaN            NaN\n"
    "    4     50,853.3333           NaN           NaN            NaN\n"
    "    ..            ...           ...           ...            ...\n"
    "    118   46,740.0000   48,211.5197   45,268.4803     1,471.5197\n"
    "    119   46,400.0000   47,846.7518   44,953.2482     1,446.7518\n"
    "    120   46,273.3333   47,736.9683   44,809.6984     1,463.6350\n"
    "    121   46,106.6667   47,512.7260   44,700.6074     1,406.0593\n"
    "    122   46,193.3333   47,605.6554   44,781.0113     1,412.3220\n"
    "\n"
    "    [123 rows x 4 columns]\n"
    "    ";

}  // namespace

// The module name `_aberration` must match the extension's file name.
PYBIND11_MODULE(_aberration, m) {
    // joined_module takes the same configuration record layout as indicator_module in the trend
    // files. Here the high, low and close come from `columns`, and length and atr_length are
    // forwarded under their own names.
    lm::joined_module(m, {
        .name = "aberration",
        .params = {
            {"columns", "list[str]", Check::List, lm::str_list({"HIGH", "LOW", "CLOSE"})},
            {"length", "int", Check::Int, py::int_(5)},
            {"atr_length", "int", Check::Int, py::int_(15)},
        },
        .keywords = {{"length"}, {"atr_length"}},
        .doc = kDoc,
    });
}
