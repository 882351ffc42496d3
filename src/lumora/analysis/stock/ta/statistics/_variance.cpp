// variance: the rolling variance of one column, computed by pandas_ta and stored
// under the result's own name.
#include "lumora_rt/indicator.hpp"

PYBIND11_MODULE(_variance, m) {
    lm::statistics_module(m, "variance", 30, LM_TA_STATISTICS_DOC("이동 분산 (Rolling Variance)", "", "variance"));
}
