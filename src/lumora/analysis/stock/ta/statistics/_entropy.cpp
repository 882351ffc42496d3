// entropy: the rolling entropy of one column, computed by pandas_ta and stored
// under the result's own name.
#include "lumora_rt/indicator.hpp"

PYBIND11_MODULE(_entropy, m) {
    lm::statistics_module(
        m, "entropy", 10,
        LM_TA_STATISTICS_DOC_LINES("이동 엔트로피(Entropy)",
                                   "    확률변수의 분포에 대한 엔트로피(Entropy) 개념을 주가 분포에 적용한 값\n\n",
                                   "    :param str column: 입력 컬럼의 이름 문자열.\n",
                                   "    :param int length: 데이터 분포를 구하기 위한 구간의 데이터수. 디폴트 10.\n",
                                   "entropy"));
}
