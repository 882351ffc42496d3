#include "lumora_rt/module.hpp"

namespace lm {

void load_failed(pybind11::error_already_set& e) noexcept { e.restore(); }

void load_failed(const std::exception& e) noexcept {
    // pybind11's own exception types (value_error, type_error, ...) name their Python type.
    if (auto* builtin = dynamic_cast<const pybind11::builtin_exception*>(&e))
        builtin->set_error();
    else
        PyErr_SetString(PyExc_ImportError, e.what());
}

}  // namespace lm
