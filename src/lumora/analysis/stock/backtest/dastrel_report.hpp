// The backtest chart and performance statistics of lumora.analysis.stock.backtest.dastrel,
// built from dastrel_report.cpp; the module source binds them after the run.
#pragma once

#include "lumora_rt/runtime.hpp"

namespace lm::dastrel {

// backtest_plot_stock_daily
FunctionDef plot_def();
// backtest_stats_stock_daily
FunctionDef stats_def();

}  // namespace lm::dastrel
