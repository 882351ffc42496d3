// zscore: the rolling z score of one column, computed by pandas_ta and stored
// under the result's own name.
#include "lumora_rt/indicator.hpp"

PYBIND11_MODULE(_zscore, m) {
    lm::statistics_module(
        m, "zscore", 30,
        LM_TA_STATISTICS_DOC("이동 Z-스코어 (Rolling Z Score)", "    평균과 표준편차로 정규화한 값.\n\n", "zscore"));
}
