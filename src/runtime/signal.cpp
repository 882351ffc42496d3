/*
 * Finds the rows where one series crosses another, natively when both are plain numpy columns and
 * through pandas otherwise. Values takes a column's buffer and sorts its item format into a Kind;
 * crossings then picks one exact common type (double if either side is real, uint64 if both are
 * unsigned, int64 otherwise), fills two fresh numpy bool arrays with mark, and returns them. Any
 * column left as Other, differing lengths, or a 64-bit unsigned against a signed column goes to
 * by_series instead. Every buffer taken is released by a destructor.
 */
#include "lumora_rt/signal.hpp"

#include <cstdint>
#include <cstring>
#include <vector>

namespace lm {

namespace {

// How the values of a numpy column compare: as signed or unsigned 64-bit
// integers (exact), or as doubles.
enum class Kind : std::uint8_t { Signed, Unsigned, Real, Other };

// A numpy column's values, held through the buffer protocol.
class Values {
public:
    // Any failed check leaves kind_ as Other, which makes crossings fall back rather than raise.
    explicit Values(py::handle series) {
        // Kept for the life of the process, like the modules that use it.
        static PyObject* np_dtype = py::object(py::module_::import("numpy").attr("dtype")).release().ptr();
        if (!PyObject_HasAttrString(series.ptr(), "dtype") || !PyObject_HasAttrString(series.ptr(), "to_numpy"))
            return;
        if (!py::isinstance(series.attr("dtype"), py::handle(np_dtype))) return;  // extension dtypes: Int64, string, ...
        array_ = series.attr("to_numpy")();
        // A failed buffer request is cleared so the column falls back instead of raising.
        if (PyObject_GetBuffer(array_.ptr(), &view_, PyBUF_STRIDES | PyBUF_FORMAT) != 0) {
            PyErr_Clear();
            return;
        }
        // Set as soon as the buffer is held, so the destructor releases it even when a later check
        // rejects the column.
        held_ = true;
        if (view_.ndim != 1) return;
        const char* f = view_.format;
        // Native, standard and little-endian prefixes are dropped; any other prefix or a
        // multi-character format such as ">d" leaves two characters and is rejected below.
        if (*f == '@' || *f == '=' || *f == '<') ++f;
        if (f[0] == '\0' || f[1] != '\0') return;
        format_ = f[0];
        switch (format_) {
            // Truth values count as unsigned, so True against False compares as 1 against 0.
            case 'b': case 'h': case 'i': case 'l': case 'q': kind_ = Kind::Signed; break;
            case '?': case 'B': case 'H': case 'I': case 'L': case 'Q': kind_ = Kind::Unsigned; break;
            case 'f': case 'd': kind_ = Kind::Real; break;
            default: break;
        }
        // A column whose item width differs from the width item_size gives its code, such as a
        // 4-byte 'l', is rejected.
        if (kind_ != Kind::Other && static_cast<Py_ssize_t>(item_size()) != view_.itemsize) kind_ = Kind::Other;
    }
    ~Values() {
        if (held_) PyBuffer_Release(&view_);
    }
    Values(const Values&) = delete;
    Values& operator=(const Values&) = delete;

    Kind kind() const { return kind_; }
    bool wide_unsigned() const { return kind_ == Kind::Unsigned && view_.itemsize == 8; }
    // Only read once kind() is not Other, which implies a held one-dimensional view.
    Py_ssize_t size() const { return view_.shape[0]; }

    // The values as T, in a contiguous vector.
    template <class T>
    std::vector<T> as() const {
        switch (format_) {
            case 'b': return load<T, signed char>();
            case 'h': return load<T, short>();
            case 'i': return load<T, int>();
            case 'l': return load<T, long>();
            case 'q': return load<T, long long>();
            case '?': return load<T, bool>();
            case 'B': return load<T, unsigned char>();
            case 'H': return load<T, unsigned short>();
            case 'I': return load<T, unsigned int>();
            case 'L': return load<T, unsigned long>();
            case 'Q': return load<T, unsigned long long>();
            case 'f': return load<T, float>();
            default: return load<T, double>();
        }
    }

private:
    std::size_t item_size() const {
        switch (format_) {
            case 'b': case 'B': case '?': return 1;
            case 'h': case 'H': return 2;
            case 'i': case 'I': case 'f': return 4;
            default: return 8;
        }
    }

    template <class T, class S>
    std::vector<T> load() const {
        Py_ssize_t n = size();
        std::vector<T> out(static_cast<std::size_t>(n));
        const char* p = static_cast<const char*>(view_.buf);
        Py_ssize_t stride = view_.strides[0];
        // Following the stride item by item reads sliced or reversed views correctly, and memcpy
        // avoids unaligned reads.
        for (Py_ssize_t i = 0; i < n; ++i, p += stride) {
            S v;
            std::memcpy(&v, p, sizeof v);
            out[static_cast<std::size_t>(i)] = static_cast<T>(v);
        }
        return out;
    }

