// midpoint: the midpoint of a rolling window (the caller names the columns); computed by pandas_ta.
#include "lumora_rt/indicator.hpp"

PYBIND11_MODULE(_midpoint, m) {
    lm::columns_module(m, "midpoint", lm::str_list({}), /*with_offset=*/false,
                       LM_TA_COLUMNS_DOC("Indicator: Midpoint",
                       "설명"));
}
