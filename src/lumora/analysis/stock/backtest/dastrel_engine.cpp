/*
 * Books a daily single-stock backtest in native code. Checked 64-bit helpers turn every overflow
 * into Python's OverflowError. Book carries two kinds of state as plain values: the last result
 * row's cash, total value, profit and high-water mark, and the open buy parcels. The constructor
 * reads both input tables once, and each day() call books the next trading day from that carried
 * state and then replaces it. After the last day(), result_table() and position_table() turn the
 * rows and parcels back into pandas tables, and restore() casts each one to the dtypes of the
 * table it came from.
 */
#include "dastrel_engine.hpp"

#include <pybind11/numpy.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace lm::dastrel {

using namespace pybind11::literals;
using i64 = std::int64_t;

namespace {

// Each checked helper below calls this instead of letting the value wrap, so an out-of-range
// amount surfaces in Python as OverflowError.
[[noreturn]] void out_of_range() { raise(PyExc_OverflowError, "backtest amount out of the 64-bit integer range"); }

i64 add(i64 x, i64 y) {
    i64 r;
    // The builtin reports whether the exact sum fits in 64 bits; the wrapped value it leaves in r
    // is thrown away on overflow.
    if (__builtin_add_overflow(x, y, &r)) out_of_range();
    return r;
}
i64 sub(i64 x, i64 y) {
    i64 r;
    if (__builtin_sub_overflow(x, y, &r)) out_of_range();
    return r;
}
i64 mul(i64 x, i64 y) {
    i64 r;
    if (__builtin_mul_overflow(x, y, &r)) out_of_range();
    return r;
}
// Negating as 0 - x routes the one unrepresentable case, the most negative value, through the
// overflow check instead of undefined behaviour.
i64 neg(i64 x) { return sub(0, x); }
i64 absval(i64 x) { return x < 0 ? neg(x) : x; }

// int() of a float, with the interpreter's errors for NaN and infinities.
i64 trunc_int(double x) {
    if (std::isnan(x)) raise(PyExc_ValueError, "cannot convert float NaN to integer");
    if (std::isinf(x)) raise(PyExc_OverflowError, "cannot convert float infinity to integer");
    double t = std::trunc(x);
    // Only values a cast to i64 can hold pass: -2^63 itself converts, while 2^63 and beyond raise
    // OverflowError.
    if (t >= 9223372036854775808.0 || t < -9223372036854775808.0) out_of_range();
    return static_cast<i64>(t);
}

// int(math.ceil(amount * percent * 0.01)), the product formed left to right.
i64 ceil_cost(i64 amount, double percent) {
    // Multiplying amount by percent first and by 0.01 second keeps the same rounding as the Python
    // expression. For example, amount 10000 at percent 0.015 gives 150, then 1.5, which ceils to
    // 2.
    double x = static_cast<double>(amount) * percent;
    x = x * 0.01;
    if (std::isnan(x)) raise(PyExc_ValueError, "cannot convert float NaN to integer");
    if (std::isinf(x)) raise(PyExc_OverflowError, "cannot convert float infinity to integer");
    return trunc_int(std::ceil(x));
}

// Python's format "6,": right-aligned in six characters, thousands separated by commas.
std::string f6(i64 v) {
    // The magnitude is taken in unsigned arithmetic so the most negative value formats without
    // overflow.
    unsigned long long u = v < 0 ? 0ULL - static_cast<unsigned long long>(v) : static_cast<unsigned long long>(v);
    std::string digits = std::to_string(u);
    std::string out;
    int n = static_cast<int>(digits.size());
    // A comma goes after every digit that has a nonzero multiple of three digits still to its
    // right. For 1234567 this gives "1,234,567".
    for (int i = 0; i < n; ++i) {
        out += digits[i];
        int left = n - 1 - i;
        if (left > 0 && left % 3 == 0) out += ',';
    }
    if (v < 0) out.insert(out.begin(), '-');
    // Values shorter than six characters are padded on the left, so 42 becomes "    42". Longer
    // ones such as "-1,234,567" are left whole.
    if (out.size() < 6) out.insert(0, 6 - out.size(), ' ');
    return out;
}

py::object column_list(py::handle df, const char* name) { return df[py::str(name)].attr("tolist")(); }

// Copies the vector into a freshly allocated one-dimensional numpy int64 array of the same length.
py::array_t<i64> i64_array(const std::vector<i64>& v) {
    py::array_t<i64> out(static_cast<py::ssize_t>(v.size()));
    std::copy(v.begin(), v.end(), out.mutable_data());
    return out;
}

// Fills a new int64 array with one field of every row, taken through f, in row order.
template <class F>
py::array_t<i64> i64_column(const std::vector<Row>& rows, F f) {
    py::array_t<i64> out(static_cast<py::ssize_t>(rows.size()));
    i64* p = out.mutable_data();
    for (const Row& r : rows) *p++ = f(r);
    return out;
}

// The table's columns hold exactly `names` (in any order).
bool same_columns(py::handle df, const py::list& names) {
    // The lengths are compared first, so a table with an extra column fails before the set lookup.
    py::list cols = df.attr("columns").attr("tolist")();
    if (py::len(cols) != py::len(names)) return false;
    py::set have(cols);
    for (py::handle n : names)
        if (!have.contains(n)) return false;
    return true;
}

// Cast back to the entry dtypes where the column has another one, SYMBOL as
// "string": what casting every day's table back to its entry dtypes gives.
py::object restore(py::object df, py::handle entry) {
    // All differing dtypes are collected first and applied in one astype call.
    py::dict have = df.attr("dtypes").attr("to_dict")();
    py::dict casts;
    for (auto item : py::dict(entry.attr("dtypes").attr("to_dict")())) {
        // SYMBOL is left out here because it is cast to "string" below whatever dtype the entry
        // table had.
        if (py::str(item.first).cast<std::string>() == "SYMBOL") continue;
        if (!have.contains(item.first) || !py::object(have[item.first]).equal(item.second))
            casts[item.first] = item.second;
    }
    // With no differing column, df is returned without an astype call.
    if (py::len(casts) > 0) df = df.attr("astype")(casts);
    if (!py::object(df["SYMBOL"].attr("dtype")).equal(py::str("string")))
        set_item(df, "SYMBOL", df["SYMBOL"].attr("astype")("string"));
    return df;
}

// The result layout's column names, in order.
const char* const kResultNames[] = {
    "DATE", "SYMBOL", "PRICE", "ORDER", "QTY", "TRADE_PRICE", "POSITION", "AVG_PRICE", "FEE", "TRADE_TAX",
    "SLIPPAGE", "CASHFLOW", "CASH", "HIST_VALUE", "STOCK_VALUE", "TOTAL_VALUE", "REAL_PROFIT", "UNREAL_PROFIT",
    "PROFIT", "HIGHWATERMARK", "DRAWDOWN",
};

}  // namespace

