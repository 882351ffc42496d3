// sma: the simple moving average of one column, written into the frame as one
// column (named by `out_column`, else "SMA_<length>") instead of joined on.
#include "lumora_rt/indicator.hpp"

namespace {

using lm::Check;
namespace py = lm::py;

const char* const kDoc =
    "\n"
    "    단순이동평균(SMA: Simple Moving Average) 계산 함수\n"
    "\n"
    "    :param pd.DataFrame df: 가격 데이터를 포함한 데이터프레임\n"
    "    :param int length: 단순평균 기간을 나타내는 양의 정수. 디폴트 10\n"
    "    :param str column: 데이터프레임의 가격 컬럼의 이름. 디폴트 \"CLOSE\"\n"
    "    :param Optional[str] out_column: 결과 컬럼명 문자열. None이면 f\"SMA_{length}\"\n"
    "    :param bool inplace: True면 계산 결과를 입력 데이터프레임에 추가. 디폴트 False\n"
    "    :return pd.DataFrame: 출력 데이터프레임\n"
    "    ";

enum : std::size_t { kDf, kLength, kColumn, kOutColumn, kInplace };

py::object sma_body(const lm::Args& a) {
    py::object df = py::reinterpret_borrow<py::object>(a[kDf]);
    if (!lm::truthy(a[kInplace])) df = df.attr("copy")();

    // The default name is settled before pandas_ta is reached; an empty
    // string is a name like any other.
    py::object out_column = a[kOutColumn].is_none() ? py::str("SMA_") + py::str(a[kLength])
                                                    : py::reinterpret_borrow<py::object>(a[kOutColumn]);
    py::object fn = a.global("ta").attr("sma");
    py::object close = df[a[kColumn]];
    py::object result = fn(close, py::arg("length") = a[kLength]);
    // Written last: a failure above leaves the frame as it was.
    lm::set_item(df, out_column, result);
    return df;
}

}  // namespace

PYBIND11_MODULE(_sma, m) {
    lm::indicator_module(m, {
        .name = "sma",
        .params = {
            {"length", "int", Check::Int, py::int_(10)},
            {"column", "str", Check::Str, py::str("CLOSE")},
            {"out_column", "Optional[str]", Check::OptStr, py::none()},
        },
        .doc = kDoc,
        .typing_import = "Optional",
        .export_all = false,
        .body = sma_body,
    });
}
