// median: the rolling median of one column, computed by pandas_ta and stored
// under the result's own name.
#include "lumora_rt/indicator.hpp"

PYBIND11_MODULE(_median, m) {
    lm::statistics_module(m, "median", 30, LM_TA_STATISTICS_DOC("이동 중앙값 (Rolling Median)", "", "median"));
}
