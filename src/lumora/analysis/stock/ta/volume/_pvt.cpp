// pvt: the price-volume trend, computed by pandas_ta.
#include "lumora_rt/indicator.hpp"

namespace {

using lm::Check;

// This docstring ends with the shared LM_TA_JOINED_PARAM_INPLACE, LM_TA_RETURN and
// LM_TA_STAR_EXAMPLE pieces. Its neighbours instead use LM_TA_JOINED_TAIL_2022 followed by a
// printed sample.
const char* const kDoc =
    "\n"
    "    가격-거래량 추세 (Price-Volume Trend) 지표\n"
    "\n"
    "    가격-거래량 추세 지표는 거래량에 따른 변화율과 누적값을 활용하여 자금 흐름을 계산하는 지표입니다.\n"
    "\n"
    LM_TA_PARAM_DF
    LM_TA_PARAM_COLUMNS "\n"
    LM_TA_JOINED_PARAM_INPLACE
    LM_TA_RETURN
    LM_TA_STAR_EXAMPLE;

}  // namespace

PYBIND11_MODULE(_pvt, m) {
    // columns is the only parameter, with defaults CLOSE then VOLUME.
    lm::joined_module(m, {
        .name = "pvt",
        .params = {{"columns", "list[str]", Check::List, lm::str_list({"CLOSE", "VOLUME"})}},
        .doc = kDoc,
    });
}
