// hwma: the Holt-Winter moving average, with pandas_ta's own settings; computed by pandas_ta.
#include "lumora_rt/indicator.hpp"

PYBIND11_MODULE(_hwma, m) {
    lm::columns_module(m, "hwma", lm::str_list({"CLOSE", "CLOSE"}), /*with_offset=*/false,
                       LM_TA_COLUMNS_DOC("HWMA (Holt-Winter Moving Average)",
                       "Indicator HWMA (Holt-Winter Moving Average) is a three-parameter moving average"));
}
