// The function object shared by every lumora extension module.
//
// A module declares each public function as data (name, parameters with their
// annotation texts, entry tests and defaults, docstring) plus one C++ body, and
// `make_function` turns that into a Python callable that behaves like a plain
// Python function: it binds positional and keyword arguments with the usual
// messages, runs the entry tests, looks module globals up at every call, and
// carries __defaults__, __annotations__, __doc__, __signature__ and friends.
#pragma once

#include <pybind11/pybind11.h>
#include "lumora_rt/module.hpp"

#include <cstdint>
#include <string>
#include <vector>

namespace lm {

namespace py = pybind11;

// What a parameter is tested for when the function is entered.
enum class Check : std::uint8_t {
    Any,       // not tested
    Str,       // exactly str
    Int,       // exactly int (bool refused)
    List,      // exactly list
    Dict,      // exactly dict
    Float,     // anything with a float conversion or an index; a new float is passed on
    OptStr,    // None or exactly str
    OptInt,    // None or exactly int
    OptFloat,  // None or exactly float
    OptList,   // None or exactly list
    OptDict,   // None or exactly dict
};

struct Param {
    const char* name;
    const char* annotation = nullptr;  // annotation text, nullptr when none
    Check check = Check::Any;
    py::object default_value{};        // empty handle: required parameter
};

class Args;
using Body = py::object (*)(const Args&);

struct FunctionDef {
    const char* name;
    std::vector<Param> params;
    const char* returns = nullptr;  // return annotation text, nullptr when none
    const char* doc = nullptr;
    Body body = nullptr;
    // Name and annotation of a trailing *args parameter, when the function has one.
    const char* varargs = nullptr;
    const char* varargs_annotation = nullptr;
    // Code-object details that callers may read (0 / empty: a bare code object).
    int first_line = 0;
    std::vector<const char*> locals;  // local names after the parameters
    // Opaque per-function data for shared engines (the indicator engine keeps its table here).
    const void* data = nullptr;
};

// The arguments of one call, after binding and entry tests.
class Args {
public:
    Args(PyObject* fn, PyObject* const* values, PyObject* varargs)
        : fn_(fn), values_(values), varargs_(varargs) {}

    // The bound value of parameter i (borrowed).
    py::handle operator[](std::size_t i) const { return values_[i]; }
    // The values of the *args parameter.
    py::tuple varargs() const { return py::reinterpret_borrow<py::tuple>(varargs_); }
    // A module global, looked up now: the module's namespace, then builtins,
    // else NameError "name '...' is not defined".
    py::object global(const char* name) const;
    const FunctionDef& def() const;
    template <class T>
    const T& data() const { return *static_cast<const T*>(def().data); }
    py::handle function() const { return fn_; }

private:
    PyObject* fn_;
    PyObject* const* values_;
    PyObject* varargs_;
};

// Builds the function object for `def` with the module `m` as its globals,
// binds it as `m.<name>` and returns it.
py::object make_function(py::module_& m, FunctionDef def);
// The same without binding it in the module (for functions published through a wrapper).
py::object new_function(py::module_& m, FunctionDef def);

// Raise a Python exception from a body: sets the error and throws.
[[noreturn]] void raise(PyObject* type, const char* message);
[[noreturn]] void raise(PyObject* type, const std::string& message);
[[noreturn]] void raise_object(PyObject* type, py::handle value);

// Sets the TypeError of the exact-type argument test for `value` (no throw).
void set_wrong_type(const char* param, const char* expected, PyObject* value);

// `import <module> as <alias>` at load: binds the module under `alias`.
void import_as(py::module_& m, const char* alias, const char* module);
// `from <module> import <name> [as alias]` at load.
void import_from(py::module_& m, const char* module, const char* name, const char* alias = nullptr);
// `from <module> import *` at load: the names of its __all__, or else every
// name of its namespace that does not begin with an underscore.
void import_star(py::module_& m, const char* module);

// Truth value with the interpreter's rules (errors propagate as exceptions).
bool truthy(py::handle h);

}  // namespace lm
