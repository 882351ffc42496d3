// macd: moving average convergence divergence, computed by pandas_ta.
#include "lumora_rt/indicator.hpp"

namespace {

using lm::Check;
namespace py = lm::py;

// The example output agrees with the formulas. On row 50 the histogram 128.3694 is the MACD
// 2,976.9189 minus the signal 2,848.5495, and row 51 gives 2,748.3980 − 2,828.5192 = −80.1212. The
// column suffix _12_26_9 carries the fast, slow and signal defaults.
const char* const kDoc =
    "\n"
    "    MACD (Moving Average Convergence Divergence)\n"
    "\n"
    "    MACD는 장기 이동평균선과 단기 이동평균선의 수렴 및 발산을 통해 추세를 계산하는 기술적 지표입니다. "
    "계산은 다음과 같습니다.\n"
    "\n"
    "    - EMA = 지수이동평균 (Exponential Moving Average)\n"
    "    - MACD = EMA(close, fast) - EMA(close, slow)\n"
    "    - 시그널 Signal = EMA(MACD, signal)\n"
    "    - 히스토그램 Histogram = MACD - Signal\n"
    "\n"
    LM_TA_PARAM_DF
    "    :param str column: 주가 컬럼의 이름 문자열. 디폴트 \"CLOSE\".\n"
    "    :param int fast: 단기 이동평균의 평균계산 일수. 디폴트 12.\n"
    "    :param int slow: 장기 이동평균의 평균계산 일수. 디폴트 26.\n"
    "    :param int signal: 시그널 평균계산 일수. 디폴트 9.\n"
    LM_TA_PARAM_INPLACE_COPY
    LM_TA_RETURN
    "\n"
    "      - MACD: MACD 값\n"
    "      - MACDh: 히스토그램\n"
    "      - MACDs: 시그널\n"
    LM_TA_PACKAGE_EXAMPLE
    "    >>> df2 = lm.macd(df)\n"
    "    >>> print(df2[[\"MACD_12_26_9\", \"MACDh_12_26_9\", \"MACDs_12_26_9\"]][50:60])\n"
    "        MACD_12_26_9  MACDh_12_26_9  MACDs_12_26_9\n"
    "    50    2,976.9189       128.3694     2,848.5495\n"
    "    51    2,748.3980       -80.1212     2,828.5192\n"
    "    52    2,793.3073       -28.1695     2,821.4768\n"
    "    53    2,868.4549        37.5825     2,830.8724\n"
    "    54    2,790.9386       -31.9470     2,822.8857\n"
    "    55    2,666.4921      -125.1149     2,791.6070\n"
    "    56    2,506.6951      -227.9295     2,734.6246\n"
    "    57    2,129.5698      -484.0438     2,613.6136\n"
    "    58    1,857.6959      -604.7342     2,462.4301\n"
    "    59    1,663.4050      -639.2200     2,302.6251\n"
    "    ";

}  // namespace

// Inputs::Column makes the indicator read one named column, CLOSE by default, instead of a list of
// columns. Only df_out is declared in locals, while the list-based indicators also declare args.
// The three integer periods are listed as keywords, but column is not.
PYBIND11_MODULE(_macd, m) {
    lm::indicator_module(m, {
        .name = "macd",
        .inputs = lm::Inputs::Column,
        .params = {
            {"column", "str", Check::Str, py::str("CLOSE")},
            {"fast", "int", Check::Int, py::int_(12)},
            {"slow", "int", Check::Int, py::int_(26)},
            {"signal", "int", Check::Int, py::int_(9)},
        },
        .keywords = {{"fast"}, {"slow"}, {"signal"}},
        .doc = kDoc,
        .locals = {"df_out"},
    });
}
