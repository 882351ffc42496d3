// How a failed module load reaches the importer.
//
// pybind11's module entry points turn any error raised while a module loads
// into ImportError("initialization failed"), which hides what went wrong (a
// missing dependency, a name a module lacks). Every lumora module is declared
// with PYBIND11_MODULE after including the runtime, so redefining the macro
// that forms the entry points' handlers here gives all of them the same rule:
// a Python exception reaches the importer unchanged, and only a C++ error with
// no Python exception behind it becomes an ImportError carrying its text.
// A name missing from the module lm::import_from takes it from is the
// ImportError "cannot import name <name>". The import system then removes the
// half-made module from sys.modules, and the next import runs the module's
// load from its first step again.
#pragma once

#include <pybind11/pybind11.h>

#include <exception>

namespace lm {

// Leaves the Python exception of a failed load set for the importer.
void load_failed(pybind11::error_already_set& e) noexcept;
void load_failed(const std::exception& e) noexcept;

}  // namespace lm

#undef PYBIND11_CATCH_INIT_EXCEPTIONS
#define PYBIND11_CATCH_INIT_EXCEPTIONS                           \
    catch (::pybind11::error_already_set & e) {                  \
        ::lm::load_failed(e);                                    \
    }                                                            \
    catch (const std::exception& e) {                            \
        ::lm::load_failed(e);                                    \
    }
