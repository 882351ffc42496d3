// massi: the mass index, computed by pandas_ta.
#include "lumora_rt/indicator.hpp"

namespace {

using lm::Check;
namespace py = lm::py;

// Korean help text for the mass index, a non-directional volatility measure on the high and low
// only. The sample column MASSI_9_25 carries the fast 9 and slow 25 windows.
const char* const kDoc =
    "\n"
    "    Mass Index (MASSI)\n"
    "\n"
    "    비방향성 변동성 지표\n"
    "\n"
    LM_TA_PARAM_DF
    LM_TA_PARAM_COLUMNS " 디폴트 [\"HIGH\", \"LOW\"].\n"
    "    :param int fast: 단기구간 인수. 디폴트 9.\n"
    "    :param int slow: 장기구간 인수. 디폹, 25.\n"
    LM_TA_JOINED_TAIL_2022
    "    >>> df2 = lm.massi(df)\n"
    "    >>> df2.MASSI_9_25\n"
    "    0         NaN\n"
    "    1         NaN\n"
    "    2         NaN\n"
    "    3         NaN\n"
    "    4         NaN\n"
    "            ...  \n"
    "    241   24.8645\n"
    "    242   24.6965\n"
    "    243   24.6017\n"
    "    244   24.6357\n"
    "    245   24.7881\n"
    "    Name: MASSI_9_25, Length: 246, dtype: float64\n"
    "    ";

}  // namespace

// The module name `_massi` must match the extension's file name.
PYBIND11_MODULE(_massi, m) {
    // The `columns` default has just HIGH and LOW. fast and slow are forwarded under their own
    // names.
    lm::joined_module(m, {
        .name = "massi",
        .params = {
            {"columns", "list[str]", Check::List, lm::str_list({"HIGH", "LOW"})},
            {"fast", "int", Check::Int, py::int_(9)},
            {"slow", "int", Check::Int, py::int_(25)},
        },
        .keywords = {{"fast"}, {"slow"}},
        .doc = kDoc,
    });
}
