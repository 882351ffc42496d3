// cross: the rows at which one column crosses another, upward and downward,
// computed natively (no pandas_ta) and stored as two named columns.
#include "lumora_rt/indicator.hpp"

PYBIND11_MODULE(_cross, m) {
    lm::cross_module(m, "cross", lm::Inputs::ColumnPair,
                     LM_TA_CROSS_DOC("두 시그널이 교차하는 지점을 찾아내는 함수",
                                     "    :param pd.DataFrame df: 두개의 시그널 데이터 컬럼을 포함하는 pandas 데이터프레임\n"
                                     "    :param str column_a: A 시그널 컬럼의 이름 문자열\n"
                                     "    :param str column_b: B 시그널 컬럼의 이름 문자열\n",
                                     ".", LM_TA_CROSS_FRAME_AB, "cross(df, \"A\", \"B\")"));
}