// PyNumber_Index accepts ints and objects with __index__ and raises TypeError for floats.
// PyLong_AsLongLong then raises OverflowError beyond 64 bits.
i64 to_i64(py::handle v) {
    PyObject* idx = PyNumber_Index(v.ptr());
    if (!idx) throw py::error_already_set();
    long long r = PyLong_AsLongLong(idx);
    // The index result is a new reference and is released before the error check.
    Py_DECREF(idx);
    // A result of -1 is also a legal value, so only a pending Python error marks failure.
    if (r == -1 && PyErr_Occurred()) throw py::error_already_set();
    return r;
}

// Negative values round toward minus infinity. An ns of -1 gives day -1, and an ns of exactly
// minus one day also gives -1.
i64 days_of(i64 ns) { return ns >= 0 ? ns / kNsPerDay : -((-ns + kNsPerDay - 1) / kNsPerDay); }

std::string day_text(i64 days) {
    // Civil date from a day count (proleptic Gregorian calendar).
    i64 z = days + 719468;
    i64 era = (z >= 0 ? z : z - 146096) / 146097;
    i64 doe = z - era * 146097;
    i64 yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    i64 y = yoe + era * 400;
    i64 doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    i64 mp = (5 * doy + 2) / 153;
    i64 d = doy - (153 * mp + 2) / 5 + 1;
    i64 m = mp < 10 ? mp + 3 : mp - 9;
    if (m <= 2) ++y;
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04lld-%02lld-%02lld", static_cast<long long>(y), static_cast<long long>(m),
                  static_cast<long long>(d));
    return buf;
}

