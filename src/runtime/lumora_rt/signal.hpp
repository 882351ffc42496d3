// Crossing signals of two series, computed over their values.
#pragma once

#include "lumora_rt/runtime.hpp"

namespace lm {

// The rows at which series `a` crosses series `b` (two pandas Series of one
// length on one index): `up` is true where a > b on the row and a <= b on the
// row before, `down` where a < b on the row and a >= b on the row before. The
// first row is neither, and so is every row where one of the four values is
// missing (NaN). Both are computed before either is returned.
//
// Numpy columns of integers (signed or unsigned), reals and truth values are
// compared natively, without wrap-around, into numpy bool arrays; any other
// pair (text, objects, nullable or date columns) goes through the series' own
// comparisons, shift(1) and element-wise and, and yields what pandas gives.
struct Crossings {
    py::object up;
    py::object down;
};
Crossings crossings(py::handle a, py::handle b);

}  // namespace lm
