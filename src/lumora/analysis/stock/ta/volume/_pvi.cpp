// pvi: the positive volume index, computed by pandas_ta.
#include "lumora_rt/indicator.hpp"

namespace {

using lm::Check;
namespace py = lm::py;

// The example's PVI_13 starts at 1,000, the default initial value. It stays there until row 244,
// where it becomes 992.0160, and it then rises to 1,012.0724.
const char* const kDoc =
    "\n"
    "    양수 거래량 지수 (Positive Volume Index)\n"
    "\n"
    "    양수 거래량 지수는 거래량의 증가를 기반으로 가격 변동에 대한 신호를 제공하는 기술적 지표입니다\n"
    "\n"
    LM_TA_PARAM_DF
    LM_TA_PARAM_COLUMNS "\n"
    "    :param int length: length 인수. 디폴트 13.\n"
    "    :param int initial: initial 인수. 디폴트 1000.\n"
    LM_TA_JOINED_TAIL_2022
    "    >>> df2 = lm.pvi(df)\n"
    "    >>> df2.PVI_13\n"
    "    0     1,000.0000\n"
    "    1     1,000.0000\n"
    "    2     1,000.0000\n"
    "    3     1,000.0000\n"
    "    4     1,000.0000\n"
    "             ...    \n"
    "    241   1,000.0000\n"
    "    242   1,000.0000\n"
    "    243   1,000.0000\n"
    "    244     992.0160\n"
    "    245   1,012.0724\n"
    "    Name: PVI_13, Length: 246, dtype: float64\n"
    "    ";

}  // namespace

PYBIND11_MODULE(_pvi, m) {
    // length defaults to 13 and initial to 1000, and both are listed under .keywords, as in nvi.
    lm::joined_module(m, {
        .name = "pvi",
        .params = {
            {"columns", "list[str]", Check::List, lm::str_list({"CLOSE", "VOLUME"})},
            {"length", "int", Check::Int, py::int_(13)},
            {"initial", "int", Check::Int, py::int_(1000)},
        },
        .keywords = {{"length"}, {"initial"}},
        .doc = kDoc,
        .locals = {"args", "kwargs", "df_out", "c"},
    });
}