// Both tables are held by reference only, so result_table() and position_table() can later read
// their columns and dtypes.
Book::Book(const Args& a, py::handle df_result, py::handle df_position, py::handle symbol, i64 init_cash,
           const Terms& terms, py::handle logger)
    : a_(a),
      df_result_(py::reinterpret_borrow<py::object>(df_result)),
      df_position_(py::reinterpret_borrow<py::object>(df_position)),
      symbol_(py::reinterpret_borrow<py::object>(symbol)),
      logger_(py::reinterpret_borrow<py::object>(logger)),
      symbol_text_(py::str(symbol)),
      init_cash_(init_cash),
      terms_(terms) {
    // An empty result table leaves has_rows_ false, so the first day() starts from init_cash with
    // zero profit.
    if (py::len(df_result_) > 0) {
        has_rows_ = true;
        // The carried values come from the last row by position, whatever the index labels are.
        auto last = [&](const char* col) { return to_i64(df_result_[py::str(col)].attr("iloc")[py::int_(-1)]); };
        prev_cash_ = last("CASH");
        prev_total_value_ = last("TOTAL_VALUE");
        prev_profit_ = last("PROFIT");
        prev_highwatermark_ = last("HIGHWATERMARK");
    }
    std::size_t n = py::len(df_position_);
    if (n > 0) {
        // DATE goes through datetime64[ns] and an int64 view, so each parcel date becomes
        // nanoseconds since the epoch.
        py::list dates = a_.global("np").attr("asarray")(df_position_["DATE"], "dtype"_a = "datetime64[ns]")
                             .attr("view")("int64").attr("tolist")();
        py::list symbols = column_list(df_position_, "SYMBOL");
        py::list qty = column_list(df_position_, "QTY");
        py::list price = column_list(df_position_, "TRADE_PRICE");
        py::list hist = column_list(df_position_, "HIST_VALUE");
        py::list fee = column_list(df_position_, "FEE");
        py::list keep = column_list(df_position_, "NOT_DELETE");
        // The extra room lets later purchases be inserted without an early reallocation.
        parcels_.reserve(n + 16);
        for (std::size_t i = 0; i < n; ++i)
            parcels_.push_back({to_i64(dates[i]), symbols[i], to_i64(qty[i]), to_i64(price[i]), to_i64(hist[i]),
                                to_i64(fee[i]), truthy(keep[i])});
        // Oldest parcel first, as the sale consumes them.
        auto older = [](const Parcel& x, const Parcel& y) { return x.date < y.date; };
        // Recorded before sorting so that position_table() can re-sort even an unchanged table
        // that was not given oldest first.
        reordered_ = !std::is_sorted(parcels_.begin(), parcels_.end(), older);
        // A stable sort keeps parcels with the same date in their table order.
        std::stable_sort(parcels_.begin(), parcels_.end(), older);
    }
}

// Sums the open quantity with overflow checks; this is zero when no parcel is held.
i64 Book::prev_position() const {
    i64 s = 0;
    for (const Parcel& p : parcels_) s = add(s, p.qty);
    return s;
}

// The category is looked up by name in the module globals. The same text is logged with the day
// prepended.
void Book::report(const char* category, const char* text, const std::string& day) const {
    a_.global("warnings").attr("warn")(text, a_.global(category));
    logger_.attr("warning")("[" + day + "] <" + category + "> " + text);
}

