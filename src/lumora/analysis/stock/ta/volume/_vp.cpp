// vp: the volume profile, computed by pandas_ta. Its bins are rows of their
// own, labelled from 0, joined beside the price rows by label.
#include "lumora_rt/indicator.hpp"

namespace {

using lm::Check;
namespace py = lm::py;

// The sample's rows 0 to 4 hold bins, each with a mean and high close and its positive, negative
// and total volume. Rows 241 to 245 are NaN because no bin carries those labels. In each bin row,
// total_VOLUME equals pos_VOLUME plus neg_VOLUME; in row 0, 25,787,050 plus 33,061,421 gives
// 58,848,471.
const char* const kDoc =
    "\n"
    "    거래량 분포 (Volume Profile)\n"
    "\n"
    "    가격이 상승한 날과 하락한 날의 거래량 총합을 구하는 지표입니다.\n"
    "\n"
    LM_TA_PARAM_DF
    LM_TA_PARAM_COLUMNS "\n"
    "    :param int width: 가격 구간의 단위. 디폴트 10.\n"
    LM_TA_JOINED_TAIL_2022
    "    >>> df2 = lm.vp(df)\n"
    "    >>> print(df2[[\"mean_CLOSE\", \"high_CLOSE\", \"pos_VOLUME\", \"neg_VOLUME\", \"total_VOLUME\"]])\n"
    "         mean_CLOSE  high_CLOSE      pos_VOLUME      neg_VOLUME    total_VOLUME\n"
    "    0   48,568.0000 50,500.0000 25,787,050.0000 33,061,421.0000 58,848,471.0000\n"
    "    1   42,788.0000 47,500.0000 11,596,314.0000 47,371,509.0000 58,967,823.0000\n"
    "    2   41,256.0000 42,900.0000 30,925,042.0000 21,038,656.0000 51,963,698.0000\n"
    "    3   38,476.0000 42,000.0000 12,898,545.0000 54,202,941.0000 67,101,486.0000\n"
    "    4   35,904.0000 37,000.0000 33,391,781.0000 32,142,386.0000 65,534,167.0000\n"
    "    ..          ...         ...             ...             ...             ...\n"
    "    241         NaN         NaN             NaN             NaN             NaN\n"
    "    242         NaN         NaN             NaN             NaN             NaN\n"
    "    243         NaN         NaN             NaN             NaN             NaN\n"
    "    244         NaN         NaN             NaN             NaN             NaN\n"
    "    245         NaN         NaN             NaN             NaN             NaN\n"
    "\n"
    "    [246 rows x 5 columns]\n"
    "    ";

}  // namespace

PYBIND11_MODULE(_vp, m) {
    // width defaults to 10 and is the only name under .keywords. The inputs are CLOSE and VOLUME.
    // The output columns are named after their input column, for example mean_CLOSE and
    // pos_VOLUME, so renaming an input renames them.
    lm::joined_module(m, {
        .name = "vp",
        .params = {
            {"columns", "list[str]", Check::List, lm::str_list({"CLOSE", "VOLUME"})},
            {"width", "int", Check::Int, py::int_(10)},
        },
        .keywords = {{"width"}},
        .doc = kDoc,
        .locals = {"args", "kwargs", "df_out", "c"},
    });
}
