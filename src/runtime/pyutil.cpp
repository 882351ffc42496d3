/*
 * Carries out the interpreter idioms of the runtime header with C API calls. Almost every failure
 * leaves a Python exception set and throws py::error_already_set, so the exception the interpreter
 * raised, or one formatted here in its own wording, reaches the caller as it was. unpack copies
 * exact lists and tuples directly and drives an iterator for anything else. keep stores each text
 * in one static deque for the life of the process.
 */
#include "lumora_rt/runtime.hpp"

#include <deque>

namespace lm {

std::vector<py::object> unpack(py::handle obj, std::size_t n) {
    PyObject* o = obj.ptr();
    // Only exact lists and tuples are read by index; subclasses go through the iterator, since
    // they may change how they iterate.
    if (PyList_CheckExact(o) || PyTuple_CheckExact(o)) {
        Py_ssize_t len = PySequence_Fast_GET_SIZE(o);
        // The length is checked before anything is copied; n=3 against a two-item list gives "not
        // enough values to unpack (expected 3, got 2)".
        if (len != static_cast<Py_ssize_t>(n)) {
            if (len < static_cast<Py_ssize_t>(n))
                PyErr_Format(PyExc_ValueError, "not enough values to unpack (expected %zd, got %zd)",
                             static_cast<Py_ssize_t>(n), len);
            else
                PyErr_Format(PyExc_ValueError, "too many values to unpack (expected %zd, got %zd)",
                             static_cast<Py_ssize_t>(n), len);
            throw py::error_already_set();
        }
        std::vector<py::object> out;
        out.reserve(n);
        for (Py_ssize_t i = 0; i < len; ++i)
            out.push_back(py::reinterpret_borrow<py::object>(PySequence_Fast_GET_ITEM(o, i)));
        return out;
    }
    PyObject* it = PyObject_GetIter(o);
    if (!it) {
        // Only a TypeError from getting the iterator is replaced with the unpacking message; any
        // other error passes through as raised.
        if (PyErr_ExceptionMatches(PyExc_TypeError)) {
            PyErr_Clear();
            PyErr_Format(PyExc_TypeError, "cannot unpack non-iterable %.200s object", Py_TYPE(o)->tp_name);
        }
        throw py::error_already_set();
    }
    py::object iter = py::reinterpret_steal<py::object>(it);
    std::vector<py::object> out;
    out.reserve(n);
    // Exactly n items are pulled; a generator yielding one item for n=2 stops at i=1 and reports
    // "got 1".
    for (std::size_t i = 0; i < n; ++i) {
        PyObject* item = PyIter_Next(it);
        if (!item) {
            // A NULL with an error set is the iterator's own failure, which is passed on rather
            // than reported as too few values.
            if (PyErr_Occurred()) throw py::error_already_set();
            PyErr_Format(PyExc_ValueError, "not enough values to unpack (expected %zd, got %zd)",
                         static_cast<Py_ssize_t>(n), static_cast<Py_ssize_t>(i));
            throw py::error_already_set();
        }
        out.push_back(py::reinterpret_steal<py::object>(item));
    }
    // One more pull checks for surplus; the rest is not consumed, which is why that message gives
    // no count.
    PyObject* extra = PyIter_Next(it);
    if (extra) {
        Py_DECREF(extra);
        PyErr_Format(PyExc_ValueError, "too many values to unpack (expected %zd)", static_cast<Py_ssize_t>(n));
        throw py::error_already_set();
    }
    // The extra pull's NULL can also be an error raised by the iterator rather than plain
    // exhaustion.
    if (PyErr_Occurred()) throw py::error_already_set();
    return out;
}

void set_item(py::handle obj, py::handle key, py::handle value) {
    py::object held = py::reinterpret_borrow<py::object>(obj);
    // extra is never read, but with held it keeps two references above the caller's alive through
    // the assignment; dropping it changes the count pandas sees.
    py::object extra = held;
    if (PyObject_SetItem(held.ptr(), key.ptr(), value.ptr()) < 0) throw py::error_already_set();
}

void set_item(py::handle obj, const char* key, py::handle value) { set_item(obj, py::str(key), value); }

// Every call stores a new copy, even of a text already kept, and no entry is ever removed, so each
// returned pointer stays valid.
const char* keep(std::string text) {
    static std::deque<std::string> texts;  // a deque never moves what it holds
    texts.push_back(std::move(text));
    return texts.back().c_str();
}

py::dict kwargs(std::initializer_list<std::pair<const char*, py::handle>> items) {
    py::dict out;
    // Insertion order is the given order; a repeated name keeps its first position but takes the
    // later value.
    for (auto& [name, value] : items) out[name] = value;
    return out;
}

py::list str_list(std::initializer_list<const char*> items) {
    py::list out;
    for (const char* s : items) out.append(py::str(s));
    return out;
}

bool compare(py::handle x, py::handle y, int op) {
    // Returns -1 on error; for Py_EQ and Py_NE the interpreter treats one object as equal to
    // itself before asking its type.
    int r = PyObject_RichCompareBool(x.ptr(), y.ptr(), op);
    if (r < 0) throw py::error_already_set();
    return r != 0;
}

bool contains(py::handle container, py::handle item) {
    // Same -1 error convention as compare, through the container's own __contains__ or iteration.
    int r = PySequence_Contains(container.ptr(), item.ptr());
    if (r < 0) throw py::error_already_set();
    return r != 0;
}

bool equals_text(py::handle value, const char* text) { return compare(value, py::str(text), Py_EQ); }

void wrong_type(const char* param, const char* expected, py::handle value) {
    // The message is set first; error_already_set then carries that pending exception to the
    // caller.
    set_wrong_type(param, expected, value.ptr());
    throw py::error_already_set();
}

void market_name_error(py::handle market) {
    // str() of the value is used, so any object, not only text, can be placed in the message.
    py::object text = py::str("market=\"") + py::str(market) +
                      py::str("\" : market 인수는 \"유가증권\" 또는 \"코스닥\"이어야 합니다.");
    raise_object(PyExc_ValueError, text);
}

}  // namespace lm
