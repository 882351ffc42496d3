// cci: the commodity channel index, computed by pandas_ta.
#include "lumora_rt/indicator.hpp"

namespace {

using lm::Check;
namespace py = lm::py;

// The defaults named in the text (14, 0.015 and HIGH/LOW/CLOSE) match the ones set below. Example:
// with c = 0.015, a tp that sits 3 above mean_tp with mad_tp 2 gives 3 / 0.03 = 100.
const char* const kDoc =
    "\n"
    "    CCI (Commodity Channel Index)\n"
    "\n"
    "    CCI는 1980년대에 그 개발자가 개발한 기술적 지표로 통계적 평균에서 벗어난 상품의 변동을 측정하여 "
    "과매수 및 과매도 수준을 식별하기 위해 사용되는 모멘텀 오실레이터입니다. 계산은 다음과 같습니다.\n"
    "\n"
    "    - SMA = Simple Moving Average\n"
    "    - MAD = Mean Absolute Deviation\n"
    "    - tp = typical_price = hlc3 = (high + low + close) / 3\n"
    "    - mean_tp = SMA(tp, length)\n"
    "    - mad_tp = MAD(tp, length)\n"
    "    - CCI = (tp - mean_tp) / (c * mad_tp)\n"
    "\n"
    LM_TA_PARAM_DF
    LM_TA_PARAM_COLUMNS " 디폴트 [\"HIGH\", \"LOW\", \"CLOSE\"]\n"
    "    :param int length: 이동평균 구간. 디폴트 14.\n"
    "    :param float c: 스케일링 상수. 디폴트 0.015\n"
    LM_TA_PARAM_INPLACE_COPY
    LM_TA_RETURN
    LM_TA_STAR_EXAMPLE;

}  // namespace

// Like ha, it takes a list of columns rather than a single column. length and c are listed in
// keywords, but columns is not.
PYBIND11_MODULE(_cci, m) {
    lm::indicator_module(m, {
        .name = "cci",
        .params = {
            {"columns", "list[str]", Check::List, lm::str_list({"HIGH", "LOW", "CLOSE"})},
            {"length", "int", Check::Int, py::int_(14)},
            {"c", "float", Check::Float, py::float_(0.015)},
        },
        .keywords = {{"length"}, {"c"}},
        .doc = kDoc,
        .locals = {"args", "df_out"},
    });
}
