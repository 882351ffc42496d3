// above_value: an at-or-above test computed by pandas_ta, stored as one named column.
#include "lumora_rt/indicator.hpp"

PYBIND11_MODULE(_above_value, m) {
    lm::threshold_module(m, "above_value", lm::Inputs::ColumnValue, "ABOVE",
                         LM_TA_THRESHOLD_DOC("시계열 값이 기준 설정값 이상이면 True, 미만이면 False를 반환하는 함수",
                                             LM_TA_THRESHOLD_VALUE_INPUTS, "ABOVE",
                                             LM_TA_THRESHOLD_FRAME_A, "above_value(df, \"A\", 1)"));
}
