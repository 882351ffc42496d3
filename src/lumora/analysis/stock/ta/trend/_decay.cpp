// decay: a linearly or exponentially decaying signal, computed by pandas_ta.
#include "lumora_rt/indicator.hpp"

namespace {

using lm::Check;
namespace py = lm::py;

// The help text for decay. With the default mode "lin", the example column is named LDECAY_5 after
// length 5. In it, the value 50,200 drops by 0.2 per row until row 4 starts again at 50,400.
const char* const kDoc =
    "\n"
    "    Decay\n"
    "\n"
    "    지수함수적 혹은 선형적 감쇄(decay) 신호\n"
    "\n"
    LM_TA_PARAM_DF
    LM_TA_PARAM_COLUMN
    "    :param int length: length 인수. 디폴트 5.\n"
    "    :param Literal[\"exp\", \"lin\"] mode: 지수함수적 감쇄(\"exp\") 혹은 선형적 감쇄(\"lin\"). 디폴트 \"lin\".\n"
    LM_TA_PARAM_INPLACE
    LM_TA_RETURN
    LM_TA_PACKAGE_EXAMPLE
    "    >>> df2 = lm.decay(df)\n"
    "    >>> df2.LDECAY_5\n"
    "    0     50,200.0000\n"
    "    1     50,199.8000\n"
    "    2     50,199.6000\n"
    "    3     50,199.4000\n"
    "    4     50,400.0000\n"
    "              ...    \n"
    "    241   66,082.8000\n"
    "    242   66,082.6000\n"
    "    243   66,082.4000\n"
    "    244   66,082.2000\n"
    "    245   66,082.0000\n"
    "    Name: LDECAY_5, Length: 246, dtype: float64\n"
    "    ";

}  // namespace

PYBIND11_MODULE(_decay, m) {
    // Inputs::Column takes one column, CLOSE by default. mode is typed Literal['exp', 'lin'],
    // which is why typing_import names Literal. mode is checked with Check::Any and defaults to
    // "lin". length defaults to 5.
    lm::indicator_module(m, {
        .name = "decay",
        .inputs = lm::Inputs::Column,
        .params = {
            {"column", "str", Check::Str, py::str("CLOSE")},
            {"length", "int", Check::Int, py::int_(5)},
            {"mode", "Literal['exp', 'lin']", Check::Any, py::str("lin")},
        },
        .keywords = {{"length"}, {"mode"}},
        .doc = kDoc,
        .typing_import = "Literal",
        .first_line = 13,
    });
}
