// cross_value: the rows at which one column crosses a fixed level, upward and
// downward, computed natively (no pandas_ta) and stored as two named columns.
#include "lumora_rt/indicator.hpp"

PYBIND11_MODULE(_cross_value, m) {
    lm::cross_module(m, "cross_value", lm::Inputs::ColumnValue,
                     LM_TA_CROSS_DOC("시그널이 설정값을 교차하는 지점을 찾아내는 함수",
                                     "    :param pd.DataFrame df: 시그널 데이터 컬럼을 포함하는 pandas 데이터프레임\n"
                                     "    :param str column: 시그널 컬럼의 이름 문자열.\n"
                                     "    :param float value: 설정값\n",
                                     "", LM_TA_CROSS_FRAME_A, "cross_value(df, \"A\", 1)"));
}
