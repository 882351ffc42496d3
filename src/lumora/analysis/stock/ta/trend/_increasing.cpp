// increasing: flags the rows where the column has risen over a period, computed by pandas_ta.
#include "lumora_rt/indicator.hpp"

namespace {

using lm::Check;
namespace py = lm::py;

// Korean help text for `increasing`. It returns True where the value rose over the window.
// `strict` requires a rise at every step, and `asint` turns True/False into 1/0. The LM_TA_*
// macros sit between the literals, so they must expand to string literals for the compiler to join
// everything into one string.
const char* const kDoc =
    "\n"
    "    증가 확인\n"
    "\n"
    "    일정 구간 동안 값이 증가했으면 True, 그렇지 않으면 False 를 반환합니다.\n"
    "    strict 키워드가 True 이면 구간 전체에 걸쳐 연속적으로 증가한 경우에만 True 를 반환합니다.\n"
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
    "    >>> df2 = lm.increasing(df)\n"
    "    >>> df2.INC_1\n"
    "    0      0\n"
    "    1      1\n"
    "    2      0\n"
    "    3      0\n"
    "    4      1\n"
    "          ..\n"
    "    241    0\n"
    "    242    0\n"
    "    243    1\n"
    "    244    0\n"
    "    245    0\n"
    "    Name: INC_1, Length: 246, dtype: int64\n"
    "    ";

}  // namespace

// The module name `_increasing` has to match the built extension's file name, because pybind11
// derives the import entry point from it.
PYBIND11_MODULE(_increasing, m) {
    // Column input takes one column name, CLOSE by default. Each single-name keywords entry
    // forwards that parameter to pandas_ta under the same name. The sample column INC_1 carries
    // the default length 1, and asint gives int64 0/1.
    lm::indicator_module(m, {
        .name = "increasing",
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
