// donchian: Donchian channels, computed by pandas_ta.
#include "lumora_rt/indicator.hpp"

namespace {

using lm::Check;
namespace py = lm::py;

// Korean help text for Donchian channels. DCM is the midpoint of the other two: (41,800 + 46,600)
// / 2 = 44,200. At row 245, the upper band falls to 46,100, giving 43,950.
const char* const kDoc =
    "\n"
    "    Donchian 채널 (DC)\n"
    "\n"
    "    주가의 변동성을 측정하는데 사용되는 기술적 지표.\n"
    "\n"
    LM_TA_PARAM_DF
    LM_TA_PARAM_COLUMNS " 디폴트 [\"HIGH\", \"LOW\"].\n"
    "    :param int lower_length: 디폴트 20.\n"
    "    :param int upper_length: 디폴트 20.\n"
    LM_TA_JOINED_TAIL_2022
    "    >>> df2 = lm.donchian(df)\n"
    "    >>> print(df2[[\"DCL_20_20\", \"DCM_20_20\", \"DCU_20_20\"]])\n"
    "          DCL_20_20   DCM_20_20   DCU_20_20\n"
    "    0           NaN         NaN         NaN\n"
    "    1           NaN         NaN         NaN\n"
    "    2           NaN         NaN         NaN\n"
    "    3           NaN         NaN         NaN\n"
    "    4           NaN         NaN         NaN\n"
    "    ..          ...         ...         ...\n"
    "    241 41,800.0000 44,200.0000 46,600.0000\n"
    "    242 41,800.0000 44,200.0000 46,600.0000\n"
    "    243 41,800.0000 44,200.0000 46,600.0000\n"
    "    244 41,800.0000 44,200.0000 46,600.0000\n"
    "    245 41,800.0000 43,950.0000 46,100.0000\n"
    "\n"
    "    [246 rows x 3 columns]\n"
    "    ";

}  // namespace

// The module name `_donchian` must match the extension's file name.
PYBIND11_MODULE(_donchian, m) {
    // The high and low come from `columns`. lower_length and upper_length are separate settings,
    // both appearing in names like DCL_20_20. offset defaults to 0 and is forwarded alongside
    // them.
    lm::joined_module(m, {
        .name = "donchian",
        .params = {
            {"columns", "list[str]", Check::List, lm::str_list({"HIGH", "LOW"})},
            {"lower_length", "int", Check::Int, py::int_(20)},
            {"upper_length", "int", Check::Int, py::int_(20)},
            {"offset", "int", Check::Int, py::int_(0)},
        },
        .keywords = {{"lower_length"}, {"upper_length"}, {"offset"}},
        .doc = kDoc,
    });
}
