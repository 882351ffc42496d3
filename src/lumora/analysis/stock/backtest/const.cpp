// lumora.analysis.stock.backtest.const: the backtest defaults, the layouts of
// the result and position tables and one empty table of each layout.
//
// The module has no docstring and no __all__: the backtest modules take every
// public name by a star import, the aliases np and pd included.
#include "lumora_rt/runtime.hpp"

namespace {

namespace py = lm::py;
using namespace pybind11::literals;

enum class Kind { Date, Text, Int, Real, Bool };

struct Column {
    const char* name;
    Kind kind;
};

const Column kResultLayout[] = {
    {"DATE", Kind::Date},         {"SYMBOL", Kind::Text},       {"PRICE", Kind::Int},
    {"ORDER", Kind::Int},         {"QTY", Kind::Int},           {"TRADE_PRICE", Kind::Int},
    {"POSITION", Kind::Int},      {"AVG_PRICE", Kind::Real},    {"FEE", Kind::Int},
    {"TRADE_TAX", Kind::Int},     {"SLIPPAGE", Kind::Int},      {"CASHFLOW", Kind::Int},
    {"CASH", Kind::Int},          {"HIST_VALUE", Kind::Int},    {"STOCK_VALUE", Kind::Int},
    {"TOTAL_VALUE", Kind::Int},   {"REAL_PROFIT", Kind::Int},   {"UNREAL_PROFIT", Kind::Int},
    {"PROFIT", Kind::Int},        {"HIGHWATERMARK", Kind::Int}, {"DRAWDOWN", Kind::Int},
};

const Column kPositionLayout[] = {
    {"DATE", Kind::Date}, {"SYMBOL", Kind::Text},     {"QTY", Kind::Int},        {"TRADE_PRICE", Kind::Int},
    {"HIST_VALUE", Kind::Int}, {"FEE", Kind::Int}, {"NOT_DELETE", Kind::Bool},
};

// The column type objects, looked up on np at load.
py::object type_of(const py::module_& m, Kind k) {
    py::object np = m.attr("np");
    switch (k) {
        case Kind::Date: return np.attr("dtype")("datetime64[ns]");
        case Kind::Text: return py::reinterpret_borrow<py::object>(reinterpret_cast<PyObject*>(&PyUnicode_Type));
        case Kind::Int: return np.attr("int64");
        case Kind::Real: return np.attr("float64");
        case Kind::Bool: return py::reinterpret_borrow<py::object>(reinterpret_cast<PyObject*>(&PyBool_Type));
    }
    return py::none();
}

template <std::size_t N>
py::list layout(const py::module_& m, const Column (&cols)[N]) {
    py::list out;
    for (const Column& c : cols) out.append(py::make_tuple(c.name, type_of(m, c.kind)));
    return out;
}

// A DataFrame of a zero-length structured array of the layout.
py::object empty_table(const py::module_& m, py::handle info) {
    py::object np = m.attr("np");
    py::object records = np.attr("zeros")(0, "dtype"_a = np.attr("dtype")(info));
    return m.attr("pd").attr("DataFrame")(records);
}

}  // namespace

PYBIND11_MODULE(const, m) {
    lm::import_as(m, "np", "numpy");
    lm::import_as(m, "pd", "pandas");
    m.attr("BACKTEST_BROKER_FEE_PERCENT") = 0.0;
    m.attr("BACKTEST_EXCHANGE_FEE_PERCENT") = 0.0;
    m.attr("BACKTEST_TRADE_TAX_PERCENT") = 0.0;
    m.attr("BACKTEST_SLIPPAGE_TICK") = 0;
    m.attr("DF_RESULT_INFO") = layout(m, kResultLayout);
    m.attr("DF_POSITION_INFO") = layout(m, kPositionLayout);
    m.attr("EMPTY_DF_RESULT") = empty_table(m, m.attr("DF_RESULT_INFO"));
    m.attr("EMPTY_DF_POSITION") = empty_table(m, m.attr("DF_POSITION_INFO"));
}
