#include "lumora_rt/indicator.hpp"

#include <cstring>
#include <stdexcept>
#include <string>

namespace lm {

namespace {

// Everything the shared body needs, resolved once when the module loads.
struct Plan {
    Indicator ind;
    std::size_t input = 1;                 // index of `columns` / `column`
    std::size_t inplace = 0;               // index of `inplace`
    std::vector<std::pair<py::object, std::size_t>> keywords;  // keyword name, parameter index
};

py::object run(const Args& a) {
    const Plan& plan = a.data<Plan>();
    py::object df = py::reinterpret_borrow<py::object>(a[0]);
    if (!truthy(a[plan.inplace])) df = df.attr("copy")();

    py::list inputs;
    py::object fn;
    if (plan.ind.inputs == Inputs::Columns) {
        for (py::handle name : a[plan.input]) inputs.append(df[name]);
        fn = a.global("ta").attr(plan.ind.name);
    } else {
        fn = a.global("ta").attr(plan.ind.name);
        inputs.append(df[a[plan.input]]);
    }
    py::dict kwargs;
    for (auto& [name, index] : plan.keywords) kwargs[name] = a[index];

    PyObject* out = PyObject_Call(fn.ptr(), py::tuple(inputs).ptr(), kwargs.ptr());
    if (!out) throw py::error_already_set();
    py::object df_out = py::reinterpret_steal<py::object>(out);

    py::list frames;
    frames.append(df);
    frames.append(df_out);
    return a.global("pd").attr("concat")(frames, py::arg("axis") = 1);
}

}  // namespace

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
    import_as(m, "ta", "pandas_ta");

    FunctionDef def;
    def.name = ind.name;
    if (ind.df_and_inplace) def.params.push_back({"df", "pd.DataFrame"});
    for (auto& p : ind.params) def.params.push_back(p);
    if (ind.df_and_inplace) def.params.push_back({"inplace", "bool", Check::Any, py::bool_(false)});
    def.returns = "pd.DataFrame";
    def.doc = ind.doc;
    def.first_line = ind.first_line;
    def.locals = ind.locals;

    // The plan lives as long as the process: modules are never unloaded.
    auto* plan = new Plan{};
    if (!ind.body) {
        plan->input = param_index(def, ind.inputs == Inputs::Columns ? "columns" : "column");
        plan->inplace = param_index(def, "inplace");
        for (auto& k : ind.keywords)
            plan->keywords.emplace_back(py::str(k.name), param_index(def, k.param ? k.param : k.name));
    }
    def.body = ind.body ? ind.body : run;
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
        ind.keywords.push_back({"offset"});
        ind.locals = {"args", "kwargs", "df_out"};
    } else {
        ind.locals = {"args", "df_out"};
    }
    indicator_module(m, std::move(ind));
}

}  // namespace lm

// Shapes of the volatility and volume modules
namespace lm {

void joined_module(py::module_& m, Indicator ind) {
    if (ind.locals.empty()) {
        if (ind.inputs == Inputs::Columns) ind.locals = {"args", "df_out", "c"};
        else ind.locals = {"df_out"};
    }
    indicator_module(m, std::move(ind));
}

}  // namespace lm
