// drawdown: how far one column lies below its running peak (DD, DD_PCT,
// DD_LOG), computed by pandas_ta.
#include "lumora_rt/indicator.hpp"

namespace {

using lm::Check;
namespace py = lm::py;

// The help text for drawdown. The example can be checked: at row 1, CLOSE 83100 sits below the
// earlier peak of 86200. That gives DD = 3100, DD_PCT = 3100 / 86200 ≈ 0.0360 and DD_LOG =
// ln(86200 / 83100) ≈ 0.0366. At row 4 a new peak of 86500 sets all three back to 0.
const char* const kDoc =
    "\n"
    "    고점대비 하락 (Draw Down)\n"
    "\n"
    LM_TA_PARAM_DF
    LM_TA_PARAM_COLUMN
    LM_TA_PARAM_INPLACE_COPY
    LM_TA_RETURN
    LM_TA_EXAMPLE_HEAD
    "    >>> import lumora as lm\n"
    "    >>> df = lm.daily_stock(\"005930\", \"20230101\", \"20230630\")\n"
    "    >>> df2 = lm.drawdown(df)\n"
    "    >>> print(df2[[\"CLOSE\", \"DD\", \"DD_PCT\", \"DD_LOG\"]])\n"
    "          CLOSE     DD  DD_PCT  DD_LOG\n"
    "    0     86200      0  0.0000  0.0000\n"
    "    1     83100   3100  0.0360  0.0366\n"
    "    2     83700   2500  0.0290  0.0294\n"
    "    3     84600   1600  0.0186  0.0187\n"
    "    4     86500      0  0.0000  0.0000\n"
    "    ..      ...    ...     ...     ...\n"
    "    118  113300   7200  0.0598  0.0616\n"
    "    119  110200  10300  0.0855  0.0894\n"
    "    120  106600  13900  0.1154  0.1226\n"
    "    121  111900   8600  0.0714  0.0740\n"
    "    122  112700   7800  0.0647  0.0669\n"
    "\n"
    "    [123 rows x 4 columns]\n"
    "    ";

}  // namespace

PYBIND11_MODULE(_drawdown, m) {
    // Inputs::Column makes this module take one named column (CLOSE by default) rather than a
    // columns list. There is no keywords entry, so no tuning parameter is declared.
    lm::indicator_module(m, {
        .name = "drawdown",
        .inputs = lm::Inputs::Column,
        .params = {{"column", "str", Check::Str, py::str("CLOSE")}},
        .doc = kDoc,
        .locals = {"df_out"},
    });
    // This assignment runs after indicator_module returns, so it is the last value written to the
    // module docstring in this function.
    m.doc() = "Draw Down 지표\n\n";
}