    py::object array_;
    Py_buffer view_{};
    bool held_ = false;
    char format_ = 0;
    Kind kind_ = Kind::Other;
};

// Writes 0 or 1 into each byte, which numpy reads as a bool. For a=[1,3], b=[2,2], row 1 has 3>2
// and 1<=2, so up[1]=1 and down[1]=0.
template <class T>
void mark(const std::vector<T>& a, const std::vector<T>& b, std::uint8_t* up, std::uint8_t* down) {
    std::size_t n = a.size();
    // An empty column leaves the empty arrays untouched.
    if (n == 0) return;
    up[0] = down[0] = 0;  // no row before the first
    for (std::size_t i = 1; i < n; ++i) {
        T ai = a[i], bi = b[i], ap = a[i - 1], bp = b[i - 1];
        // comparisons with NaN are false, so a missing value marks nothing
        up[i] = (ai > bi) & (ap <= bp);
        down[i] = (ai < bi) & (ap >= bp);
    }
}

// numpy.empty leaves the contents unset; mark writes every row.
py::object bool_array(Py_ssize_t n) {
    static PyObject* empty = py::object(py::module_::import("numpy").attr("empty")).release().ptr();
    return py::handle(empty)(n, py::str("bool"));
}

// A writable C-contiguous buffer makes byte i the value of row i.
std::uint8_t* bytes_of(py::handle array, Py_buffer& view) {
    if (PyObject_GetBuffer(array.ptr(), &view, PyBUF_WRITABLE | PyBUF_C_CONTIGUOUS) != 0)
        throw py::error_already_set();
    return static_cast<std::uint8_t*>(view.buf);
}

// The series' own operators: (a > b) & (a.shift(1) <= b.shift(1)) and its mirror.
Crossings by_series(py::handle a, py::handle b) {
    // The full rich comparison keeps the element-wise Series pandas returns instead of one truth
    // value.
    auto op = [](py::handle x, py::handle y, int cmp) {
        PyObject* r = PyObject_RichCompare(x.ptr(), y.ptr(), cmp);
        if (!r) throw py::error_already_set();
        return py::reinterpret_steal<py::object>(r);
    };
    auto both = [](py::handle x, py::handle y) {
        PyObject* r = PyNumber_And(x.ptr(), y.ptr());
        if (!r) throw py::error_already_set();
        return py::reinterpret_steal<py::object>(r);
    };
    // shift(1) puts row i-1's value on row i, so each row compares against the one before.
    py::object a_prev = a.attr("shift")(1);
    py::object b_prev = b.attr("shift")(1);
    py::object up = both(op(a, b, Py_GT), op(a_prev, b_prev, Py_LE));
    py::object down = both(op(a, b, Py_LT), op(a_prev, b_prev, Py_GE));
    return {up, down};
}

}  // namespace

Crossings crossings(py::handle a, py::handle b) {
    Values va(a), vb(b);
    Kind ka = va.kind(), kb = vb.kind();
    // uint8 against int64 stays native because both fit int64; uint64 against int8 goes to pandas.
    if (ka == Kind::Other || kb == Kind::Other || va.size() != vb.size()) return by_series(a, b);
    // A 64-bit unsigned against a signed column has no exact common type here.
    if (ka != kb && ka != Kind::Real && kb != Kind::Real && (va.wide_unsigned() || vb.wide_unsigned()))
        return by_series(a, b);

    Py_ssize_t n = va.size();
    // Both arrays exist before any buffer is taken from them.
    py::object up = bool_array(n), down = bool_array(n);
    Py_buffer up_view, down_view;
    std::uint8_t* up_bytes = bytes_of(up, up_view);
    std::uint8_t* down_bytes = bytes_of(down, down_view);
    // Releases both result buffers on any exit, including an exception from as or mark.
    struct Release {
        Py_buffer* a;
        Py_buffer* b;
        ~Release() { PyBuffer_Release(a); PyBuffer_Release(b); }
    } release{&up_view, &down_view};

    // int64 against float32 is read as double, uint8 against uint16 as uint64, int32 against a
    // bool column as int64.
    if (ka == Kind::Real || kb == Kind::Real)
        mark(va.as<double>(), vb.as<double>(), up_bytes, down_bytes);
    else if (ka == Kind::Unsigned && kb == Kind::Unsigned)
        mark(va.as<std::uint64_t>(), vb.as<std::uint64_t>(), up_bytes, down_bytes);
    else
        mark(va.as<std::int64_t>(), vb.as<std::int64_t>(), up_bytes, down_bytes);
    // Returns numpy bool arrays without an index, not Series.
    return {up, down};
}

}  // namespace lm
