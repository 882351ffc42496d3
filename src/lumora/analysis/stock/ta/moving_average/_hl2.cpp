// hl2: the average of high and low (the caller names the columns); computed by pandas_ta.
#include "lumora_rt/indicator.hpp"

PYBIND11_MODULE(_hl2, m) {
    lm::columns_module(m, "hl2", lm::str_list({}), /*with_offset=*/false,
                       LM_TA_COLUMNS_DOC("Indicator: HL2",
                       "설명"));
}
