// bbands: Bollinger bands on one column, computed by pandas_ta.
#include "lumora_rt/indicator.hpp"

namespace {

using lm::Check;
namespace py = lm::py;

// Korean help text for Bollinger bands. Worked from sample row 20: BBM is 47,640, and both bands
// lie 1,603.7456 from it. BBB = 100 × 3,207.4912 / 47,640 ≈ 6.7328.
const char* const kDoc =
    "\n"
    "    볼린저밴드(Bollinger Bands)\n"
    "\n"
    "    볼린저 밴드는 존 볼린저(John Bollinger)가 1980년대에 만든 기술적 분석 도구입니다.\n"
    "    볼린저 밴드는 세 개의 선으로 구성된 밴드로 구성됩니다.\n"
    "    중앙선은 단순이동평균(SMA)선입니다.\n"
    "    상한 및 하한 밴드는 중앙선에서 표준편차의 2배의 거리에 있는 위치로 설정됩니다.\n"
    "\n"
    LM_TA_PARAM_DF
    "    :param str column: 입력 컬럼의 이름 문자열. 디폴트 \"CLOSE\"\n"
    "    :param int length: 이동평균선을 계산할 평균일수. 디폴트 5.\n"
    "    :param float std: 상하한밴드를 계산할 표준편차의 배수. 디폴트 2.0.\n"
    LM_TA_JOINED_PARAM_INPLACE
    LM_TA_RETURN
    "\n"
    "      - BBL: 하단(LOWER)밴드\n"
    "      - BBM: 중앙(MID)선\n"
    "      - BBU: 상단(UPPER)밴드\n"
    "      - BBB: Bandwidth = 100 * (UPPER - LOWER) / MID\n"
    "      - BBP: PERCENT = (close - LOWER) / (UPPER - LOWER)\n"
    LM_TA_PACKAGE_EXAMPLE
    "    >>> df2 = lm.bbands(df)\n"
    "    >>> print(df2[[\"BBL_5_2.0\", \"BBM_5_2.0\", \"BBU_5_2.0\", \"BBB_5_2.0\", \"BBP_5_2.0\"]][20:30])\n"
    "         BBL_5_2.0   BBM_5_2.0   BBU_5_2.0  BBB_5_2.0  BBP_5_2.0\n"
    "    20 46,036.2544 47,640.0000 49,243.7456     6.7328     0.2069\n"
    "    21 46,330.4640 47,300.0000 48,269.5360     4.0995     0.3969\n"
    "    22 46,516.9048 47,100.0000 47,683.0952     2.4760     0.4143\n"
    "    23 46,402.3128 46,920.0000 47,437.6872     2.2067     0.1909\n"
    "    24 46,445.2712 46,860.0000 47,274.7288     1.7701     0.5482\n"
    "    25 46,365.7829 47,020.0000 47,674.2171     2.7827     0.8669\n"
    "    26 45,958.8896 46,860.0000 47,761.1104     3.8460     0.1893\n"
    "    27 45,580.9095 46,680.0000 47,779.0905     4.7090     0.2361\n"
    "    28 44,926.3768 46,460.0000 47,993.6232     6.6019     0.1870\n"
    "    29 44,477.1453 46,160.0000 47,842.8547     7.2914     0.2742\n"
    "    ";

}  // namespace

// The module name `_bbands` must match the extension's file name. Each keywords pair reads as the
// pandas_ta keyword, then the parameter that feeds it.
PYBIND11_MODULE(_bbands, m) {
    // pandas_ta takes the width of the two bands separately; `std` sets both.
    lm::joined_module(m, {
        .name = "bbands",
        .inputs = lm::Inputs::Column,
        .params = {
            {"column", "str", Check::Str, py::str("CLOSE")},
            {"length", "int", Check::Int, py::int_(5)},
            {"std", "float", Check::Float, py::float_(2.0)},
        },
        .keywords = {{"length"}, {"lower_std", "std"}, {"upper_std", "std"}},
        .doc = kDoc,
    });
    // This runs after joined_module returns, so this short title is what m.doc() holds afterwards
    // and replaces any module docstring set during registration. kDoc is still the text passed as
    // `.doc`.
    m.doc() = py::str("볼린저 밴드 지표\n\n");
}
