// below: an at-or-below test computed by pandas_ta, stored as one named column.
#include "lumora_rt/indicator.hpp"

PYBIND11_MODULE(_below, m) {
    lm::threshold_module(m, "below", lm::Inputs::ColumnPair, "BELOW",
                         LM_TA_THRESHOLD_DOC("A 시계열 값이 B 시계열 값 이하이면 True, 초과면 False를 반환하는 함수",
                                             LM_TA_THRESHOLD_PAIR_INPUTS, "BELOW",
                                             LM_TA_THRESHOLD_FRAME_AB, "below(df, \"A\", \"B\")"));
}
