// lumora.analysis.stock.backtest.ventrik: stock split and merge applied to the
// buy parcels of a backtest position table. The caller adjusts the table
// between two one-date updates; the backtest itself never calls these.
#include "lumora_rt/doc.hpp"

namespace {

using lm::Check;
namespace py = lm::py;
using namespace pybind11::literals;

// Takes ownership of the new reference that a CPython number call returns. A null result means the
// call set a Python error, which is rethrown.
py::object number(PyObject* r) {
    if (!r) throw py::error_already_set();
    return py::reinterpret_steal<py::object>(r);
}

// Applies Python int() to the value, so results such as the floor division of pandas floats become
// plain ints.
py::object as_int(py::handle v) { return number(PyNumber_Long(v.ptr())); }

// (ratio, df_position) -> the parcels with ratio times the shares at 1/ratio of the price.
py::object handle_stock_split(const lm::Args& a) {
    // Works on a copy, so the caller's table is left untouched. Example: with ratio 5, a parcel of
    // 3 shares at 10,000 becomes 15 shares at 2,000. astype(int) truncates, so 10,001 / 5 = 2000.2
    // is stored as 2000. Columns such as FEE are carried over unchanged.
    py::handle ratio = a[0], df_position = a[1];
    // The builtin int type object is passed as the dtype argument to astype.
    py::object int_type = py::reinterpret_borrow<py::object>(reinterpret_cast<PyObject*>(&PyLong_Type));
    py::object df_position_new = df_position.attr("copy")();
    py::object qty = number(PyNumber_Multiply(py::object(df_position["QTY"]).ptr(), ratio.ptr()));
    lm::set_item(df_position_new, "QTY", qty.attr("astype")(int_type));
    py::object price = number(PyNumber_TrueDivide(py::object(df_position["TRADE_PRICE"]).ptr(), ratio.ptr()));
    lm::set_item(df_position_new, "TRADE_PRICE", price.attr("astype")(int_type));
    return df_position_new;
}

// (ratio, df_position) -> (merged parcels, leftover shares / ratio).
py::object handle_stock_merge(const lm::Args& a) {
    // Parcels are consumed in row order. QTY and FEE accumulate until the running quantity reaches
    // ratio, and then one merged row is emitted.
    py::handle ratio = a[0], df_position = a[1];
    py::object pd = a.global("pd");
    // Starts from a copy of EMPTY_DF_POSITION, which the star import of the const module provides,
    // so the output keeps that column layout. The seven values appended for each row must follow
    // that column order.
    py::object df_position_new = a.global("EMPTY_DF_POSITION").attr("copy")();
    py::object new_qty_temp = py::int_(0), new_fee = py::int_(0);
    for (py::handle item : df_position.attr("iterrows")()) {
        py::object row = item[py::int_(1)];
        new_qty_temp = new_qty_temp + row["QTY"];
        new_fee = new_fee + row["FEE"];
        // Example with ratio 15 and parcels of 10 and 22 shares: after the first row the total is
        // 10, which is below 15. After the second row it is 32, giving 32 // 15 = 2 new shares and
        // a carry of 32 % 15 = 2, and the new row takes the fee of both rows.
        if (new_qty_temp >= py::reinterpret_borrow<py::object>(ratio)) {
            py::object new_qty = as_int(number(PyNumber_FloorDivide(new_qty_temp.ptr(), ratio.ptr())));
            // The merged price is the TRADE_PRICE of the row that crossed the threshold,
            // multiplied by ratio. Earlier rows in the same group do not affect the price.
            py::object trade_price = as_int(py::object(row["TRADE_PRICE"]) * py::reinterpret_borrow<py::object>(ratio));
            py::list new_position_row;
            new_position_row.append(row["DATE"]);
            new_position_row.append(row["SYMBOL"]);
            new_position_row.append(new_qty);
            new_position_row.append(trade_price);
            // The amount column is new_qty times the new price, truncated to int.
            new_position_row.append(as_int(new_qty * trade_price));
            new_position_row.append(new_fee);
            new_position_row.append(py::bool_(true));
            py::list rows;
            rows.append(new_position_row);
            py::object df_position_new_row = pd.attr("DataFrame")(rows, "columns"_a = df_position_new.attr("columns"));
            // Each emitted row is concatenated onto the growing table, and index values repeat
            // until the final reset_index.
            df_position_new = pd.attr("concat")(py::make_tuple(df_position_new, df_position_new_row));
            // Leftover shares carry into the next row. The fee restarts at zero because the
            // accumulated fee went onto the emitted row.
            new_qty_temp = number(PyNumber_Remainder(new_qty_temp.ptr(), ratio.ptr()));
            new_fee = py::int_(0);
        }
    }
    // In the example above, held is 32 and merged is 2 × 15 = 30, so merge_remainder is 2 / 15 ≈
    // 0.133. An empty table gives 0 / ratio = 0.
    py::object held = df_position["QTY"].attr("sum")();
    py::object merged = py::object(df_position_new["QTY"].attr("sum")()) * py::reinterpret_borrow<py::object>(ratio);
    py::object merge_remainder = number(PyNumber_TrueDivide((held - merged).ptr(), ratio.ptr()));
    // drop=True discards the repeated index values from concat instead of adding them as a column.
    return py::make_tuple(df_position_new.attr("reset_index")("drop"_a = true), merge_remainder);
}

struct Doc : lm::DocBuilder<Doc> {
    using DocBuilder::DocBuilder;
};

const char* split_doc() {
    return Doc("액면분할을 처리하는 함수")
        .line(":param int ratio: 액면분할 비율 (기존 1주당 새로 받는 주식수)")
        .line(":param pd.DataFrame df_position: 액면분할 전의 포지션 데이터프레임")
        .line(":return pd.DataFrame: 액면분할 후의 포지션 데이터프레임")
        .line()
        .line("##### 예제 코드")
        .line()
        .line(">>> import lumora as lm")
        .line(">>> df_result, df_position = lm.backtest_update_stock_daily(")
        .more("\"158430\", 3, \"2023-09-05\", init_cash=100_000)")
        .line(">>> df_position = lm.handle_stock_split(5, df_position)")
        .line(">>> df_result, df_position = lm.backtest_update_stock_daily(")
        .more("\"158430\", 0, \"2023-09-06\", df_result=df_result, df_position=df_position)")
        .done();
}

const char* merge_doc() {
    return Doc("액면병합을 처리하는 함수")
        .line(":param int ratio: 액면병합 비율 (새 주식 1주로 합쳐지는 기존 주식수)")
        .line(":param pd.DataFrame df_position: 액면병합 전의 포지션 데이터프레임")
        .line(":return tuple[pd.DataFrame, float]: 액면병합 후의 포지션 데이터프레임과")
        .more("병합되지 못한 잔여 주식수를 병합 비율로 나눈 값")
        .line()
        .line("##### 예제 코드")
        .line()
        .line(">>> import lumora as lm")
        .line(">>> df_result, df_position = lm.backtest_update_stock_daily(")
        .more("\"111870\", 30, \"2023-08-16\", init_cash=100_000)")
        .line(">>> df_position, merge_remainder = lm.handle_stock_merge(15, df_position)")
        .line(">>> df_result, df_position = lm.backtest_update_stock_daily(")
        .more("\"111870\", 0, \"2023-08-17\", df_result=df_result, df_position=df_position)")
        .done();
}

// Both functions share one parameter list: ratio is checked as an int, and df_position is passed
// through without a check.
std::vector<lm::Param> params() {
    return {{"ratio", "int", Check::Int}, {"df_position", "pd.DataFrame"}};
}

}  // namespace

// pd and EMPTY_DF_POSITION must be in the module namespace because handle_stock_merge reads both
// through a.global.
PYBIND11_MODULE(ventrik, m) {
    lm::import_as(m, "pd", "pandas");
    lm::import_star(m, "lumora.analysis.stock.backtest.const");
    lm::make_function(m, {.name = "handle_stock_split", .params = params(), .returns = "pd.DataFrame",
                          .doc = split_doc(), .body = handle_stock_split});
    lm::make_function(m, {.name = "handle_stock_merge", .params = params(),
                          .returns = "tuple[pd.DataFrame, float]", .doc = merge_doc(), .body = handle_stock_merge});
}
