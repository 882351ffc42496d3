// kvo: the Klinger volume oscillator, computed by pandas_ta.
#include "lumora_rt/indicator.hpp"

namespace {

using lm::Check;
namespace py = lm::py;

// The example prints two output columns, KVO_34_55_13 and KVOs_34_55_13. Both names are built from
// fast, long and length_sig, in that order.
const char* const kDoc =
    "\n"
    "    클린저 거래량 오실레이터 (Klinger Volume Oscillator)\n"
    "\n"
    "    스티븐 클린저(Stephen Klinger)가 개발한 지표로, 거래량을 가격과 비교하여 시장의 가격 반전을 예측하는 데 사용됩니다.\n"
    "\n"
    LM_TA_PARAM_DF
    LM_TA_PARAM_COLUMNS "\n"
    "    :param int fast: fast 인수. 디폴트 34.\n"
    "    :param int long: long 인수. 디폴트 55.\n"
    "    :param int length_sig: signal 인수 디폴트 13.\n"
    LM_TA_JOINED_TAIL_2022
    "    >>> df2 = lm.kvo(df)\n"
    "    >>> print(df2[[\"KVO_34_55_13\", \"KVOs_34_55_13\"]])\n"
    "         KVO_34_55_13  KVOs_34_55_13\n"
    "    0             NaN            NaN\n"
    "    1             NaN            NaN\n"
    "    2             NaN            NaN\n"
    "    3             NaN            NaN\n"
    "    4             NaN            NaN\n"
    "    ..            ...            ...\n"
    "    241 -149,889.6674   -56,023.4762\n"
    "    242  -33,824.8769   -52,852.2477\n"
    "    243  -22,057.9840   -48,453.0672\n"
    "    244  -59,639.6008   -50,051.1434\n"
    "    245 -124,111.4511   -60,631.1874\n"
    "\n"
    "    [246 rows x 2 columns]\n"
    "    ";

}  // namespace

// The parameters are declared under the names long and length_sig. In .keywords, the slow entry
// pairs with long and the signal entry pairs with length_sig, while fast keeps the same name on
// both sides.
PYBIND11_MODULE(_kvo, m) {
    // pandas_ta names the slow length and the signal length `slow` and `signal`.
    lm::joined_module(m, {
        .name = "kvo",
        .params = {
            {"columns", "list[str]", Check::List, lm::str_list({"HIGH", "LOW", "CLOSE", "VOLUME"})},
            {"fast", "int", Check::Int, py::int_(34)},
            {"long", "int", Check::Int, py::int_(55)},
            {"length_sig", "int", Check::Int, py::int_(13)},
        },
        .keywords = {{"fast"}, {"slow", "long"}, {"signal", "length_sig"}},
        .doc = kDoc,
        .locals = {"args", "kwargs", "df_out", "c"},
    });
}
