// hlc3: the average of high, low and close (the caller names the columns); computed by pandas_ta.
#include "lumora_rt/indicator.hpp"

PYBIND11_MODULE(_hlc3, m) {
    lm::columns_module(m, "hlc3", lm::str_list({}), /*with_offset=*/false,
                       LM_TA_COLUMNS_DOC("Indicator: HLC3",
                       "설명"));
}
