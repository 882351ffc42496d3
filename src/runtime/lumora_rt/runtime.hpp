// Everything a lumora module source needs: the function object and a few
// interpreter idioms that bodies share.
#pragma once

#include "lumora_rt/function.hpp"

#include <string>

namespace lm {

// `a, b, c = obj`: exactly n values, with the interpreter's own unpacking errors.
std::vector<py::object> unpack(py::handle obj, std::size_t n);

// `obj[key] = value`. pandas guesses chained assignment from the frame's
// reference count, which is lower when the call comes from C than from Python
// code; an extra reference held over the call keeps that guess from misfiring.
void set_item(py::handle obj, py::handle key, py::handle value);
void set_item(py::handle obj, const char* key, py::handle value);

// Keeps a text built at load (a docstring, a service path) for the life of the
// process and returns it as the C string that declarations take.
const char* keep(std::string text);

// The two markets of the exchange, as the data service and its callers name them.
inline constexpr const char* kKospi = "유가증권";
inline constexpr const char* kKosdaq = "코스닥";

// Keyword arguments in the order given, for `fn(**kwargs(...))`.
py::dict kwargs(std::initializer_list<std::pair<const char*, py::handle>> items);

// A list of str built from C strings (column tables, default column lists).
py::list str_list(std::initializer_list<const char*> items);

// `x <op> y` as a truth value, with the interpreter's rules (op is Py_EQ, Py_LT, ...).
bool compare(py::handle x, py::handle y, int op);
// `item in container`.
bool contains(py::handle container, py::handle item);

// `value == text` with the interpreter's rules (a value that is not text equals no text).
bool equals_text(py::handle value, const char* text);

// The TypeError of the exact-type argument test:
// "Argument 'name' has incorrect type (expected <expected>, got <type of value>)".
[[noreturn]] void wrong_type(const char* param, const char* expected, py::handle value);

// ValueError `market="<value>" : market 인수는 "유가증권" 또는 "코스닥"이어야 합니다.`
[[noreturn]] void market_name_error(py::handle market);

}  // namespace lm
