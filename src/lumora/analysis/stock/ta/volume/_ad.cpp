// ad: the accumulation/distribution line, computed by pandas_ta.
#include "lumora_rt/indicator.hpp"

namespace {

using lm::Check;

// The example's ADo column is a running total, so its values are not bounded. They start at
// 755,323 at row 0 and fall to about -14.5 million by row 245.
const char* const kDoc =
    "\n"
    "    매집/분산 지표 (Accumulation/Distribution)\n"
    "\n"
    "    종가를 고가/저가와 비교하고 거래량에 따라 누적하여 투자금액의 누적 유입 및 유출을 반영하도록 설계된 거래량 기반  지표입니다.\n"
    "\n"
    LM_TA_PARAM_DF
    LM_TA_PARAM_COLUMNS_HLCVO
    LM_TA_JOINED_TAIL_2022
    "    >>> df2 = lm.ad(df)\n"
    "    >>> df2.ADo\n"
    "    0         755,323.3333\n"
    "    1         452,884.7619\n"
    "    2         452,884.7619\n"
    "    3       1,002,607.9048\n"
    "    4       1,600,169.2381\n"
    "                ...       \n"
    "    241   -12,646,508.4562\n"
    "    242   -15,140,577.4562\n"
    "    243   -14,957,704.9562\n"
    "    244   -14,299,470.1562\n"
    "    245   -14,554,921.7395\n"
    "    Name: ADo, Length: 246, dtype: float64\n"
    "    ";

}  // namespace

// Only columns is declared, and .keywords is left out. A caller can therefore change nothing but
// the five input names, and each defaults to an upper-case column name.
PYBIND11_MODULE(_ad, m) {
    // The open price goes last: pandas_ta takes it as the optional fifth input.
    lm::joined_module(m, {
        .name = "ad",
        .params = {{"columns", "list[str]", Check::List, lm::str_list({"HIGH", "LOW", "CLOSE", "VOLUME", "OPEN"})}},
        .doc = kDoc,
    });
}