void Book::day(i64 date_ns, const std::string& day, i64 order, i64 price, bool trade_close) {
    // Prices are taken before the order. The average is the parcels' summed hist_value divided by
    // the held quantity.
    const i64 prev_position = parcels_.empty() ? 0 : this->prev_position();
    double prev_avg_price = 0.0;
    if (!parcels_.empty()) {
        i64 hist = 0;
        for (const Parcel& p : parcels_) hist = add(hist, p.hist_value);
        prev_avg_price = static_cast<double>(hist) / static_cast<double>(prev_position);
    }
    // These fall back to init_cash, init_cash and 0 until a row has been booked or read.
    const i64 prev_cash = has_rows_ ? prev_cash_ : init_cash_;
    const i64 prev_total_value = has_rows_ ? prev_total_value_ : init_cash_;
    const i64 prev_profit = has_rows_ ? prev_profit_ : 0;

    i64 qty = order;
    // A closing trade sells the whole position, ignoring the order quantity.
    if (trade_close) {
        logger_.attr("info")("정리 매매: 주문수량 무시하고 잔고 매도");
        qty = neg(prev_position);
    }
    i64 position = add(prev_position, qty);
    // A sale larger than the holding is refused: a warning is reported and the day is still booked
    // as a day without a trade.
    if (position < 0) {
        report("LumoraNotAllowShort", "공매도 금지 오류: 매도 수량이 현재 보유수량보다 큼", day);
        qty = 0;
        position = prev_position;
    }

    i64 trade_price = 0, fee = 0, trade_tax = 0, cashflow = 0, cash = 0;
    // This is a lambda because the same costs are computed again with qty zero when a purchase is
    // refused. A buy pays price plus slippage_tick ticks of ticksize(price), and a sell gets price
    // minus ticks of ticksize(price, up=False).
    auto calculate_cash = [&] {
        if (qty > 0)
            trade_price = add(price, mul(terms_.slippage_tick, to_i64(a_.global("ticksize")(price))));
        else if (qty < 0)
            trade_price = sub(price, mul(terms_.slippage_tick, to_i64(a_.global("ticksize")(price, "up"_a = false))));
        else
            trade_price = 0;
        // On a day without a trade the amount, both fees and the tax are zero, so cash stays at
        // prev_cash.
        i64 trade_amount = mul(qty, trade_price);
        i64 gross = absval(trade_amount);
        i64 broker_fee = ceil_cost(gross, terms_.broker_fee_percent);
        i64 exchange_fee = ceil_cost(gross, terms_.exchange_fee_percent);
        fee = add(broker_fee, exchange_fee);
        // Trade tax applies only to sales.
        trade_tax = qty < 0 ? ceil_cost(gross, terms_.trade_tax_percent) : 0;
        // Cashflow is the signed trade amount reversed, net of fee and tax. For example, buying 10
        // at 10020 with a fee of 30 gives -100230.
        cashflow = sub(sub(neg(trade_amount), fee), trade_tax);
        cash = add(prev_cash, cashflow);
    };
    calculate_cash();

    // Only a purchase is refused for lack of cash: sales and days without a
    // trade go through whatever cash is carried.
    if (qty > 0 && cash < 0 && !terms_.allow_loan) {
        report("LumoraNotAllowLoan", "융자 금지 오류: 매매가능 현금 미보유", day);
        qty = 0;
        position = prev_position;
        calculate_cash();
    }

    double avg_price;
    i64 real_profit, slippage;
    // With no trade, the average price carries over and realised profit and slippage are zero.
    if (qty == 0) {
        avg_price = prev_avg_price;
        real_profit = 0;
        slippage = 0;
    } else if (qty > 0) {
        Parcel parcel{date_ns, symbol_, qty, trade_price, mul(qty, trade_price), fee, true};
        // upper_bound places the new parcel after every parcel dated on or before it, keeping
        // oldest-first order.
        auto at = std::upper_bound(parcels_.begin(), parcels_.end(), date_ns,
                                   [](i64 d, const Parcel& p) { return d < p.date; });
        parcels_.insert(at, std::move(parcel));
        parcels_changed_ = true;
        // The new average uses qty × trade_price of each parcel, not the stored hist_value.
        i64 value = 0, shares = 0;
        for (const Parcel& p : parcels_) {
            value = add(value, mul(p.qty, p.trade_price));
            shares = add(shares, p.qty);
        }
        avg_price = static_cast<double>(value) / static_cast<double>(shares);
        // A purchase realises only its own fee, as a loss.
        real_profit = neg(fee);
        slippage = absval(mul(sub(trade_price, price), qty));
    } else {
        // The sale consumes parcels oldest first. Selling 7 from [5@100, 5@110] removes the first
        // parcel (buy value 500) and leaves 3@110. That adds 2×110 and gives a buy value of 720.
        i64 qty_remain = qty;
        i64 buy_value = 0;
        parcels_changed_ = true;
        for (Parcel& p : parcels_) {
            i64 left = add(p.qty, qty_remain);
            if (left > 0) {
                i64 old_qty = p.qty;
                p.qty = left;
                p.hist_value = mul(left, p.trade_price);
                double new_ratio = static_cast<double>(left) / static_cast<double>(old_qty);
                // The remaining fee shrinks in proportion to the quantity left and is truncated
                // toward zero. A fee of 15 on 5 shares becomes 9 when 3 are left.
                p.fee = trunc_int(new_ratio * static_cast<double>(p.fee));
                buy_value = add(buy_value, mul(absval(qty_remain), p.trade_price));
                break;
            }
            // A parcel that is fully consumed is marked here and erased after the loop.
            p.not_delete = false;
            if (left == 0) {
                buy_value = add(buy_value, mul(absval(qty_remain), p.trade_price));
                break;
            }
            qty_remain = left;
            // p.qty is still the parcel's whole quantity here, because only a partly sold parcel
            // is updated.
            buy_value = add(buy_value, mul(p.qty, p.trade_price));
        }
        // Only parcels marked during this sale are dropped; any parcel still held keeps not_delete
        // true.
        std::erase_if(parcels_, [](const Parcel& p) { return !p.not_delete; });
        if (parcels_.empty()) {
            avg_price = 0.0;
        } else {
            i64 value = 0, shares = 0;
            for (const Parcel& p : parcels_) {
                value = add(value, mul(p.qty, p.trade_price));
                shares = add(shares, p.qty);
            }
            avg_price = static_cast<double>(value) / static_cast<double>(shares);
        }
        // Realised profit is the net cashflow of the sale minus the purchase value of the shares
        // it consumed.
        real_profit = sub(cashflow, buy_value);
        slippage = absval(mul(sub(price, trade_price), qty));
    }

    // Book value is the position times the average price, truncated toward zero.
    const i64 hist_value = trunc_int(static_cast<double>(position) * avg_price);
    const i64 stock_value = mul(position, price);
    const i64 unreal_profit = sub(stock_value, hist_value);
    const i64 total_value = add(cash, stock_value);
    const i64 value_change = sub(total_value, prev_total_value);
    i64 highwatermark;
    // The high-water mark only rises. On the very first row with nothing carried, it is init_cash
    // whatever the total value is.
    if (has_rows_)
        highwatermark = prev_highwatermark_ > total_value ? prev_highwatermark_ : total_value;
    else
        highwatermark = init_cash_;
    const i64 drawdown = sub(highwatermark, total_value);
    // Profit accumulates day by day from the change in total value.
    const i64 profit = add(prev_profit, value_change);

    rows_.push_back({date_ns, price, order, qty, trade_price, position, avg_price, fee, trade_tax, slippage,
                     cashflow, cash, hist_value, stock_value, total_value, real_profit, unreal_profit, profit,
                     highwatermark, drawdown});
    // These carried values are what the next day() call starts from.
    has_rows_ = true;
    prev_cash_ = cash;
    prev_total_value_ = total_value;
    prev_profit_ = profit;
    prev_highwatermark_ = highwatermark;

    // Each quantity is padded to six characters by f6, so the log lines stay aligned.
    logger_.attr("info")("[" + day + "] 종목: " + symbol_text_ + ", 주문전 보유수량: " + f6(prev_position) +
                         " 주문수량: " + f6(order) + ", 매매수량: " + f6(qty) + ", 주문후 보유수량: " + f6(position));
}

