// alma: the Arnaud Legoux moving average (normal-curve weights); computed by pandas_ta.
#include "lumora_rt/indicator.hpp"

PYBIND11_MODULE(_alma, m) {
    lm::columns_module(m, "alma", lm::str_list({"CLOSE"}), /*with_offset=*/true,
                       LM_TA_COLUMNS_OFFSET_DOC("Arnaud Legoux Moving Average (ALMA)",
                       "The ALMA moving average uses the curve of the Normal (Gauss) distribution, which"));
}
