// Column tables of the data modules: (service field, result column, dtype)
// rows kept as data, with the label that the docstring's result table shows,
// and the Python `column_info` list that call_api takes, built at each call.
#pragma once

#include "lumora_rt/runtime.hpp"

#include <string>
#include <vector>

namespace lm {

enum class Dtype { DateTime, Time, String, Int64, Float64 };

struct Col {
    std::string field;  // empty: a column the service does not deliver
    std::string name;
    Dtype dtype;
    std::string label;               // meaning in the docstring's result table
    std::string window = {};         // trading-day window written after the meaning
    const char* doc_type = nullptr;  // docstring type, when it is not the dtype's word
};

using Table = std::vector<Col>;

// The docstring's word for a dtype: datetime, time, str, int64, float64.
const char* type_word(Dtype d);

// Rows made only of text (the "string" dtype) are made once per module and
// shared by every table holding them; make them at load.
void make_text_rows(const Table& t);

// The `column_info` list of a table: `dt.datetime`, `dt.time`, `np.int64` and
// `np.float64` are looked up in the calling module at this call.
py::list build_table(const Args& a, const Table& t);

// The investor column scheme (VOLUME_ or AMOUNT_, BUY_, SELL_ or NET_, then an
// investor class; no class of all investors among the net columns), all 88
// rows in group order and class order, or only the 28 net rows.
Table investor_columns(bool net_only);

}  // namespace lm
