// ttm_trend: the TTM trend, computed by pandas_ta.
#include "lumora_rt/indicator.hpp"

namespace {

using lm::Check;
namespace py = lm::py;

// Korean help text for the TTM trend, which tests whether price is above or below the mean of the
// preceding bars. The sample column TTM_TRND_6 carries the default length 6 and holds the integer
// -1 on every row shown.
const char* const kDoc =
    "\n"
    "    TTM 추세\n"
    "\n"
    "    트레이딩에 관한 한 저서에서 소개된 추세 지표로,\n"
    "    가격이 이전 5개 일봉의 평균 가격보다 높거나 낮은지 확인합니다.\n"
    "\n"
    LM_TA_PARAM_DF
    LM_TA_PARAM_COLUMNS_HLC
    "    :param length int: 구간 길이. 디폴트 6.\n"
    LM_TA_PARAM_INPLACE
    LM_TA_RETURN
    LM_TA_PACKAGE_EXAMPLE
    "    >>> df2 = lm.ttm_trend(df)\n"
    "    >>> df2.TTM_TRND_6\n"
    "    0     -1\n"
    "    1     -1\n"
    "    2     -1\n"
    "    3     -1\n"
    "    4     -1\n"
    "          ..\n"
    "    241   -1\n"
    "    242   -1\n"
    "    243   -1\n"
    "    244   -1\n"
    "    245   -1\n"
    "    Name: TTM_TRND_6, Length: 246, dtype: int64\n"
    "    ";

}  // namespace

// The module name `_ttm_trend` must match the extension's file name.
PYBIND11_MODULE(_ttm_trend, m) {
    // The high, low and close come from the `columns` list. length is the only setting passed on.
    lm::indicator_module(m, {
        .name = "ttm_trend",
        .params = {
            {"columns", "list[str]", Check::List, lm::str_list({"HIGH", "LOW", "CLOSE"})},
            {"length", "int", Check::Int, py::int_(6)},
        },
        .keywords = {{"length"}},
        .doc = kDoc,
    });
}
