// trima: the triangular moving average; computed by pandas_ta.
#include "lumora_rt/indicator.hpp"

PYBIND11_MODULE(_trima, m) {
    lm::columns_module(m, "trima", lm::str_list({"CLOSE"}), /*with_offset=*/true,
                       LM_TA_COLUMNS_OFFSET_DOC("Triangular Moving Average (TRIMA)",
                       "A weighted moving average where the shape of the weights are triangular and the"));
}
