/*
 * Builds the Python indicator functions from `Indicator` tables. `indicator_module` wraps a
 * table's parameters with `df` first and `inplace` last, keeps a heap `Plan` as the function's
 * data, and binds either the table's own body or the shared `run` body. The shape helpers
 * (`columns_module`, `statistics_module`, `threshold_module`, `cross_module`, `joined_module`)
 * fill in parameters, keywords, locals and body, then hand the table to `indicator_module`. At
 * call time each body copies the frame unless `inplace` is truthy and looks up `ta` and `pd` in
 * the module's globals. It then either concatenates the pandas_ta result onto the frame or stores
 * named columns into it.
 */
#include "lumora_rt/indicator.hpp"
#include "lumora_rt/signal.hpp"

#include <cstring>
#include <stdexcept>
#include <string>

namespace lm {

namespace {

// Everything the shared body needs, resolved once when the module loads.
struct Plan {
    // Owns the table after load. Custom bodies read only `inputs` from it, since the index fields
    // below stay at their defaults for them.
    Indicator ind;
    std::size_t input = 1;                 // index of `columns` / `column`
    std::size_t inplace = 0;               // index of `inplace`
    std::vector<std::pair<py::object, std::size_t>> keywords;  // keyword name, parameter index
};

// The engine body. It relies on the indices that `indicator_module` resolves, which it resolves
// only when the table has no body of its own.
py::object run(const Args& a) {
    const Plan& plan = a.data<Plan>();
    py::object df = py::reinterpret_borrow<py::object>(a[0]);
    // The truth test follows the interpreter's rules, so any non-empty or non-zero `inplace` skips
    // the copy, and an error in the test propagates.
    if (!truthy(a[plan.inplace])) df = df.attr("copy")();

    py::list inputs;
    py::object fn;
    if (plan.ind.inputs == Inputs::Columns) {
        // Each name in the list becomes one positional series, in list order. For example,
        // ["HIGH", "LOW", "CLOSE"] yields three arguments.
        for (py::handle name : a[plan.input]) inputs.append(df[name]);
        fn = a.global("ta").attr(plan.ind.name);
    } else {
        fn = a.global("ta").attr(plan.ind.name);
        inputs.append(df[a[plan.input]]);
    }
    py::dict kwargs;
    // Each keyword takes its value from its resolved parameter. With `offset`, the parameters are
    // df 0, columns 1, offset 2, inplace 3, so this passes offset=a[2].
    for (auto& [name, index] : plan.keywords) kwargs[name] = a[index];

    // The call returns a new reference, or null with the Python error already set. That is why the
    // result is stolen only after the null check.
    PyObject* out = PyObject_Call(fn.ptr(), py::tuple(inputs).ptr(), kwargs.ptr());
    if (!out) throw py::error_already_set();
    py::object df_out = py::reinterpret_steal<py::object>(out);

    py::list frames;
    frames.append(df);
    frames.append(df_out);
    return a.global("pd").attr("concat")(frames, py::arg("axis") = 1);
}

}  // namespace

// This is a linear search that returns the first name match. Failure surfaces at module load as
// std::logic_error, not as a Python error during a call.
std::size_t param_index(const FunctionDef& def, const char* name) {
    for (std::size_t i = 0; i < def.params.size(); ++i)
        if (std::strcmp(def.params[i].name, name) == 0) return i;
    throw std::logic_error(std::string(def.name) + " has no parameter " + name);
}

void indicator_module(py::module_& m, Indicator ind) {
    m.doc() = py::str(std::string(ind.name) + " 지표\n\n");
    if (ind.export_all) m.attr("__all__") = str_list({ind.name});
    if (ind.typing_import) import_from(m, "typing", ind.typing_import);
    import_as(m, "pd", "pandas");
    if (ind.import_ta) import_as(m, "ta", "pandas_ta");

    FunctionDef def;
    def.name = ind.name;
    // `df` always sits at index 0 and `inplace` last. The fixed enums in the custom bodies depend
    // on this order.
    if (ind.df_and_inplace) def.params.push_back({"df", "pd.DataFrame"});
    for (auto& p : ind.params) def.params.push_back(p);
    if (ind.df_and_inplace) def.params.push_back({"inplace", "bool", Check::Any, py::bool_(false)});
    def.returns = "pd.DataFrame";
    def.doc = ind.doc;
    def.first_line = ind.first_line;
    def.locals = ind.locals;

    // The plan lives as long as the process: modules are never unloaded.
    auto* plan = new Plan{};
    // Indices are resolved only for the engine body. A custom-body table need not declare
    // `columns`, `column` or `inplace` lookups here.
    if (!ind.body) {
        plan->input = param_index(def, ind.inputs == Inputs::Columns ? "columns" : "column");
        plan->inplace = param_index(def, "inplace");
        for (auto& k : ind.keywords)
            plan->keywords.emplace_back(py::str(k.name), param_index(def, k.param ? k.param : k.name));
    }
    def.body = ind.body ? ind.body : run;
    // The move happens after the loop above, which still reads `ind.keywords`. Keyword names were
    // already copied into Python strings.
    plan->ind = std::move(ind);
    def.data = plan;
    make_function(m, std::move(def));
}

void columns_module(py::module_& m, const char* name, py::list default_columns, bool with_offset,
                    const char* doc) {
    Indicator ind{.name = name, .doc = doc};
    ind.params.push_back({"columns", "list[str]", Check::List, default_columns});
    if (with_offset) {
        ind.params.push_back({"offset", "int", Check::Int, py::int_(0)});
        // With no `param`, the keyword reads the parameter of the same name.
        ind.keywords.push_back({"offset"});
        ind.locals = {"args", "kwargs", "df_out"};
    } else {
        ind.locals = {"args", "df_out"};
    }
    indicator_module(m, std::move(ind));
}

// Shapes of the momentum, statistics and signal modules

namespace {

// The frame a store-style body writes into: a copy unless `inplace` is true.
py::object work_frame(const Args& a, std::size_t inplace) {
    py::object df = py::reinterpret_borrow<py::object>(a[0]);
    if (!truthy(a[inplace])) df = df.attr("copy")();
    return df;
}

py::object statistic_body(const Args& a) {
    // These positions match the parameter order that `statistics_module` builds: df, column,
    // length, inplace.
    enum : std::size_t { kColumn = 1, kLength, kInplace };
    py::object df = work_frame(a, kInplace);
    const char* name = a.def().name;
    py::object fn = a.global("ta").attr(name);
    py::object series = df[a[kColumn]];
    py::object df_out = fn(series, py::arg("length") = a[kLength]);
    // pandas_ta gives None when the column is shorter than the window.
    if (df_out.is_none())
        raise(PyExc_ValueError, py::str("{}(): pandas_ta computed no values: column {!r} has {} rows, "
                                        "fewer than length={}")
                                    .format(name, a[kColumn], py::len(series), a[kLength])
                                    .cast<std::string>());
    // The column is named after the pandas_ta result itself, so repeated calls with the same
    // length overwrite the same column.
    py::object key = df_out.attr("name");
    set_item(df, key, df_out);
    return df;
}

py::object threshold_body(const Args& a) {
    // These positions match df, the two `signal_inputs` parameters, `out_column` and `inplace`.
    enum : std::size_t { kColumn = 1, kOther, kOutColumn, kInplace };
    bool with_value = a.data<Plan>().ind.inputs == Inputs::ColumnValue;
    py::object df = work_frame(a, kInplace);
    py::object fn = a.global("ta").attr(a.def().name);
    py::object series_a = df[a[kColumn]];
    // For ColumnValue, the second argument is the value itself. For ColumnPair, it names a column
    // of the frame.
    py::object other = with_value ? py::reinterpret_borrow<py::object>(a[kOther]) : py::object(df[a[kOther]]);
    py::object result = fn(series_a, other, py::arg("asint") = false);
    set_item(df, a[kOutColumn], result);
    return df;
}

py::object cross_body(const Args& a) {
    enum : std::size_t { kColumn = 1, kOther, kUp, kDown, kInplace };
    bool with_value = a.data<Plan>().ind.inputs == Inputs::ColumnValue;
    py::object df = work_frame(a, kInplace);
    py::object series_a = df[a[kColumn]];
    py::object series_b = with_value
                              ? a.global("pd").attr("Series")(a[kOther], py::arg("index") = series_a.attr("index"))
                              : py::object(df[a[kOther]]);
    Crossings signals = crossings(series_a, series_b);
    // Both signals exist before either is stored: a failure leaves the frame as it was.
    set_item(df, a[kUp], signals.up);
    set_item(df, a[kDown], signals.down);
    return df;
}

// The first two parameters after `df` of the signal shapes.
void signal_inputs(Indicator& ind, Inputs inputs) {
    // The input kind is recorded for `threshold_body` and `cross_body`, which branch on it at call
    // time.
    ind.inputs = inputs;
    if (inputs == Inputs::ColumnValue) {
        ind.params.push_back({"column", "str", Check::Str});
        ind.params.push_back({"value", "float", Check::Float});
    } else {
        ind.params.push_back({"column_a", "str", Check::Str});
        ind.params.push_back({"column_b", "str", Check::Str});
    }
}

}  // namespace

void statistics_module(py::module_& m, const char* name, int length, const char* doc) {
    // The inputs setting only describes this shape, because `statistic_body` ignores the engine's
    // column lookup.
    Indicator ind{.name = name, .inputs = Inputs::Column, .doc = doc, .body = statistic_body};
    ind.params.push_back({"column", "str", Check::Str, py::str("CLOSE")});
    ind.params.push_back({"length", "int", Check::Int, py::int_(length)});
    ind.locals = {"df_out"};
    indicator_module(m, std::move(ind));
}

void threshold_module(py::module_& m, const char* name, Inputs inputs, const char* out_column,
                      const char* doc) {
    Indicator ind{.name = name, .doc = doc, .body = threshold_body};
    signal_inputs(ind, inputs);
    ind.params.push_back({"out_column", "str", Check::Str, py::str(out_column)});
    indicator_module(m, std::move(ind));
}

void cross_module(py::module_& m, const char* name, Inputs inputs, const char* doc) {
    // `cross_body` never looks up `ta`, so the module does not bind it.
    Indicator ind{.name = name, .doc = doc, .body = cross_body, .import_ta = false};
    signal_inputs(ind, inputs);
    ind.params.push_back({"out_column_up", "str", Check::Str, py::str("CROSS_UP")});
    ind.params.push_back({"out_column_down", "str", Check::Str, py::str("CROSS_DOWN")});
    ind.locals = {"series_a", "series_b", "_cross_up"};
    indicator_module(m, std::move(ind));
}

}  // namespace lm

// Shapes of the volatility and volume modules
namespace lm {

void joined_module(py::module_& m, Indicator ind) {
    // Default locals apply only when the table names none. For example, a Columns table gets args,
    // df_out and c.
    if (ind.locals.empty()) {
        if (ind.inputs == Inputs::Columns) ind.locals = {"args", "df_out", "c"};
        else ind.locals = {"df_out"};
    }
    indicator_module(m, std::move(ind));
}

}  // namespace lm
