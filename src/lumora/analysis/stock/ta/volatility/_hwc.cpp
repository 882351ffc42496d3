// hwc: the Holt-Winter channel on one column, computed by pandas_ta.
#include "lumora_rt/indicator.hpp"

namespace {

using lm::Check;
namespace py = lm::py;

// Korean help text listing the Holt-Winter recurrences. In the sample, HWU and HWL equal HWM on
// rows 0–2, because band width comes from a variance built from earlier rows' price minus HWMA.
// From row 3 the bands separate.
const char* const kDoc =
    "\n"
    "    홀트-윈터 채널 (Holt-Winter Channel)\n"
    "\n"
    "    홀트-윈터 이동평균에 근거한 변동성 지표. 계산법은 다음과 같습니다.\n"
    "\n"
    "    - HWMA[i] = F[i] + V[i] + 0.5 * A[i]\n"
    "    - F[i] = (1-na) * (F[i-1] + V[i-1] + 0.5 * A[i-1]) + na * Price[i]\n"
    "    - V[i] = (1-nb) * (V[i-1] + A[i-1]) + nb * (F[i] - F[i-1])\n"
    "    - A[i] = (1-nc) * A[i-1] + nc * (V[i] - V[i-1])\n"
    "    - Top = HWMA + Multiplier * StDt\n"
    "    - Bottom = HWMA - Multiplier * StDt\n"
    "    - StDt[i] = Sqrt(Var[i-1])\n"
    "    - Var[i] = (1-d) * Var[i-1] + nD * (Price[i-1] - HWMA[i-1]) * (Price[i-1] - HWMA[i-1])\n"
    "\n"
    LM_TA_PARAM_DF
    LM_TA_PARAM_COLUMN
    "    :param float na: 홀트-윈터 이동평균 계수. 디폴트 0.2.\n"
    "    :param float nb: 홀트-윈터 이동평균 계수. 디폴트 0.1.\n"
    "    :param float nc: 홀트-윈터 이동평균 계수. 디폴트 0.1.\n"
    "    :param float nd: 홀트-윈터 이동평균 계수. 디폴트 0.1.\n"
    "    :param float scaler: 홀트-윈터 이동평균의 multiplier 계수. 디폴트 1.\n"
    LM_TA_JOINED_TAIL_2022
    "    >>> df2 = lm.hwc(df)\n"
    "    >>> print(df2[[\"HWM\", \"HWU\",\"HWL\"]])\n"
    "                HWM         HWU         HWL\n"
    "    0   49,400.0000 49,400.0000 49,400.0000\n"
    "    1   49,179.0000 49,179.0000 49,179.0000\n"
    "    2   48,961.8460 48,961.8460 48,961.8460\n"
    "    3   48,836.9728 49,083.3142 48,590.6314\n"
    "    4   48,904.6786 49,218.3978 48,590.9595\n"
    "    ..          ...         ...         ...\n"
    "    241 42,920.3303 44,208.3195 41,632.3410\n"
    "    242 42,895.3469 44,120.8298 41,669.8639\n"
    "    243 42,961.9191 44,144.2146 41,779.6235\n"
    "    244 43,000.8142 44,158.3462 41,843.2823\n"
    "    245 42,862.1990 44,028.0363 41,696.3616\n"
    "\n"
    "    [246 rows x 3 columns]\n"
    "    ";

}  // namespace

// The module name `_hwc` must match the extension's file name. typing_import names Optional
// because every setting's type string is Optional[float]. The parameter `scaler` reaches pandas_ta
// as its keyword `scalar`.
PYBIND11_MODULE(_hwc, m) {
    // The settings default to None, which leaves pandas_ta's own values in force.
    lm::joined_module(m, {
        .name = "hwc",
        .inputs = lm::Inputs::Column,
        .params = {
            {"column", "str", Check::Str, py::str("CLOSE")},
            {"na", "Optional[float]", Check::OptFloat, py::none()},
            {"nb", "Optional[float]", Check::OptFloat, py::none()},
            {"nc", "Optional[float]", Check::OptFloat, py::none()},
            {"nd", "Optional[float]", Check::OptFloat, py::none()},
            {"scaler", "Optional[float]", Check::OptFloat, py::none()},
        },
        .keywords = {{"na"}, {"nb"}, {"nc"}, {"nd"}, {"scalar", "scaler"}},
        .doc = kDoc,
        .typing_import = "Optional",
        .first_line = 13,
    });
}
