// supertrend: the Supertrend overlap, from high, low and close; computed by pandas_ta.
#include "lumora_rt/indicator.hpp"

PYBIND11_MODULE(_supertrend, m) {
    lm::columns_module(m, "supertrend", lm::str_list({"HIGH", "LOW", "CLOSE"}), /*with_offset=*/true,
                       LM_TA_COLUMNS_OFFSET_DOC("Supertrend (supertrend)",
                       "Supertrend is an overlap indicator. It is used to help identify trend"));
}
