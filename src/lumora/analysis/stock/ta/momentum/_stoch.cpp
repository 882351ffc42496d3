// stoch: the stochastic oscillator (K and D lines), computed by pandas_ta.
#include "lumora_rt/indicator.hpp"

namespace {

using lm::Check;
namespace py = lm::py;

// The help text for stoch. It traces the formula with a worked case: close 50, a 14-row low LL of
// 40 and a 14-row high HH of 60 give STOCH = 100 * (50 - 40) / (60 - 40) = 50. A smooth_k-row
// simple average of STOCH is then the K line, and a d-row average is the D line.
const char* const kDoc =
    "\n"
    "    스토케스틱 오실레이터 (Stochastic Oscillator)\n"
    "\n"
    "    스토케스틱 오실레이터는 그 개발자가 1950년대에 개발한 지표입니다.\n"
    "    두 레벨 사이를 움직이는 두 개의 움직이는 곡선으로 과매도 및 과매수 구간을 찾아내기 위한 기술적 지표입니다. "
    "계산은 다음과 같습니다.\n"
    "\n"
    "    - 종가 close\n"
    "    - HH  = 과거 k 일간의 최고가\n"
    "    - LL  = 과거 k 일간의 최저가\n"
    "    - 스토케스틱 STOCH = 100 * (close - LL) / (HH - LL)\n"
    "    - 단순이동평균 SMA = Simple Moving Average\n"
    "    - 스토케스틱 k STOCHk = SMA(STOCH, smooth_k)\n"
    "    - 스토케스틱 d STOCHd = SMA(FASTK, d)\n"
    "\n"
    LM_TA_PARAM_DF
    LM_TA_PARAM_COLUMNS "\n"
    "    :param int k: 최고가, 최저가를 계산하기 위한 기간. 디폴트 14.\n"
    "    :param int d: 스토케스틱 d를 계산하기 위한 이동평균 기간. 디폴트 3.\n"
    "    :param int smooth_k: 스토케스틱 k를 계산하기 위한 이동평균 기간. 디폴트 3.\n"
    LM_TA_PARAM_INPLACE_COPY
    LM_TA_RETURN
    LM_TA_PACKAGE_EXAMPLE
    "    >>> df2 = lm.stoch(df)\n"
    "    >>> print(df2[[\"STOCHk_14_3_3\", \"STOCHd_14_3_3\"]][30:40])\n"
    "        STOCHk_14_3_3  STOCHd_14_3_3\n"
    "    30        45.1389        57.7868\n"
    "    31        31.2500        44.4444\n"
    "    32        41.6667        39.3519\n"
    "    33        48.6111        40.5093\n"
    "    34        68.0556        52.7778\n"
    "    35        76.0291        64.2319\n"
    "    36        82.8522        75.6456\n"
    "    37        85.6938        81.5251\n"
    "    38        89.0628        85.8696\n"
    "    39        94.0029        89.5865\n"
    "    ";

}  // namespace

PYBIND11_MODULE(_stoch, m) {
    // The columns default lists HIGH, LOW and CLOSE, the series that HH, LL and close come from.
    // k, d and smooth_k default to 14, 3 and 3, which matches the _14_3_3 suffix on the
    // docstring's STOCHk and STOCHd columns. The keywords list names those three parameters and
    // leaves out columns.
    lm::indicator_module(m, {
        .name = "stoch",
        .params = {
            {"columns", "list[str]", Check::List, lm::str_list({"HIGH", "LOW", "CLOSE"})},
            {"k", "int", Check::Int, py::int_(14)},
            {"d", "int", Check::Int, py::int_(3)},
            {"smooth_k", "int", Check::Int, py::int_(3)},
        },
        .keywords = {{"k"}, {"d"}, {"smooth_k"}},
        .doc = kDoc,
        .locals = {"args", "df_out"},
    });
}
