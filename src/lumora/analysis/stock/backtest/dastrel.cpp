// Placeholder of lumora.analysis.stock.backtest.dastrel: binds the chart and
// the statistics only, with the names their bodies look up.
#include "dastrel_report.hpp"

PYBIND11_MODULE(dastrel, m) {
    lm::import_from(m, "collections", "OrderedDict");
    lm::import_as(m, "np", "numpy");
    lm::import_as(m, "pd", "pandas");
    lm::import_as(m, "go", "plotly.graph_objects");
    lm::import_from(m, "lumora._utils", "_modify_fig_config");
    lm::import_from(m, "plotly.subplots", "make_subplots");
    lm::make_function(m, lm::dastrel::plot_def());
    lm::make_function(m, lm::dastrel::stats_def());
}
