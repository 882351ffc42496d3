// vwma: the volume-weighted moving average, from close and volume; computed by pandas_ta.
#include "lumora_rt/indicator.hpp"

PYBIND11_MODULE(_vwma, m) {
    lm::columns_module(m, "vwma", lm::str_list({"CLOSE", "VOLUME"}), /*with_offset=*/true,
                       LM_TA_COLUMNS_OFFSET_DOC("Volume Weighted Moving Average (VWMA)",
                       "Volume Weighted Moving Average."));
}
