// skew: the rolling skew of one column, computed by pandas_ta and stored
// under the result's own name.
#include "lumora_rt/indicator.hpp"

PYBIND11_MODULE(_skew, m) {
    lm::statistics_module(m, "skew", 30, LM_TA_STATISTICS_DOC("이동 왜도 (Rolling Skew)", "", "skew"));
}
