// adosc: the accumulation/distribution oscillator, computed by pandas_ta.
#include "lumora_rt/indicator.hpp"

namespace {

using lm::Check;
namespace py = lm::py;

// The example's column, ADOSC_12_26, carries fast and slow in its name. Its first rows print NaN,
// and by the end of the sample its values sit near -1.2 million.
const char* const kDoc =
    "\n"
    "    매집/분산 오실레이터 (Accumulation/Distribution Oscillator) 또는 Chaikin 오실레이터\n"
    "\n"
    "    매집/분산 지표를 사용한 오실레이터 지표\n"
    "\n"
    LM_TA_PARAM_DF
    LM_TA_PARAM_COLUMNS_HLCVO
    "    :param int fast: 단기 구간 인수. 디폴트 12.\n"
    "    :param int slow: 장기 구간 인수. 디폴트 26.\n"
    LM_TA_JOINED_TAIL_2022
    "    >>> df2 = lm.adosc(df)\n"
    "    >>> df2.ADOSC_12_26\n"
    "    0                 NaN\n"
    "    1                 NaN\n"
    "    2                 NaN\n"
    "    3                 NaN\n"
    "    4                 NaN\n"
    "                ...      \n"
    "    241     -969,358.7460\n"
    "    242   -1,137,004.9103\n"
    "    243   -1,240,806.1797\n"
    "    244   -1,255,482.9602\n"
    "    245   -1,273,052.2682\n"
    "    Name: ADOSC_12_26, Length: 246, dtype: float64\n"
    "    ";

}  // namespace

PYBIND11_MODULE(_adosc, m) {
    // fast defaults to 12 and slow to 26, and both are listed under .keywords. The five input
    // names keep the same order as in ad, with OPEN last.
    lm::joined_module(m, {
        .name = "adosc",
        .params = {
            {"columns", "list[str]", Check::List, lm::str_list({"HIGH", "LOW", "CLOSE", "VOLUME", "OPEN"})},
            {"fast", "int", Check::Int, py::int_(12)},
            {"slow", "int", Check::Int, py::int_(26)},
        },
        .keywords = {{"fast"}, {"slow"}},
        .doc = kDoc,
    });
}
