// efi: Elder's force index, computed by pandas_ta.
#include "lumora_rt/indicator.hpp"

namespace {

using lm::Check;
namespace py = lm::py;

// This docstring uses the plain LM_TA_PARAM_COLUMNS piece followed by a newline literal, not a
// HLCVO one. The example's column, EFI_13, carries length but not drift.
const char* const kDoc =
    "\n"
    "    엘더 포스 지수 (Elder's Force Index)\n"
    "\n"
    "    엘더 포스 지수는 가격과 거래량, 잠재적 반전 및 가격 조정을 사용하여 가격을 움직이는 힘을 측정하고자 하는 지표입니다.\n"
    "\n"
    LM_TA_PARAM_DF
    LM_TA_PARAM_COLUMNS "\n"
    "    :param int length: 구간 인수. 디폴트 13.\n"
    "    :param int drift: 차분기간 인수. 디폴트 1.\n"
    LM_TA_JOINED_TAIL_2022
    "    >>> df2 = lm.efi(df)\n"
    "    >>> df2.EFI_13\n"
    "    0                   NaN\n"
    "    1                   NaN\n"
    "    2                   NaN\n"
    "    3                   NaN\n"
    "    4                   NaN\n"
    "                 ...       \n"
    "    241   -133,233,791.6571\n"
    "    242     28,317,835.7225\n"
    "    243     59,105,287.7621\n"
    "    244     27,153,289.5104\n"
    "    245   -327,059,351.8482\n"
    "    Name: EFI_13, Length: 246, dtype: float64\n"
    "    ";

}  // namespace

PYBIND11_MODULE(_efi, m) {
    // The inputs default to just CLOSE and VOLUME. length defaults to 13 and drift to 1, and both
    // are listed under .keywords.
    lm::joined_module(m, {
        .name = "efi",
        .params = {
            {"columns", "list[str]", Check::List, lm::str_list({"CLOSE", "VOLUME"})},
            {"length", "int", Check::Int, py::int_(13)},
            {"drift", "int", Check::Int, py::int_(1)},
        },
        .keywords = {{"length"}, {"drift"}},
        .doc = kDoc,
    });
}
