// mad: the rolling mean absolute deviation of one column, computed by pandas_ta and stored
// under the result's own name.
#include "lumora_rt/indicator.hpp"

PYBIND11_MODULE(_mad, m) {
    lm::statistics_module(m, "mad", 30, LM_TA_STATISTICS_DOC("이동 평균절대편차 (Rolling Mean Absolute Deviation)", "", "mad"));
}
