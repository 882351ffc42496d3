// rsi: the relative strength index, computed by pandas_ta.
#include "lumora_rt/indicator.hpp"

namespace {

using lm::Check;
namespace py = lm::py;

// Example with the default scalar of 100: a pos_avg of 3 and a neg_avg of 1 give 100 × 3 / 4 = 75,
// which is above the overbought line of 70. Equal averages give 50. The example column name RSI_14
// carries the default length.
const char* const kDoc =
    "\n"
    "    상대강도지수(RSI: Relative Strength Index)\n"
    "\n"
    "    이 지표의 개발자가 개발한 상대강도지수(RSI)는 모멘텀 지표 중 하나로, 주가의 평균 상승폭과 하락폭을 비교하여 "
    "가격의 상승 압력과 하락 압력 간의 상대적인 강도를 나타내는 기술적 지표입니다. 계산은 다음과 같습니다.\n"
    "\n"
    "    - 주가의 차분값 diff = close.diff(drift)\n"
    "    - 주가의 차분값 중 양수 부분 positive = diff if diff > 0 else 0\n"
    "    - 주가의 차분값 중 음수 부분 negative = diff if diff < 0 else 0\n"
    "    - 양수 차분값의 이동평균 크기 pos_avg = RMA(positive, length)\n"
    "    - 음수 차분값의 이동평균 크기 neg_avg = ABS(RMA(negative, length))\n"
    "    - RSI = scalar * pos_avg / (pos_avg + neg_avg)\n"
    "\n"
    "    그 개발자는 RSI가 70을 넘으면 과매수, 30 미만이면 과매도로 간주합니다.\n"
    "\n"
    LM_TA_PARAM_DF
    "    :param str column: 주가 컬럼의 이름 문자열. 디폴트 \"CLOSE\".\n"
    "    :param int length: 이동평균 일수. 디폴트 14.\n"
    "    :param float scalar: RSI 확대배수. 디폴트 100.\n"
    "    :param int drift: 주가의 차분(difference) 기간 일수. 디폴트 1.\n"
    LM_TA_PARAM_INPLACE_COPY
    LM_TA_RETURN
    LM_TA_PACKAGE_EXAMPLE
    "    >>> df2 = lm.rsi(df)\n"
    "    >>> df2[\"RSI_14\"][20:30]\n"
    "    20    48.8335\n"
    "    21    59.2247\n"
    "    22    62.3482\n"
    "    23    68.0914\n"
    "    24    69.7479\n"
    "    25    63.1302\n"
    "    26    61.0509\n"
    "    27    62.1256\n"
    "    28    57.8294\n"
    "    29    45.8724\n"
    "    Name: RSI_14, dtype: float64\n"
    "    ";

}  // namespace

// Uses the same single-column layout as macd. A drift of 1 makes each difference compare a close
// with the previous row. scalar is a float, so its default is 100.0. length, scalar and drift are
// listed as keywords, but column is not.
PYBIND11_MODULE(_rsi, m) {
    lm::indicator_module(m, {
        .name = "rsi",
        .inputs = lm::Inputs::Column,
        .params = {
            {"column", "str", Check::Str, py::str("CLOSE")},
            {"length", "int", Check::Int, py::int_(14)},
            {"scalar", "float", Check::Float, py::float_(100.0)},
            {"drift", "int", Check::Int, py::int_(1)},
        },
        .keywords = {{"length"}, {"scalar"}, {"drift"}},
        .doc = kDoc,
        .locals = {"df_out"},
    });
}
