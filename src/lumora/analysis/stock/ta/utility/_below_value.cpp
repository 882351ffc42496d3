// below_value: an at-or-below test computed by pandas_ta, stored as one named column.
#include "lumora_rt/indicator.hpp"

PYBIND11_MODULE(_below_value, m) {
    lm::threshold_module(m, "below_value", lm::Inputs::ColumnValue, "BELOW",
                         LM_TA_THRESHOLD_DOC("시계열 값이 기준 설정값 이하이면 True, 초과면 False를 반환하는 함수",
                                             LM_TA_THRESHOLD_VALUE_INPUTS, "BELOW",
                                             LM_TA_THRESHOLD_FRAME_A, "below_value(df, \"A\", 1)"));
}
