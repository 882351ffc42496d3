// kurtosis: the rolling kurtosis of one column, computed by pandas_ta and stored
// under the result's own name.
#include "lumora_rt/indicator.hpp"

PYBIND11_MODULE(_kurtosis, m) {
    lm::statistics_module(m, "kurtosis", 30, LM_TA_STATISTICS_DOC("이동 첨도 (Rolling Kurtosis)", "", "kurtosis"));
}
