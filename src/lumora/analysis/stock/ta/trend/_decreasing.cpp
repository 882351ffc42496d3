// decreasing: flags the rows where the column has fallen over a period, computed by pandas_ta.
#include "lumora_rt/indicator.hpp"

namespace {

using lm::Check;
namespace py = lm::py;

// The help text for decreasing. Because asint defaults to True, the example DEC_1 column is int64
// with 0 and 1 values instead of booleans. The _1 suffix comes from the default length.
const char* const kDoc =
    "\n"
    "    감소 확인\n"
    "\n"
    "    일정 구간 동안 값이 감소했으면 True, 그렇지 않으면 False 를 반환합니다.\n"
    "    strict 키워드가 True 이면 구간 전체에 걸쳐 연속적으로 감소한 경우에만 True 를 반환합니다.\n"
    "    asint 키워드를 사용하면 True 는 1, False 는 0 으로 반환합니다.\n"
    "\n"
    LM_TA_PARAM_DF
    LM_TA_PARAM_COLUMN
    "    :param int length: 구간 길이. 디폴트 1.\n"
    "    :param bool strict: 단조적 변화. 디폴트 False.\n"
    "    :param bool asint: 정수 반환. 디폴트 True.\n"
    LM_TA_PARAM_INPLACE
    LM_TA_RETURN
    LM_TA_PACKAGE_EXAMPLE
    "    >>> df2 = lm.decreasing(df)\n"
    "    >>> df2.DEC_1\n"
    "    0      0\n"
    "    1      0\n"
    "    2      1\n"
    "    3      1\n"
    "    4      0\n"
    "          ..\n"
    "    241    1\n"
    "    242    1\n"
    "    243    0\n"
    "    244    1\n"
    "    245    1\n"
    "    Name: DEC_1, Length: 246, dtype: int64\n"
    "    ";

}  // namespace

PYBIND11_MODULE(_decreasing, m) {
    // The single input column defaults to CLOSE. length defaults to 1. strict (False) and asint
    // (True) are both bools checked with Check::Any. All three are keyword entries; strict limits
    // the flag to runs that fall at every step of the period.
    lm::indicator_module(m, {
        .name = "decreasing",
        .inputs = lm::Inputs::Column,
        .params = {
            {"column", "str", Check::Str, py::str("CLOSE")},
            {"length", "int", Check::Int, py::int_(1)},
            {"strict", "bool", Check::Any, py::bool_(false)},
            {"asint", "bool", Check::Any, py::bool_(true)},
        },
        .keywords = {{"length"}, {"strict"}, {"asint"}},
        .doc = kDoc,
    });
}
