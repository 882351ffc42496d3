/*
 * Defines a Python function type whose objects run a C++ body described by a FunctionDef.
 * new_function moves the definition to the heap and interns the parameter names, then builds the
 * defaults tuple, the annotations and a code object. call binds vectorcall arguments by position,
 * keyword and default, converts real-number parameters, checks exact types and runs the body
 * through an Args view. Args::global looks names up in the module dictionary, with a per-function
 * cache of interned names. The signature is built on first read, and the remaining helpers raise
 * Python errors as C++ exceptions or copy imported objects into a module.
 */
#include "lumora_rt/function.hpp"

#include <cstring>
#include <memory>

namespace lm {

namespace {

// vectorcall, dict and weakrefs are located through the offsets that function_type sets. def and
// names are owned by the object and freed in dealloc; once new_function returns, name and qualname
// are set, and their setters refuse deletion.
struct FunctionObject {
    PyObject_HEAD
    vectorcallfunc vectorcall;
    PyObject* dict;
    PyObject* weakrefs;
    PyObject* name;
    PyObject* qualname;
    PyObject* module;
    PyObject* doc;
    PyObject* defaults;     // tuple, or NULL when nothing has a default
    PyObject* annotations;  // dict of annotation texts
    PyObject* globals;      // the module's namespace
    PyObject* code;         // code object, built with the function
    PyObject* signature;    // inspect.Signature, built on first read
    PyObject** param_names; // interned parameter names
    std::size_t nparams;
    std::size_t nrequired;  // parameters without a default (they come first)
    FunctionDef* def;
    // Interned global names, keyed by the address of the C string a body passes.
    std::vector<std::pair<const char*, PyObject*>>* names;
};

// Zero-initialised here and filled in by function_type on first use.
PyTypeObject FunctionType{PyVarObject_HEAD_INIT(nullptr, 0)};

FunctionObject* as_fn(PyObject* o) { return reinterpret_cast<FunctionObject*>(o); }

const char* fn_name(FunctionObject* f) { return f->def->name; }

// "f() takes at most 7 positional arguments (8 given)" and its kin.
void raise_count(FunctionObject* f, bool too_many, Py_ssize_t given) {
    // Example: with nrequired 1 and nparams 3, five positionals give "f() takes at most 3
    // positional arguments (5 given)" and none give "at least 1 positional argument (0 given)".
    // When every parameter is required the word is "exactly". This only sets the error; callers
    // return nullptr.
    Py_ssize_t min = static_cast<Py_ssize_t>(f->nrequired);
    Py_ssize_t max = static_cast<Py_ssize_t>(f->nparams);
    bool exact = min == max;
    Py_ssize_t expected = too_many ? max : min;
    const char* more_or_less = exact ? "exactly" : (too_many ? "at most" : "at least");
    PyErr_Format(PyExc_TypeError, "%.200s() takes %.8s %zd positional argument%.1s (%zd given)",
                 fn_name(f), more_or_less, expected, expected == 1 ? "" : "s", given);
}

// Tries pointer identity first, since interned keyword names usually match the interned parameter
// names, then falls back to comparing text; -1 means no such parameter.
Py_ssize_t find_param(FunctionObject* f, PyObject* key) {
    for (std::size_t i = 0; i < f->nparams; ++i)
        if (f->param_names[i] == key) return static_cast<Py_ssize_t>(i);
    for (std::size_t i = 0; i < f->nparams; ++i) {
        int eq = PyUnicode_Compare(f->param_names[i], key);
        if (eq == 0) return static_cast<Py_ssize_t>(i);
    }
    return -1;
}

// Same two passes as find_param. The second pass skips non-str keys because PyUnicode_Compare
// takes only strings; step 3 reports such keys.
bool kw_present(PyObject* kwnames, PyObject* name) {
    Py_ssize_t n = PyTuple_GET_SIZE(kwnames);
    for (Py_ssize_t k = 0; k < n; ++k) {
        PyObject* key = PyTuple_GET_ITEM(kwnames, k);
        if (key == name) return true;
    }
    for (Py_ssize_t k = 0; k < n; ++k) {
        PyObject* key = PyTuple_GET_ITEM(kwnames, k);
        if (PyUnicode_Check(key) && PyUnicode_Compare(key, name) == 0) return true;
    }
    return false;
}

// Name used in the TypeError text. Any and Float fall to "object", but passes() accepts every
// value for them, so that text is not shown.
const char* expected_name(Check c) {
    switch (c) {
        case Check::Str: case Check::OptStr: return "str";
        case Check::Int: case Check::OptInt: return "int";
        case Check::List: case Check::OptList: return "list";
        case Check::Dict: case Check::OptDict: return "dict";
        case Check::OptFloat: return "float";
        default: return "object";
    }
}

// Exact-type tests, so subclasses fail: True for an Int parameter is rejected because bool
// subclasses int, and an int passed to OptFloat is rejected.
bool passes(Check c, PyObject* v) {
    switch (c) {
        case Check::Any: case Check::Float: return true;
        case Check::Str: return PyUnicode_CheckExact(v);
        case Check::Int: return PyLong_CheckExact(v);
        case Check::List: return PyList_CheckExact(v);
        case Check::Dict: return PyDict_CheckExact(v);
        case Check::OptStr: return v == Py_None || PyUnicode_CheckExact(v);
        case Check::OptInt: return v == Py_None || PyLong_CheckExact(v);
        case Check::OptFloat: return v == Py_None || PyFloat_CheckExact(v);
        case Check::OptList: return v == Py_None || PyList_CheckExact(v);
        case Check::OptDict: return v == Py_None || PyDict_CheckExact(v);
    }
    return true;
}

// Functions with up to this many parameters bind into stack arrays; larger ones allocate on the
// heap.
constexpr std::size_t kStackParams = 24;

// Vectorcall entry. The steps run in a fixed order, so for a bad call the first failing step
// decides the error: positional count, missing required parameters, keywords, then defaults, float
// conversion and type checks. After step 3 every empty slot has an index of at least nrequired,
// because step 2 made sure each required parameter arrived by position or keyword. That is why the
// defaults step can index the defaults tuple with i - nrequired.
PyObject* call(PyObject* self, PyObject* const* args, size_t nargsf, PyObject* kwnames) {
    FunctionObject* f = as_fn(self);
    const FunctionDef& def = *f->def;
    Py_ssize_t nargs = PyVectorcall_NARGS(nargsf);
    Py_ssize_t nparams = static_cast<Py_ssize_t>(f->nparams);
    bool has_varargs = def.varargs != nullptr;

    // 1. positional count
    if (nargs > nparams && !has_varargs) {
        // Without varargs, extra positionals are an error; with varargs they are kept for the
        // tuple built in step 7.
        raise_count(f, true, nargs);
        return nullptr;
    }
    // npos counts the positionals bound to named parameters. values holds borrowed references,
    // with null marking a slot not yet filled.
    Py_ssize_t npos = nargs < nparams ? nargs : nparams;

    PyObject* stack_values[kStackParams];
    std::unique_ptr<PyObject*[]> heap_values;
    PyObject** values = stack_values;
    if (f->nparams > kStackParams) {
        heap_values.reset(new PyObject*[f->nparams]);
        values = heap_values.get();
    }
    for (Py_ssize_t i = 0; i < nparams; ++i) values[i] = i < npos ? args[i] : nullptr;

    Py_ssize_t nkw = kwnames ? PyTuple_GET_SIZE(kwnames) : 0;

    // 2. required parameters not given by position must come by keyword
    for (Py_ssize_t i = npos; i < static_cast<Py_ssize_t>(f->nrequired); ++i) {
        // Reports a count error rather than a missing name, and does so before any keyword is
        // examined. So a call with an unknown keyword and a missing required parameter reports the
        // count.
        if (nkw == 0 || !kw_present(kwnames, f->param_names[i])) {
            raise_count(f, false, nargs);
            return nullptr;
        }
    }
    // 3. keywords, in the caller's order
    for (Py_ssize_t k = 0; k < nkw; ++k) {
        PyObject* key = PyTuple_GET_ITEM(kwnames, k);
        if (!PyUnicode_Check(key)) {
            PyErr_Format(PyExc_TypeError, "%.200s() keywords must be strings", fn_name(f));
            return nullptr;
        }
        Py_ssize_t j = find_param(f, key);
        if (j < 0) {
            PyErr_Format(PyExc_TypeError, "%s() got an unexpected keyword argument '%U'", fn_name(f), key);
            return nullptr;
        }
        // j < npos means a positional already filled the slot; a non-null slot beyond that means
        // the same name appeared twice among the keywords.
        if (j < npos || values[j] != nullptr) {
            PyErr_Format(PyExc_TypeError, "%s() got multiple values for keyword argument '%U'", fn_name(f), key);
            return nullptr;
        }
        // Keyword values follow the positionals in args, in the order of kwnames.
        values[j] = args[nargs + k];
    }
    // 4. defaults
    for (Py_ssize_t i = 0; i < nparams; ++i)
        if (values[i] == nullptr)
            values[i] = PyTuple_GET_ITEM(f->defaults, i - static_cast<Py_ssize_t>(f->nrequired));

    // 5. real-number parameters are converted first, in parameter order
    PyObject* owned_stack[kStackParams];
    std::unique_ptr<PyObject*[]> owned_heap;
    PyObject** owned = owned_stack;
    if (f->nparams > kStackParams) {
        owned_heap.reset(new PyObject*[f->nparams]);
        owned = owned_heap.get();
    }
    Py_ssize_t nowned = 0;
    // Drops the references to converted floats on every return path, including an error midway
    // through the loop, because it reads nowned through a pointer when it is destroyed.
    struct Release {
        PyObject** p;
        Py_ssize_t* n;
        ~Release() { for (Py_ssize_t i = 0; i < *n; ++i) Py_DECREF(p[i]); }
    } release{owned, &nowned};

    for (Py_ssize_t i = 0; i < nparams; ++i) {
        if (def.params[i].check != Check::Float) continue;
        // PyFloat_AsDouble accepts anything with __float__ or __index__, so 3 becomes 3.0. A
        // result of -1.0 is an error only when an exception is set, since -1.0 is also a valid
        // value.
        double d = PyFloat_AsDouble(values[i]);
        if (d == -1.0 && PyErr_Occurred()) return nullptr;
        PyObject* fl = PyFloat_FromDouble(d);
        if (!fl) return nullptr;
        owned[nowned++] = fl;
        // The body sees this owned exact float in place of the caller's argument.
        values[i] = fl;
    }
    // 6. exact-type tests, in parameter order; the first failure is reported
    for (Py_ssize_t i = 0; i < nparams; ++i) {
        // Runs after float conversion, so Float parameters are tested on their converted values;
        // only the first failing parameter is named.
        Check c = def.params[i].check;
        if (!passes(c, values[i])) {
            set_wrong_type(def.params[i].name, expected_name(c), values[i]);
            return nullptr;
        }
    }

    // 7. the body
    PyObject* varargs = nullptr;
    if (has_varargs) {
        // Only arguments past the named parameters go into the tuple, and with fewer positionals
        // it is empty. PyTuple_SET_ITEM steals a reference, hence the incref of each borrowed
        // argument.
        Py_ssize_t nextra = nargs > nparams ? nargs - nparams : 0;
        varargs = PyTuple_New(nextra);
        if (!varargs) return nullptr;
        for (Py_ssize_t i = 0; i < nextra; ++i) {
            Py_INCREF(args[nparams + i]);
            PyTuple_SET_ITEM(varargs, i, args[nparams + i]);
        }
    }
    // Holds the varargs reference for every exit path; the Args view gets the pointer without
    // owning it. When there are no varargs the null pointer is held as an empty object.
    py::object hold_varargs = py::reinterpret_steal<py::object>(varargs);
    try {
        Args a(self, values, varargs);
        py::object result = def.body(a);
        // The body's result goes to the caller as a new reference.
        return result.release().ptr();
    } catch (py::error_already_set& e) {
        e.restore();
    } catch (py::builtin_exception& e) {
        e.set_error();
    } catch (std::bad_alloc&) {
        PyErr_NoMemory();
    } catch (std::exception& e) {
        PyErr_SetString(PyExc_RuntimeError, e.what());
    }
    return nullptr;
}

// --- attributes -----------------------------------------------------------

int traverse(PyObject* self, visitproc visit, void* arg) {
    // name and qualname are neither visited nor cleared here; dealloc releases them, along with
    // param_names, names and def.
    FunctionObject* f = as_fn(self);
    Py_VISIT(Py_TYPE(self));
    Py_VISIT(f->dict);
    Py_VISIT(f->module);
    Py_VISIT(f->doc);
    Py_VISIT(f->defaults);
    Py_VISIT(f->annotations);
    Py_VISIT(f->globals);
    Py_VISIT(f->code);
    Py_VISIT(f->signature);
    return 0;
}

int clear(PyObject* self) {
    // Leaves name and qualname set, so repr still works on a cleared object.
    FunctionObject* f = as_fn(self);
    Py_CLEAR(f->dict);
    Py_CLEAR(f->module);
    Py_CLEAR(f->doc);
    Py_CLEAR(f->defaults);
    Py_CLEAR(f->annotations);
    Py_CLEAR(f->globals);
    Py_CLEAR(f->code);
    Py_CLEAR(f->signature);
    return 0;
}

void dealloc(PyObject* self) {
    FunctionObject* f = as_fn(self);
    // Untracked before any field is released, so the collector never visits a half-torn object.
    // clear() runs here too, so each slot is released once.
    PyObject_GC_UnTrack(self);
    if (f->weakrefs) PyObject_ClearWeakRefs(self);
    clear(self);
    Py_CLEAR(f->name);
    Py_CLEAR(f->qualname);
    if (f->param_names) {
        // Py_XDECREF because the array is zero-filled and may be only partly filled when
        // new_function failed midway.
        for (std::size_t i = 0; i < f->nparams; ++i) Py_XDECREF(f->param_names[i]);
        delete[] f->param_names;
    }
    if (f->names) {
        for (auto& p : *f->names) Py_DECREF(p.second);
        delete f->names;
    }
    delete f->def;
    PyObject_GC_Del(self);
}

PyObject* repr(PyObject* self) {
    // Uses qualname, so a function whose __qualname__ was reassigned shows the new text.
    return PyUnicode_FromFormat("<function %U at %p>", as_fn(self)->qualname, self);
}

PyObject* get_obj(PyObject* o) {
    // A null slot reads as None; otherwise the getter returns a new reference.
    if (!o) Py_RETURN_NONE;
    Py_INCREF(o);
    return o;
}

PyObject* get_name(PyObject* self, void*) { return get_obj(as_fn(self)->name); }
PyObject* get_qualname(PyObject* self, void*) { return get_obj(as_fn(self)->qualname); }
PyObject* get_module(PyObject* self, void*) { return get_obj(as_fn(self)->module); }
PyObject* get_doc(PyObject* self, void*) { return get_obj(as_fn(self)->doc); }
PyObject* get_defaults(PyObject* self, void*) { return get_obj(as_fn(self)->defaults); }
// Returns None: the parameters built here are all positional-or-keyword, so there are no
// keyword-only defaults.
PyObject* get_kwdefaults(PyObject*, void*) { Py_RETURN_NONE; }
PyObject* get_annotations(PyObject* self, void*) { return get_obj(as_fn(self)->annotations); }
PyObject* get_globals(PyObject* self, void*) { return get_obj(as_fn(self)->globals); }

int set_text(PyObject** slot, PyObject* value, const char* what) {
    // A null value means deletion, which is refused the same way as assigning a non-str value.
    if (!value || !PyUnicode_Check(value)) {
        PyErr_Format(PyExc_TypeError, "%s must be set to a string object", what);
        return -1;
    }
    Py_INCREF(value);
    Py_SETREF(*slot, value);
    return 0;
}
int set_name(PyObject* self, PyObject* v, void*) { return set_text(&as_fn(self)->name, v, "__name__"); }
int set_qualname(PyObject* self, PyObject* v, void*) { return set_text(&as_fn(self)->qualname, v, "__qualname__"); }
// Accepts any value. On deletion it stores null, which get_obj then reads as None.
int set_any(PyObject** slot, PyObject* value) {
    Py_XINCREF(value);
    Py_XSETREF(*slot, value);
    return 0;
}
int set_module(PyObject* self, PyObject* v, void*) { return set_any(&as_fn(self)->module, v); }
int set_doc(PyObject* self, PyObject* v, void*) { return set_any(&as_fn(self)->doc, v); }

// The code object that callers may read as __code__: a bare code object named
// after the function, with the parameters and locals as its variable names and
// the module's name, as it was when the function was made, as its file name
// (like a Python function's code, it does not follow later __module__ changes).
// Built once, when the function is made.
py::object build_code(const FunctionDef& def, PyObject* module) {
    // A first_line of 0 becomes 1. The file name starts as "<lumora>" and is replaced by the
    // module name below when that is an exact str.
    PyCodeObject* empty = PyCode_NewEmpty("<lumora>", def.name, def.first_line ? def.first_line : 1);
    if (!empty) throw py::error_already_set();
    py::object code = py::reinterpret_steal<py::object>(reinterpret_cast<PyObject*>(empty));
    py::list names;
    for (auto& p : def.params) names.append(py::str(p.name));
    if (def.varargs) names.append(py::str(def.varargs));
    for (auto* l : def.locals) names.append(py::str(l));
    int flags = 0x1 | 0x2 | 0x10;  // optimized, newlocals, nofree
    if (def.varargs) flags |= 0x4;  // varargs
    py::dict kw;
    // co_argcount counts named parameters only; varargs is marked by the flag. Example: no params
    // plus varargs keyword_list gives argcount 0, varnames (keyword_list,), nlocals 1 and flags
    // 0x17.
    kw["co_argcount"] = py::int_(def.params.size());
    kw["co_varnames"] = py::tuple(names);
    kw["co_nlocals"] = py::int_(py::len(names));
    kw["co_flags"] = py::int_(flags);
    kw["co_qualname"] = py::str(def.name);
    if (module && PyUnicode_CheckExact(module)) kw["co_filename"] = py::reinterpret_borrow<py::object>(module);
    return code.attr("replace")(**kw);
}

PyObject* get_code(PyObject* self, void*) { return get_obj(as_fn(self)->code); }

// The inspect.Signature, built on first read. Building it runs Python code, so
// another thread may build and store one meanwhile: the first one stored is
// kept and handed to every reader, and a later build is dropped.
PyObject* get_signature(PyObject* self, void*) {
    FunctionObject* f = as_fn(self);
    if (!f->signature) {
        try {
            const FunctionDef& def = *f->def;
            py::module_ inspect = py::module_::import("inspect");
            py::object Parameter = inspect.attr("Parameter");
            py::object Signature = inspect.attr("Signature");
            py::object empty = Parameter.attr("empty");
            py::object pos_or_kw = Parameter.attr("POSITIONAL_OR_KEYWORD");
            py::list params;
            for (std::size_t i = 0; i < f->nparams; ++i) {
                const Param& p = def.params[i];
                // Parameters past nrequired take their default from the same tuple call() uses.
                // Every parameter is positional-or-keyword, and annotations are plain strings.
                py::object dflt = i < f->nrequired
                                      ? empty
                                      : py::reinterpret_borrow<py::object>(
                                            PyTuple_GET_ITEM(f->defaults, i - f->nrequired));
                py::object ann = p.annotation ? py::object(py::str(p.annotation)) : empty;
                params.append(Parameter(py::str(p.name), pos_or_kw, py::arg("default") = dflt,
                                        py::arg("annotation") = ann));
            }
            if (def.varargs) {
                py::object ann = def.varargs_annotation ? py::object(py::str(def.varargs_annotation)) : empty;
                params.append(Parameter(py::str(def.varargs), Parameter.attr("VAR_POSITIONAL"),
                                        py::arg("annotation") = ann));
            }
            py::object ret = def.returns ? py::object(py::str(def.returns)) : empty;
            py::object sig = Signature(params, py::arg("return_annotation") = ret);
            if (!f->signature) f->signature = sig.release().ptr();
        } catch (py::error_already_set& e) {
            e.restore();
            return nullptr;
        }
    }
    return get_obj(f->signature);
}

// Binding, as a Python function binds: read through an instance it gives a
// bound method; read through the class (no instance) it gives itself.
PyObject* descr_get(PyObject* self, PyObject* obj, PyObject*) {
    if (obj == nullptr || obj == Py_None) return Py_NewRef(self);
    return PyMethod_New(self, obj);
}

// __defaults__, __annotations__, __globals__, __code__ and __signature__ are read-only; __module__
// and __doc__ accept any value, including deletion.
PyGetSetDef getset[] = {
    {"__name__", get_name, set_name, nullptr, nullptr},
    {"__qualname__", get_qualname, set_qualname, nullptr, nullptr},
    {"__module__", get_module, set_module, nullptr, nullptr},
    {"__doc__", get_doc, set_doc, nullptr, nullptr},
    {"__defaults__", get_defaults, nullptr, nullptr, nullptr},
    {"__kwdefaults__", get_kwdefaults, nullptr, nullptr, nullptr},
    {"__annotations__", get_annotations, nullptr, nullptr, nullptr},
    {"__globals__", get_globals, nullptr, nullptr, nullptr},
    {"__code__", get_code, nullptr, nullptr, nullptr},
    {"__signature__", get_signature, nullptr, nullptr, nullptr},
    {"__dict__", PyObject_GenericGetDict, PyObject_GenericSetDict, nullptr, nullptr},
    {nullptr, nullptr, nullptr, nullptr, nullptr},
};

// Readies the static type on the first call; later calls return it unchanged.
PyTypeObject* function_type() {
    static bool ready = false;
    if (!ready) {
        FunctionType.tp_name = "lumora.function";
        FunctionType.tp_basicsize = sizeof(FunctionObject);
        // A method descriptor like a Python function: `obj.f(...)` calls f(obj, ...).
        FunctionType.tp_flags = Py_TPFLAGS_DEFAULT | Py_TPFLAGS_HAVE_GC | Py_TPFLAGS_HAVE_VECTORCALL |
                                Py_TPFLAGS_METHOD_DESCRIPTOR;
        FunctionType.tp_vectorcall_offset = offsetof(FunctionObject, vectorcall);
        // tp_call routes ordinary calls through the vectorcall slot, so both kinds of call run
        // call().
        FunctionType.tp_call = PyVectorcall_Call;
        FunctionType.tp_dealloc = dealloc;
        FunctionType.tp_traverse = traverse;
        FunctionType.tp_clear = clear;
        FunctionType.tp_repr = repr;
        FunctionType.tp_getset = getset;
        FunctionType.tp_descr_get = descr_get;
        // Gives each function an instance __dict__ for arbitrary attributes, read and written
        // through the __dict__ entry in getset.
        FunctionType.tp_dictoffset = offsetof(FunctionObject, dict);
        FunctionType.tp_weaklistoffset = offsetof(FunctionObject, weakrefs);
        FunctionType.tp_doc = "A lumora function.";
        if (PyType_Ready(&FunctionType) < 0) throw py::error_already_set();
        ready = true;
    }
    return &FunctionType;
}

}  // namespace

// nrequired counts the leading parameters without a default, and any later parameter lacking one
// throws std::logic_error. Example: (a, b=1, c) stops counting at 1, then fails on c.
py::object new_function(py::module_& m, FunctionDef def) {
    PyTypeObject* type = function_type();
    std::size_t nrequired = 0;
    while (nrequired < def.params.size() && !def.params[nrequired].default_value) ++nrequired;
    for (std::size_t i = nrequired; i < def.params.size(); ++i)
        if (!def.params[i].default_value)
            throw std::logic_error(std::string("parameter without default after one with a default in ") + def.name);

    auto* f = PyObject_GC_New(FunctionObject, type);
    if (!f) throw py::error_already_set();
    f->vectorcall = call;
    // Every pointer is nulled before the first step that can throw. From the steal below, self
    // owns f, so an exception destroys it through dealloc, which must see nulls.
    f->dict = f->weakrefs = f->module = f->doc = f->defaults = f->annotations = nullptr;
    f->globals = f->code = f->signature = nullptr;
    f->name = f->qualname = nullptr;
    f->param_names = nullptr;
    f->nparams = def.params.size();
    f->nrequired = nrequired;
    f->def = nullptr;
    f->names = nullptr;
    py::object self = py::reinterpret_steal<py::object>(reinterpret_cast<PyObject*>(f));

    // def is moved into the heap copy the object owns, and d refers to that copy from here on.
    f->def = new FunctionDef(std::move(def));
    const FunctionDef& d = *f->def;
    f->names = new std::vector<std::pair<const char*, PyObject*>>();
    // The trailing () zero-fills the array, so dealloc can skip names that were not yet interned.
    f->param_names = new PyObject*[f->nparams]();
    for (std::size_t i = 0; i < f->nparams; ++i) {
        f->param_names[i] = PyUnicode_InternFromString(d.params[i].name);
        if (!f->param_names[i]) throw py::error_already_set();
    }
    f->name = py::str(d.name).release().ptr();
    f->qualname = py::str(d.name).release().ptr();
    // Records the module's __name__ as it is now; build_code takes the code object's file name
    // from this value.
    f->module = py::object(m.attr("__name__")).release().ptr();
    // A null doc becomes None.
    f->doc = d.doc ? py::str(d.doc).release().ptr() : py::none().release().ptr();
    // globals keeps its own reference to the module dictionary that Args::global reads.
    f->globals = py::reinterpret_borrow<py::object>(PyModule_GetDict(m.ptr())).release().ptr();
    // The defaults tuple exists only when some parameter has a default, and holds them in
    // parameter order starting from index nrequired.
    if (f->nparams > nrequired) {
        py::tuple defaults(f->nparams - nrequired);
        for (std::size_t i = nrequired; i < f->nparams; ++i) defaults[i - nrequired] = d.params[i].default_value;
        f->defaults = defaults.release().ptr();
    }
    py::dict annotations;
    for (auto& p : d.params)
        if (p.annotation) annotations[p.name] = py::str(p.annotation);
    if (d.varargs && d.varargs_annotation) annotations[d.varargs] = py::str(d.varargs_annotation);
    // The return annotation is stored under the key "return", as in a Python function's
    // __annotations__.
    if (d.returns) annotations["return"] = py::str(d.returns);
    f->annotations = annotations.release().ptr();
    // Built after module is set, since the code object's file name comes from it.
    f->code = build_code(d, f->module).release().ptr();
    // Tracked only once every field holds a valid value.
    PyObject_GC_Track(self.ptr());
    return self;
}

// Stores the function itself under its name, with no cache wrapper around it.
py::object make_function(py::module_& m, FunctionDef def) {
    const char* name = def.name;
    py::object fn = new_function(m, std::move(def));
    m.attr(name) = fn;
    return fn;
}

const FunctionDef& Args::def() const { return *as_fn(fn_)->def; }

// Names are cached per function by the address of the C string, not its text. Each call site's
// literal is interned once and reused, and a different pointer with the same text gets its own
// entry. The dictionary is read on every call, so rebinding a module global takes effect on the
// next call. Module globals win over builtins, and a name found in neither raises NameError.
py::object Args::global(const char* name) const {
    FunctionObject* f = as_fn(fn_);
    PyObject* key = nullptr;
    for (auto& p : *f->names)
        if (p.first == name) { key = p.second; break; }
    if (!key) {
        key = PyUnicode_InternFromString(name);
        if (!key) throw py::error_already_set();
        f->names->emplace_back(name, key);
    }
    PyObject* v = PyDict_GetItemWithError(f->globals, key);
    if (!v) {
        if (PyErr_Occurred()) throw py::error_already_set();
        v = PyDict_GetItemWithError(PyEval_GetBuiltins(), key);
        if (!v) {
            if (!PyErr_Occurred()) PyErr_Format(PyExc_NameError, "name '%U' is not defined", key);
            throw py::error_already_set();
        }
    }
    // Returns a new reference to the value found.
    return py::reinterpret_borrow<py::object>(v);
}

// Sets the error and throws; when the exception reaches call(), the error is put back.
void raise(PyObject* type, const char* message) {
    PyErr_SetString(type, message);
    throw py::error_already_set();
}

void raise(PyObject* type, const std::string& message) { raise(type, message.c_str()); }

void raise_object(PyObject* type, py::handle value) {
    // Instantiate explicitly: PyErr_SetObject would drop a None argument and unpack a tuple.
    PyObject* exc = PyObject_CallOneArg(type, value.ptr());
    if (!exc) throw py::error_already_set();
    // Setting the already-built instance keeps it exactly as constructed.
    PyErr_SetObject(type, exc);
    Py_DECREF(exc);
    throw py::error_already_set();
}

// Only sets the TypeError; the caller must return nullptr.
void set_wrong_type(const char* param, const char* expected, PyObject* value) {
    PyErr_Format(PyExc_TypeError, "Argument '%.200s' has incorrect type (expected %.200s, got %.200s)", param,
                 expected, Py_TYPE(value)->tp_name);
}

void import_as(py::module_& m, const char* alias, const char* module) {
    m.attr(alias) = py::module_::import(module);
}

// Works like "from module import name": a missing attribute becomes ImportError, other lookup
// errors pass through, and a null alias keeps the name.
void import_from(py::module_& m, const char* module, const char* name, const char* alias) {
    py::object mod = py::module_::import(module);
    PyObject* value = PyObject_GetAttrString(mod.ptr(), name);
    if (!value) {
        if (PyErr_ExceptionMatches(PyExc_AttributeError)) {
            PyErr_Clear();
            PyErr_Format(PyExc_ImportError, "cannot import name %s", name);
        }
        throw py::error_already_set();
    }
    m.attr(alias ? alias : name) = py::reinterpret_steal<py::object>(value);
}

// Copies the names listed in __all__ when the module has one; otherwise it copies every name not
// starting with an underscore, as a star import does.
void import_star(py::module_& m, const char* module) {
    py::module_ mod = py::module_::import(module);
    if (py::hasattr(mod, "__all__")) {
        for (py::handle name : py::iter(mod.attr("__all__"))) m.attr(name) = mod.attr(name);
        return;
    }
    py::dict ns = mod.attr("__dict__");
    for (auto item : ns) {
        std::string name = py::str(item.first);
        if (!name.empty() && name[0] != '_') m.attr(item.first) = item.second;
    }
}

// True, False and None are answered without a call. Other objects go through PyObject_IsTrue, and
// a failing __bool__ or __len__ throws.
bool truthy(py::handle h) {
    PyObject* o = h.ptr();
    if (o == Py_True) return true;
    if (o == Py_False || o == Py_None) return false;
    int r = PyObject_IsTrue(o);
    if (r < 0) throw py::error_already_set();
    return r != 0;
}

}  // namespace lm
