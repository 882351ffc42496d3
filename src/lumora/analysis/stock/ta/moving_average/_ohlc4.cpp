// ohlc4: the average of open, high, low and close (the caller names the columns); computed by pandas_ta.
#include "lumora_rt/indicator.hpp"

PYBIND11_MODULE(_ohlc4, m) {
    lm::columns_module(m, "ohlc4", lm::str_list({}), /*with_offset=*/false,
                       LM_TA_COLUMNS_DOC("Indicator: OHLC4",
                       "설명"));
}
