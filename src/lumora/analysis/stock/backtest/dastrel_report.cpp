// Placeholder of the backtest chart and statistics.
#include "dastrel_report.hpp"

namespace lm::dastrel {

namespace {
py::object not_built(const Args&) { raise(PyExc_NotImplementedError, "not built yet"); }
}  // namespace

FunctionDef plot_def() {
    return {.name = "backtest_plot_stock_daily", .params = {{"df_result", "pd.DataFrame"}}, .body = not_built};
}

FunctionDef stats_def() {
    return {.name = "backtest_stats_stock_daily", .params = {{"df_result", "pd.DataFrame"}}, .body = not_built};
}

}  // namespace lm::dastrel