namespace {

// The integer columns of a result row, by name.
struct IntColumn {
    // Pairs a result column name with the Row member that holds it.
    const char* name;
    i64 Row::*field;
};
// This covers the 18 int64 columns; DATE, SYMBOL and AVG_PRICE are built separately in
// booked_columns().
const IntColumn kIntColumns[] = {
    {"PRICE", &Row::price},           {"ORDER", &Row::order},
    {"QTY", &Row::qty},               {"TRADE_PRICE", &Row::trade_price},
    {"POSITION", &Row::position},     {"FEE", &Row::fee},
    {"TRADE_TAX", &Row::trade_tax},   {"SLIPPAGE", &Row::slippage},
    {"CASHFLOW", &Row::cashflow},     {"CASH", &Row::cash},
    {"HIST_VALUE", &Row::hist_value}, {"STOCK_VALUE", &Row::stock_value},
    {"TOTAL_VALUE", &Row::total_value}, {"REAL_PROFIT", &Row::real_profit},
    {"UNREAL_PROFIT", &Row::unreal_profit}, {"PROFIT", &Row::profit},
    {"HIGHWATERMARK", &Row::highwatermark}, {"DRAWDOWN", &Row::drawdown},
};

}  // namespace

// The booked rows as one array per column, in layout order.
py::dict Book::booked_columns() const {
    // Walks kResultNames so the dict keys, and hence the new frame's columns, come out in layout
    // order.
    const std::size_t n = rows_.size();
    py::dict cols;
    for (const char* name : kResultNames) {
        std::string_view key = name;
        if (key == "DATE") {
            // Dates are stored as int64 nanoseconds and handed to pandas through a datetime64[ns]
            // view.
            cols[name] = i64_column(rows_, [](const Row& r) { return r.date; }).attr("view")("datetime64[ns]");
        } else if (key == "SYMBOL") {
            py::list symbols;
            for (std::size_t i = 0; i < n; ++i) symbols.append(symbol_);
            // The one symbol object is repeated for every booked row and held in a pandas "string"
            // array.
            cols[name] = a_.global("pd").attr("array")(symbols, "dtype"_a = "string");
        } else if (key == "AVG_PRICE") {
            py::array_t<double> avg(static_cast<py::ssize_t>(n));
            for (std::size_t i = 0; i < n; ++i) avg.mutable_data()[i] = rows_[i].avg_price;
            cols[name] = avg;
        } else {
            // Each of the remaining names is found in kIntColumns through its member pointer.
            for (const IntColumn& c : kIntColumns)
                if (key == c.name) cols[name] = i64_column(rows_, [&](const Row& r) { return r.*c.field; });
        }
    }
    return cols;
}

