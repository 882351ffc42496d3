// nvi: the negative volume index, computed by pandas_ta.
#include "lumora_rt/indicator.hpp"

namespace {

using lm::Check;
namespace py = lm::py;

// The example names the output NVI_13, which carries length but not initial.
const char* const kDoc =
    "\n"
    "    음수 거래량 지수 (Negative Volume Index)\n"
    "\n"
    "    음수 거래량 지수는 거래량의 감소를 기반으로 가격 변동에 대한 신호를 제공하는 기술적 지표입니다\n"
    "\n"
    LM_TA_PARAM_DF
    LM_TA_PARAM_COLUMNS "\n"
    "    :param int length: length 인수. 디폴트 13.\n"
    "    :param int initial: initial 인수. 디폴트 1000.\n"
    LM_TA_JOINED_TAIL_2022
    "    >>> df2 = lm.nvi(df)\n"
    "    >>> df2.NVI_13\n"
    "    ";

}  // namespace

PYBIND11_MODULE(_nvi, m) {
    // initial defaults to 1000 and length to 13, and both are listed under .keywords. The only
    // inputs are CLOSE and VOLUME.
    lm::joined_module(m, {
        .name = "nvi",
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
