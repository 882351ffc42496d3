// linreg: the linear-regression moving average; computed by pandas_ta.
#include "lumora_rt/indicator.hpp"

PYBIND11_MODULE(_linreg, m) {
    lm::columns_module(m, "linreg", lm::str_list({"CLOSE"}), /*with_offset=*/true,
                       LM_TA_COLUMNS_OFFSET_DOC("Linear Regression Moving Average (linreg)",
                       "Linear Regression Moving Average (LINREG). This is a simplified version of a"));
}
