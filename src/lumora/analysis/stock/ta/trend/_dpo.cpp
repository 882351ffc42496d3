// dpo: the detrended price oscillator, computed by pandas_ta.
#include "lumora_rt/indicator.hpp"

namespace {

using lm::Check;
namespace py = lm::py;

// The help text for dpo. The example passes length=5 explicitly, giving the column DPO_5. With
// centered on, the last three rows are NaN, because the values are aligned onto earlier rows.
const char* const kDoc =
    "\n"
    "    추세제거 가격 오실레이터 (Detrend Price Oscillator)\n"
    "\n"
    "    가격에서 추세를 제거하고 주기를 더 쉽게 식별할 수 있도록 설계된 지표입니다.\n"
    "\n"
    LM_TA_PARAM_DF
    LM_TA_PARAM_COLUMN
    "    :param length int: length 인수. 디폴트 1.\n"
    "    :param centered bool: centered 인수. 디폴트 True.\n"
    LM_TA_PARAM_INPLACE
    LM_TA_RETURN
    LM_TA_PACKAGE_EXAMPLE
    "    >>> df2 = lm.dpo(df, length=5)\n"
    "    >>> df2.DPO_5\n"
    "    0           NaN\n"
    "    1     -480.0000\n"
    "    2     -360.0000\n"
    "    3     -560.0000\n"
    "    4      -60.0000\n"
    "             ...   \n"
    "    241    160.0000\n"
    "    242   -240.0000\n"
    "    243         NaN\n"
    "    244         NaN\n"
    "    245         NaN\n"
    "    Name: DPO_5, Length: 246, dtype: float64\n"
    "    ";

}  // namespace

PYBIND11_MODULE(_dpo, m) {
    // The single column defaults to CLOSE. length defaults to 20 and centered to True, with
    // centered checked by Check::Any. Both are keyword entries, so the call in the docstring
    // overrides length alone.
    lm::indicator_module(m, {
        .name = "dpo",
        .inputs = lm::Inputs::Column,
        .params = {
            {"column", "str", Check::Str, py::str("CLOSE")},
            {"length", "int", Check::Int, py::int_(20)},
            {"centered", "bool", Check::Any, py::bool_(true)},
        },
        .keywords = {{"length"}, {"centered"}},
        .doc = kDoc,
    });
}
