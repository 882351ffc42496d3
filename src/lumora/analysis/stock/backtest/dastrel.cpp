// Placeholder of lumora.analysis.stock.backtest.dastrel: binds the chart and
// the statistics only.
#include "dastrel_report.hpp"

PYBIND11_MODULE(dastrel, m) {
    lm::import_as(m, "np", "numpy");
    lm::import_as(m, "pd", "pandas");
    lm::make_function(m, lm::dastrel::plot_def());
    lm::make_function(m, lm::dastrel::stats_def());
}
