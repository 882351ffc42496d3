#include "lumora_rt/columns.hpp"

#include <map>
#include <utility>

namespace lm {

const char* type_word(Dtype d) {
    switch (d) {
        case Dtype::DateTime: return "datetime";
        case Dtype::Time: return "time";
        case Dtype::String: return "str";
        case Dtype::Int64: return "int64";
        case Dtype::Float64: return "float64";
    }
    return "";
}

namespace {

std::map<std::pair<std::string, std::string>, PyObject*>& text_rows() {
    static auto* rows = new std::map<std::pair<std::string, std::string>, PyObject*>();
    return *rows;
}

}  // namespace

void make_text_rows(const Table& t) {
    for (const Col& c : t) {
        if (c.dtype != Dtype::String) continue;
        PyObject*& row = text_rows()[{c.field, c.name}];
        if (!row) row = py::make_tuple(c.field, c.name, "string").release().ptr();
    }
}

py::list build_table(const Args& a, const Table& t) {
    py::list table;
    for (const Col& c : t) {
        switch (c.dtype) {
            case Dtype::String:
                table.append(py::handle(text_rows().at({c.field, c.name})));
                break;
            case Dtype::DateTime:
                table.append(py::make_tuple(c.field, c.name, a.global("dt").attr("datetime")));
                break;
            case Dtype::Time:
                table.append(py::make_tuple(c.field, c.name, a.global("dt").attr("time")));
                break;
            case Dtype::Int64:
                table.append(py::make_tuple(c.field, c.name, a.global("np").attr("int64")));
                break;
            case Dtype::Float64:
                table.append(py::make_tuple(c.field, c.name, a.global("np").attr("float64")));
                break;
        }
    }
    return table;
}

}  // namespace lm
