// stdev: the rolling standard deviation of one column, computed by pandas_ta and stored
// under the result's own name.
#include "lumora_rt/indicator.hpp"

PYBIND11_MODULE(_stdev, m) {
    lm::statistics_module(m, "stdev", 30, LM_TA_STATISTICS_DOC("이동 표준편차 (Rolling Standard Deviation)", "", "stdev"));
}