// With no booked rows the frame from booked_columns() has columns but no rows, and the result is
// df_result cast as restore() gives.
py::object Book::result_table() const {
    py::object pd = a_.global("pd");
    py::object added = pd.attr("DataFrame")(booked_columns());
    py::object df;
    py::list order = df_result_.attr("columns").attr("tolist")();
    // An empty input table with the same column set is replaced by the new rows in its column
    // order. Otherwise concat aligns by name and renumbers the index.
    if (py::len(df_result_) == 0 && same_columns(added, order))
        df = added[order];
    else  // appended by name, in the table's own column order
        df = pd.attr("concat")(py::make_tuple(df_result_, added), "ignore_index"_a = true);
    return restore(df, df_result_);
}

// Returns the input table itself when no day changed the parcels, and otherwise rebuilds the table
// from the parcels.
py::object Book::position_table() const {
    if (!parcels_changed_) {
        // The parcels as given: a copy with SYMBOL as "string", in DATE order.
        py::object df = df_position_.attr("copy")();
        if (!py::object(df["SYMBOL"].attr("dtype")).equal(py::str("string")))
            set_item(df, "SYMBOL", df["SYMBOL"].attr("astype")("string"));
        py::object index = df.attr("index");
        // The index counts as numbered when it is a RangeIndex starting at 0 with step 1.
        bool numbered = py::str(py::type::of(index).attr("__name__")).cast<std::string>() == "RangeIndex" &&
                        py::int_(index.attr("start")).cast<long long>() == 0 &&
                        py::int_(index.attr("step")).cast<long long>() == 1;
        // The table is sorted and renumbered only when it was not oldest first or not numbered
        // from 0.
        if (reordered_ || !numbered) df = df.attr("sort_values")("DATE").attr("reset_index")("drop"_a = true);
        return df;
    }
    std::size_t n = parcels_.size();
    std::vector<i64> dates, qty, price, hist, fee;
    py::list symbols;
    // NOT_DELETE is built straight into a numpy bool array; the other columns go through vectors.
    py::array_t<bool> keep(static_cast<py::ssize_t>(n));
    for (std::size_t i = 0; i < n; ++i) {
        const Parcel& p = parcels_[i];
        dates.push_back(p.date);
        symbols.append(p.symbol);
        qty.push_back(p.qty);
        price.push_back(p.trade_price);
        hist.push_back(p.hist_value);
        fee.push_back(p.fee);
        keep.mutable_data()[i] = p.not_delete;
    }
    py::object pd = a_.global("pd");
    py::dict built;
    built["DATE"] = i64_array(dates).attr("view")("datetime64[ns]");
    built["SYMBOL"] = pd.attr("array")(symbols, "dtype"_a = "string");
    built["QTY"] = i64_array(qty);
    built["TRADE_PRICE"] = i64_array(price);
    built["HIST_VALUE"] = i64_array(hist);
    built["FEE"] = i64_array(fee);
    built["NOT_DELETE"] = keep;
    py::object df = pd.attr("DataFrame")(built);
    py::list order = df_position_.attr("columns").attr("tolist")();
    // The input's column order is taken only when both tables hold the same set of names in a
    // different order.
    if (!order.equal(df.attr("columns").attr("tolist")()) && same_columns(df, order)) df = df[order];
    // The parcels are held oldest first: the table is in DATE order as it stands.
    return restore(df, df_position_);
}

}  // namespace lm::dastrel
