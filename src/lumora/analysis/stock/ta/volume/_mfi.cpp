// mfi: the money flow index, computed by pandas_ta.
#include "lumora_rt/indicator.hpp"

namespace {

using lm::Check;
namespace py = lm::py;

const char* const kDoc =
    "\n"
    "    자금 흐름 지수 (Money Flow Index)\n"
    "\n"
    "    자금 흐름 지수는 가격과 거래량을 모두 활용하여 매수 및 매도 압력을 측정하는 데 사용되는 오실레이터 지표입니다.\n"
    "\n"
    LM_TA_PARAM_DF
    LM_TA_PARAM_COLUMNS "\n"
    "    :param int length: 기간 인수. 디폴트 14.\n"
    "    :param int drift: 차분구간 인수. 디폴트 1.\n"
    LM_TA_JOINED_TAIL_2022
    "    >>> df2 = lm.mfi(df)\n"
    "    >>> df2.MFI_14\n"
    "    0         NaN\n"
    "    1         NaN\n"
    "    2         NaN\n"
    "    3         NaN\n"
    "    4         NaN\n"
    "            ...  \n"
    "    241   32.0320\n"
    "    242   37.3491\n"
    "    243   39.1608\n"
    "    244   41.0805\n"
    "    245   33.0768\n"
    "    Name: MFI_14, Length: 246, dtype: float64\n"
    "    ";

}  // namespace

PYBIND11_MODULE(_mfi, m) {
    // length defaults to 14 and drift to 1, and both are listed under .keywords. The inputs are
    // HIGH, LOW, CLOSE and VOLUME.
    lm::joined_module(m, {
        .name = "mfi",
        .params = {
            {"columns", "list[str]", Check::List, lm::str_list({"HIGH", "LOW", "CLOSE", "VOLUME"})},
            {"length", "int", Check::Int, py::int_(14)},
            {"drift", "int", Check::Int, py::int_(1)},
        },
        .keywords = {{"length"}, {"drift"}},
        .doc = kDoc,
        .locals = {"args", "kwargs", "df_out", "c"},
    });
}
