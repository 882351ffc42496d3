// rma: Wilder's moving average; computed by pandas_ta.
#include "lumora_rt/indicator.hpp"

PYBIND11_MODULE(_rma, m) {
    lm::columns_module(m, "rma", lm::str_list({"CLOSE"}), /*with_offset=*/true,
                       LM_TA_COLUMNS_OFFSET_DOC("wildeR's Moving Average (RMA)",
                       "The WildeR's Moving Average is simply an Exponential Moving Average (EMA) with"));
}
