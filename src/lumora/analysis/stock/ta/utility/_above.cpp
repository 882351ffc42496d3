// above: an at-or-above test computed by pandas_ta, stored as one named column.
#include "lumora_rt/indicator.hpp"

PYBIND11_MODULE(_above, m) {
    lm::threshold_module(m, "above", lm::Inputs::ColumnPair, "ABOVE",
                         LM_TA_THRESHOLD_DOC("A 시계열 값이 B 시계열 값 이상이면 True, 미만이면 False를 반환하는 함수",
                                             LM_TA_THRESHOLD_PAIR_INPUTS, "ABOVE",
                                             LM_TA_THRESHOLD_FRAME_AB, "above(df, \"A\", \"B\")"));
}
