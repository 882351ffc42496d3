// lumora.analysis.stock.backtest.dastrel: the daily single-stock backtest.
//
// The one-day step books one trading day; the one-date update books every
// trading day from the last booked one up to a target date; the run drives the
// update over a period from an order table or a strategy function. The chart
// and the statistics come from dastrel_report.cpp.
//
// Days are booked natively (dastrel_engine.cpp). When the module attribute
// _backtest_update_stock_daily has been rebound, the update hands every day to
// that object instead, as keyword calls, and threads the tables it returns.
#include "dastrel_engine.hpp"
#include "dastrel_report.hpp"
#include "lumora_rt/doc.hpp"

#include <memory>
#include <optional>
#include <utility>

namespace {

using lm::Check;
namespace py = lm::py;
using namespace pybind11::literals;
using lm::compare;
using lm::contains;
using lm::wrong_type;
using lm::dastrel::Book;
using lm::dastrel::Terms;
using lm::dastrel::to_i64;
using i64 = std::int64_t;

// The step object this module made; the update books natively while the
// module attribute still names it.
PyObject* own_step = nullptr;
// The update this module made, and the starting-cash function it imported.
PyObject* own_update = nullptr;
// Identity tokens for own_chain. The references are released rather than dropped, so these objects
// are never freed and no other object can take their address while the process lives.
PyObject* own_calc_init_cash = nullptr;

constexpr i64 kUnixOrdinal = 719163;  // date(1970, 1, 1).toordinal()

// x <op> y as the interpreter evaluates it (an element-wise mask for a Series).
py::object rich(py::handle x, py::handle y, int op) {
    // Unlike compare, this returns whatever the comparison yields. For a Series that is a boolean
    // mask that can index a frame or take .any(). A null result means an exception is already set,
    // and the new reference is stolen so it is owned here.
    PyObject* r = PyObject_RichCompare(x.ptr(), y.ptr(), op);
    if (!r) throw py::error_already_set();
    return py::reinterpret_steal<py::object>(r);
}

// PyFloat_AsDouble returns -1.0 on failure, but -1.0 is also a legal value, so only a pending
// error marks a failure. It also accepts ints, so a fee rate of 0 reads as 0.0.
double as_double(py::handle v) {
    double d = PyFloat_AsDouble(v.ptr());
    if (d == -1.0 && PyErr_Occurred()) throw py::error_already_set();
    return d;
}

// str() of any object. Used for the symbol and for strftime results in messages.
std::string text(py::handle v) { return py::str(v); }

// warnings.warn(message, category), then logger.warning(line).
void report(const lm::Args& a, py::handle logger, const char* category, const std::string& message,
            const std::string& line) {
    // The warning goes first. If a warnings filter turns the category into an error, the exception
    // leaves here and the log line is never written.
    a.global("warnings").attr("warn")(message, a.global(category));
    logger.attr("warning")(line);
}

// The logger given, or the named one made from (logname, logpath, loglevel).
py::object logger_of(const lm::Args& a, std::size_t logger, std::size_t logname) {
    // Assumes logname, logpath and loglevel sit at three consecutive argument positions. That
    // holds for both the update (14, 15, 16) and the run enums.
    if (!a[logger].is_none()) return py::reinterpret_borrow<py::object>(a[logger]);
    return a.global("get_logger")(a[logname], a[logname + 1], a[logname + 2]);
}

// --- _backtest_update_stock_daily -------------------------------------------

enum : std::size_t {
    // Positions of the step's arguments. They mirror the order of step_params in the module init,
    // so reordering one without the other makes every read pick the wrong argument.
    kSDate, kSSymbol, kSOrder, kSPrice, kSResult, kSPosition, kSInitCash, kSTradeClose, kSAllowLoan,
    kSBroker, kSExchange, kSTax, kSSlippage, kSLogger
};

// Books exactly one day on a Book built fresh from the given tables, then rebuilds both tables
// from it. Every call therefore reads and writes whole frames, which the update avoids when it
// books natively.
py::object step_body(const lm::Args& a) {
    Terms terms{as_double(a[kSBroker]), as_double(a[kSExchange]), as_double(a[kSTax]), to_i64(a[kSSlippage]),
                lm::truthy(a[kSAllowLoan])};
    py::handle date_dt = a[kSDate];
    // The day as YYYY-MM-DD text for the book's log lines.
    std::string day = text(date_dt.attr("strftime")("%Y-%m-%d"));
    // Timestamp.value is nanoseconds since 1970-01-01. For example, 1970-01-02 gives
    // 86_400_000_000_000.
    i64 date_ns = to_i64(a.global("pd").attr("Timestamp")(date_dt).attr("value"));
    Book book(a, a[kSResult], a[kSPosition], a[kSSymbol], to_i64(a[kSInitCash]), terms, a[kSLogger]);
    book.day(date_ns, day, to_i64(a[kSOrder]), to_i64(a[kSPrice]), lm::truthy(a[kSTradeClose]));
    return py::make_tuple(book.result_table(), book.position_table());
}

// --- backtest_update_stock_daily ------------------------------------------

enum : std::size_t {
    // Positions of the update's arguments. They follow update_params: the seven leading ones, the
    // cost parameters, use_notadj, then the logger parameters.
    kUSymbol, kUOrder, kUDate, kUResult, kUPosition, kUInitCash, kUTradeClose, kUAllowLoan, kUBroker, kUExchange,
    kUTax, kUSlippage, kUNotAdj, kULogger, kULogname, kULogpath, kULoglevel, kUReturnLogger
};

py::object with_logger(const lm::Args& a, py::object first, py::object second, py::handle logger) {
    // return_logger adds the logger as a third element. Otherwise the caller gets the two tables
    // only.
    if (lm::truthy(a[kUReturnLogger])) return py::make_tuple(first, second, logger);
    return py::make_tuple(first, second);
}

// The arguments of one update, whether it came through the module attribute or
// straight from a run that carries its book natively.
struct UpdateCall {
    // Borrowed handles, so the objects they point at must outlive the update call. The logger is
    // owned because logger_of may have just created it.
    py::handle symbol, order, date, df_result, df_position, init_cash, trade_close, allow_loan, broker, exchange,
        tax, slippage, use_notadj;
    py::object logger;
};

// A run's book carried from one update to the next while the update, the step
// and the starting-cash function are still this module's own: the tables are
// then built once, when the run ends, instead of at every update.
struct Carry {
    // Null until the first natively booked day. It is reset when an unlisted symbol hands the
    // tables back, so the run stops carrying.
    std::unique_ptr<Book> book;
};

// The update's steps. With `carry`, the result and position tables are the
// carried book (made from the given tables on the first booked day) and
// nothing is returned unless the update must hand tables back (an unlisted
// symbol); otherwise returns (df_result, df_position).
std::optional<std::pair<py::object, py::object>> update(const lm::Args& a, const UpdateCall& c, Carry* carry) {
    py::handle symbol = c.symbol;
    const std::string symbol_text = text(symbol);
    const py::object& logger = c.logger;
    // The target date, as a value compared below with dt.date objects and formatted with strftime.
    py::object date_dt = a.global("_date2dt")(c.date);

    py::object df_result = py::reinterpret_borrow<py::object>(c.df_result);
    py::object init_cash = py::reinterpret_borrow<py::object>(c.init_cash);
    // Only a carried book that has already booked a day can supply the last date. A fresh Carry
    // behaves like an empty result table.
    const bool carried_rows = carry && carry->book && carry->book->booked() > 0;
    // A carried book keeps the cash it started from (the starting-cash
    // function, this module's own, would read just that from its rows).
    if (!carry && df_result.is_none()) {
        // A missing result table starts from a copy, so the shared EMPTY_DF_RESULT is never
        // mutated by later bookings.
        df_result = a.global("EMPTY_DF_RESULT").attr("copy")();
    } else if (!carry && py::len(df_result) > 0) {
        // With prior rows, the init_cash argument is ignored and recomputed from those rows. The
        // exact-int test rejects bool and numpy integers. None passes here and is left to the
        // native branch below.
        init_cash = a.global("calc_init_cash_from_df_result")(df_result);
        if (!init_cash.is_none() && !PyLong_CheckExact(init_cash.ptr())) {
            PyErr_Format(PyExc_TypeError, "Expected %s, got %.200s", "int", Py_TYPE(init_cash.ptr())->tp_name);
            throw py::error_already_set();
        }
    }

    // Stays None when nothing has been booked yet. The window then covers the target date alone.
    py::object dt_last_result = py::none();
    py::object date_cls = a.global("dt").attr("date");
    if (carried_rows) {
        // days_of gives days since 1970-01-01, and adding the ordinal of that date yields a
        // proleptic ordinal. For example, 19358 days becomes 738521, which is 2023-01-01.
        dt_last_result =
            date_cls.attr("fromordinal")(lm::dastrel::days_of(carry->book->last_booked_date()) + kUnixOrdinal);
    } else if (!carry && py::len(df_result) > 0) {
        dt_last_result = df_result["DATE"].attr("max")().attr("date")();
    }
    // The target must be strictly later than the last booked day. An equal date is rejected too,
    // so no day is booked twice.
    if (!dt_last_result.is_none() && compare(dt_last_result, date_dt, Py_GE))
        lm::raise(PyExc_ValueError, "date 값이 과거임");
    // Used only to prefix warning log lines. Every such line carries the target day, even one
    // raised for an earlier catch-up row.
    const std::string target_day = text(date_dt.attr("strftime")("%Y-%m-%d"));

    py::object stock_symbols = a.global("_get_stock_symbols")();
    // The symbol check comes after the date check, so a past date raises even for an unknown
    // symbol. Here nothing is booked and copies of the tables come back unchanged.
    if (!contains(stock_symbols, symbol)) {
        std::string message = "존재하지 않는 주식 종목 단축코드: " + symbol_text;
        report(a, logger, "LumoraInvalidSymbol", message, "[" + target_day + "] <LumoraInvalidSymbol> " + message);
        py::object copy = a.global("copy");
        // A carried book is turned back into tables and dropped, so the caller sees a returned
        // pair and stops carrying.
        if (carry && carry->book) {
            auto tables = std::make_pair(copy(carry->book->result_table()), copy(carry->book->position_table()));
            carry->book.reset();
            return tables;
        }
        // A None position table stays None here. It is not replaced by an empty one.
        py::object position = c.df_position.is_none() ? py::none() : copy(c.df_position);
        return std::make_pair(copy(df_result), position);
    }

    py::object df_position = py::reinterpret_borrow<py::object>(c.df_position);
    // A missing position table starts from a copy of the shared empty one.
    if (df_position.is_none()) df_position = a.global("EMPTY_DF_POSITION").attr("copy")();

    py::object daily_stock = a.global("daily_stock");
    // The price request may include the last booked day itself. The window filter below drops it
    // again, so only later rows are booked.
    py::object df_close = dt_last_result.is_none() ? daily_stock(symbol, date_dt, date_dt)
                                                   : daily_stock(symbol, dt_last_result, date_dt);

    // The window: the rows after the last booked day, in row order.
    py::list dates = a.global("np").attr("asarray")(df_close["DATE"], "dtype"_a = "datetime64[ns]")
                         .attr("view")("int64").attr("tolist")();
    // use_notadj books at the raw close (CLOSE_NOTADJ) instead of CLOSE.
    py::list closes = df_close[lm::truthy(c.use_notadj) ? "CLOSE_NOTADJ" : "CLOSE"].attr("tolist")();
    // The change-type codes that the limit checks below compare against 1, 6, 4 and 8.
    py::list chg_types = df_close["CHG_TYPE"].attr("tolist")();
    const bool has_last = !dt_last_result.is_none();
    // For example, a last booked day of 2023-01-02 has ordinal 738522, so last_days is 19359. Only
    // rows whose day count exceeds 19359 are booked.
    const i64 last_days = has_last ? to_i64(dt_last_result.attr("toordinal")()) - kUnixOrdinal : 0;
    std::vector<std::size_t> window;
    // Rows 2023-01-02, 01-03 and 01-04, with 01-02 already booked, give window {1, 2}. Every
    // trading day between the last booked day and the target is caught up, in row order.
    for (std::size_t i = 0; i < py::len(dates); ++i)
        if (!has_last || lm::dastrel::days_of(to_i64(dates[i])) > last_days) window.push_back(i);
    // No trading day after the last booked one up to the target. For example, a target that is a
    // holiday directly after the last booked day.
    if (window.empty()) lm::raise(PyExc_ValueError, "해당 날짜의 주식 가격이 존재하지 않음");

    const std::size_t n = window.size();
    const bool trade_close = lm::truthy(c.trade_close);
    // Python ints made once per update, so the comparisons against row values and the order go
    // through the interpreter's own rules.
    py::int_ one(1), four(4), six(6), eight(8), zero(0);

    py::object step = a.global("_backtest_update_stock_daily");
    // Native booking happens when carrying or while the module attribute still names this module's
    // step. After a rebind, every day is a keyword call to the new object.
    const bool native = carry || step.ptr() == own_step;
    std::unique_ptr<Book> own_book;
    // With a carry, the book lives in it and survives to the next update. Otherwise it is a local
    // dropped when the update returns.
    std::unique_ptr<Book>& book = carry ? carry->book : own_book;
    py::object df_result_updated, df_position_updated;
    if (!native) {
        // The rebound step gets copies, so it never writes into the caller's frames.
        df_result_updated = df_result.attr("copy")();
        df_position_updated = df_position.attr("copy")();
    }
    bool order_placed = false;

    for (std::size_t k = 0; k < n; ++k) {
        const std::size_t i = window[k];
        const i64 date_ns = to_i64(dates[i]);
        const i64 days = lm::dastrel::days_of(date_ns);
        // The row's date as a dt.date, both for comparing with the target and for the rebound
        // step's date_dt.
        py::object date_i_dt = date_cls.attr("fromordinal")(days + kUnixOrdinal);
        // int() of the close. A float close is truncated toward zero (61500.0 becomes 61500), and
        // numpy numbers convert through their int protocol. The new reference is stolen, and null
        // means an error is set.
        py::object price_i = py::reinterpret_steal<py::object>(PyNumber_Long(py::object(closes[i]).ptr()));
        if (!price_i) throw py::error_already_set();
        py::object order_i = zero;
        // Only the window row equal to the target date gets the order. Catch-up rows before it
        // book with order 0.
        if (compare(date_i_dt, date_dt, Py_EQ)) {
            order_i = py::reinterpret_borrow<py::object>(c.order);
            order_placed = true;
        }
        py::object chg = chg_types[i];
        // A buy on a row coded 1 or 6, or a sell on a row coded 4 or 8 (below), is reported and
        // booked as 0. A zero order is never reported.
        if ((compare(chg, one, Py_EQ) || compare(chg, six, Py_EQ)) && compare(order_i, zero, Py_GT)) {
            std::string message = "상한가 주식 종목 단축코드: " + symbol_text;
            report(a, logger, "LumoraUpperLimit", message, "[" + target_day + "] <LumoraUpperLimit> " + message);
            order_i = zero;
        }
        if ((compare(chg, four, Py_EQ) || compare(chg, eight, Py_EQ)) && compare(order_i, zero, Py_LT)) {
            std::string message = "하한가 주식 종목 단축코드: " + symbol_text;
            report(a, logger, "LumoraLowerLimit", message, "[" + target_day + "] <LumoraLowerLimit> " + message);
            order_i = zero;
        }
        // The closing trade applies only to the last row of the window. For example, with three
        // rows and trade_close, only k == 2 closes.
        const bool trade_close_i = trade_close && k == n - 1;

        if (native) {
            // The native book needs an exact int init_cash, checked on every native day. This also
            // catches None coming from the starting-cash function.
            if (!PyLong_CheckExact(init_cash.ptr())) wrong_type("init_cash", "int", init_cash);
            // The book is built lazily from the given tables on the first native day. Later days,
            // and with a carry later updates, reuse it, so the tables are read only once.
            if (!book) {
                Terms terms{as_double(c.broker), as_double(c.exchange), as_double(c.tax), to_i64(c.slippage),
                            lm::truthy(c.allow_loan)};
                book = std::make_unique<Book>(a, df_result, df_position, symbol, to_i64(init_cash), terms, logger);
            }
            // The row's day is passed both as nanoseconds and as text, together with the possibly
            // zeroed order and the truncated close.
            book->day(date_ns, lm::dastrel::day_text(days), to_i64(order_i), to_i64(price_i), trade_close_i);
        } else {
            // These keyword names are those of step_params, so a replacement step must accept all
            // of them. init_cash is passed unchanged every day, and each day's tables come from
            // the previous call.
            py::dict kw = lm::kwargs({
                {"symbol", symbol}, {"order", order_i}, {"date_dt", date_i_dt}, {"price", price_i},
                {"df_result", df_result_updated}, {"df_position", df_position_updated}, {"init_cash", init_cash},
                {"trade_close", py::bool_(trade_close_i)}, {"allow_loan", c.allow_loan},
                {"broker_fee_percent", c.broker}, {"exchange_fee_percent", c.exchange},
                {"trade_tax_percent", c.tax}, {"slippage_tick", c.slippage}, {"logger", logger},
            });
            // The replacement must return exactly two items. They become the input tables for the
            // next day.
            auto pair = lm::unpack(step(**kw), 2);
            df_result_updated = pair[0];
            df_position_updated = pair[1];
        }
    }

    // An order for a day without trading is reported, never dropped silently.
    if (!order_placed && compare(c.order, zero, Py_NE)) {
        // The test uses the caller's order, not the per-row one. A target date outside the window,
        // such as a Saturday between trading days, triggers it, but an order zeroed by a limit
        // check does not.
        std::string message = "거래일이 아닌 날짜의 주문 취소 주식 종목 단축코드: " + symbol_text;
        a.global("warnings").attr("warn")(message, a.global("UserWarning"));
        logger.attr("warning")("[" + target_day + "] <UserWarning> " + message);
    }
    // A carried update returns nothing. The book stays in the carry, and the run builds the tables
    // when it ends.
    if (carry) return std::nullopt;
    if (native) {
        // An uncarried native update builds both tables once, after all window days are booked.
        df_result_updated = book->result_table();
        df_position_updated = book->position_table();
    }
    return std::make_pair(df_result_updated, df_position_updated);
}

// Without a carry, update returns a pair on every path, so the dereference below always has a
// value.
py::object update_body(const lm::Args& a) {
    UpdateCall c{a[kUSymbol], a[kUOrder], a[kUDate], a[kUResult], a[kUPosition], a[kUInitCash], a[kUTradeClose],
                 a[kUAllowLoan], a[kUBroker], a[kUExchange], a[kUTax], a[kUSlippage], a[kUNotAdj],
                 logger_of(a, kULogger, kULogname)};
    // Tables come back as the first two elements, followed by the logger when return_logger is
    // set.
    auto tables = *update(a, c, nullptr);
    return with_logger(a, tables.first, tables.second, c.logger);
}

// --- backtest_stock_daily -------------------------------------------------

enum : std::size_t {
    // Positions of the run's arguments. They follow run_params, where return_position comes before
    // use_notadj.
    kRSymbol, kROrder, kRStart, kREnd, kRInitCash, kRCloseOnEnd, kRAllowLoan, kRBroker, kRExchange, kRTax,
    kRSlippage, kRReturnPosition, kRNotAdj, kRLogger, kRLogname, kRLogpath, kRLoglevel, kRReturnLogger
};

// For example, return_position alone gives (df_result, df_position), both flags give a triple, and
// neither gives df_result by itself.
py::object results(const lm::Args& a, py::object df_result, py::object df_position, py::handle logger) {
    bool with_position = lm::truthy(a[kRReturnPosition]);
    bool with_logger = lm::truthy(a[kRReturnLogger]);
    if (with_position && with_logger) return py::make_tuple(df_result, df_position, logger);
    if (with_position) return py::make_tuple(df_result, df_position);
    if (with_logger) return py::make_tuple(df_result, logger);
    return df_result;
}

// One call of the public update through the module attribute; returns (df_result, df_position).
std::vector<py::object> run_update(const lm::Args& a, py::handle logger, py::handle order, py::handle date,
                                   py::handle df_result, py::handle df_position, bool trade_close) {
    // Goes through the public update as the module currently binds it, so a rebound update is
    // called with these keywords.
    py::dict kw = lm::kwargs({
        {"symbol", a[kRSymbol]}, {"order", order}, {"date", date}, {"df_result", df_result},
        {"df_position", df_position}, {"init_cash", a[kRInitCash]}, {"trade_close", py::bool_(trade_close)},
        {"allow_loan", a[kRAllowLoan]}, {"broker_fee_percent", a[kRBroker]}, {"exchange_fee_percent", a[kRExchange]},
        {"trade_tax_percent", a[kRTax]}, {"slippage_tick", a[kRSlippage]}, {"use_notadj", a[kRNotAdj]},
        {"logger", logger},
    });
    return lm::unpack(a.global("backtest_update_stock_daily")(**kw), 2);
}

// The update, the step and the starting-cash function are the ones this
// module made, so a run may carry its book natively from update to update.
bool own_chain(const lm::Args& a) {
    // Carrying is allowed only while all three attributes are the objects this module captured at
    // load. Rebinding any one of them falls back to attribute calls.
    return a.global("backtest_update_stock_daily").ptr() == own_update &&
           a.global("_backtest_update_stock_daily").ptr() == own_step &&
           a.global("calc_init_cash_from_df_result").ptr() == own_calc_init_cash;
}

// A datetime column gives its min or max as YYYYMMDD text. A string column gives its min or max
// string, compared as text. Any other column type raises ValueError with the message.
py::object default_date(const lm::Args& a, py::handle column, const char* reducer, const char* message) {
    if (lm::truthy(a.global("is_datetime64_ns_dtype")(column)))
        return column.attr(reducer)().attr("strftime")("%Y%m%d");
    if (lm::truthy(a.global("is_string_dtype")(column))) return column.attr(reducer)();
    lm::raise(PyExc_ValueError, message);
}

py::object order_table_run(const lm::Args& a, py::handle logger, py::object df_result, py::object df_position) {
    py::object pd = a.global("pd");
    // Works on a copy, so converting DATE and filtering rows never change the caller's frame.
    py::object df_order = a[kROrder].attr("copy")();
    py::object columns = df_order.attr("columns");
    if (!contains(columns, py::str("DATE"))) lm::raise(PyExc_ValueError, "날짜 열 'DATE' 없음");
    if (!contains(columns, py::str("ORDER"))) lm::raise(PyExc_ValueError, "수문수량 열 'ORDER' 없음");
    // ORDER must already be an integer dtype. A float column, for example one holding NaN, is
    // rejected rather than cast.
    if (!lm::truthy(a.global("is_integer_dtype")(df_order["ORDER"])))
        lm::raise(PyExc_ValueError, "주문수량 열 형식이 정수가 아님");
    if (!lm::truthy(a.global("is_datetime64_ns_dtype")(df_order["DATE"]))) {
        py::object converted;
        try {
            converted = pd.attr("to_datetime")(df_order["DATE"]);
        } catch (py::error_already_set& e) {
            // Any Exception from to_datetime becomes a ValueError with a fixed message. Exceptions
            // outside Exception, such as KeyboardInterrupt, propagate.
            if (!e.matches(PyExc_Exception)) throw;
            lm::raise(PyExc_ValueError, "날짜 열 형식이 datetime64[ns] 또는 to_datetime 함수로 변환가능한 문자열이 아님");
        }
        lm::set_item(df_order, "DATE", converted);
    }
    // Duplicates are checked after conversion, so the same day written two different ways counts
    // as a duplicate.
    if (lm::truthy(df_order["DATE"].attr("duplicated")().attr("any")()))
        lm::raise(PyExc_ValueError, "중복된 날짜가 존재");
    py::object weekday = df_order["DATE"].attr("dt").attr("dayofweek");
    // pandas dayofweek counts Monday as 0, so 5 and above are Saturday and Sunday.
    if (lm::truthy(rich(weekday, py::int_(5), Py_GE).attr("any")())) lm::raise(PyExc_ValueError, "주말인 날짜가 존재");

    py::object start_date = py::reinterpret_borrow<py::object>(a[kRStart]);
    if (start_date.is_none())
        start_date = default_date(a, df_order["DATE"], "min",
                                  "start_date가 None이면 DATE열은 문자열 또는 datetime64[ns]형이어야 함");
    py::object end_date = py::reinterpret_borrow<py::object>(a[kREnd]);
    if (end_date.is_none())
        end_date = default_date(a, df_order["DATE"], "max",
                                "end_date가 None이면 DATE열은 문자열 또는 datetime64[ns]형이어야 함");

    // The first and last price rows bound the period. An empty price frame makes iloc raise
    // IndexError here.
    py::object df_close = a.global("daily_stock")(a[kRSymbol], start_date, end_date)[lm::str_list({"DATE", "SYMBOL", "CLOSE"})];
    py::object start_date_ts = df_close["DATE"].attr("iloc")[py::int_(0)];
    py::object end_date_ts = df_close["DATE"].attr("iloc")[py::int_(-1)];

    // Orders outside the trading period are dropped without notice. Orders inside it must fall on
    // trading days, or the set difference below raises.
    df_order = df_order[rich(df_order["DATE"], start_date_ts, Py_GE)];
    df_order = df_order[rich(df_order["DATE"], end_date_ts, Py_LE)];
    py::set order_days(df_order["DATE"]);
    py::set close_days(df_close["DATE"]);
    if (py::len(order_days - close_days) > 0)
        lm::raise(PyExc_Exception, "주문 데이터프레임에 주문 불가능 날자 포함");

    // A left merge keeps every trading day. Days without an order get NaN, which becomes 0 as
    // int64 next.
    py::object df = pd.attr("merge")(df_close, df_order, "on"_a = "DATE", "how"_a = "left");
    lm::set_item(df, "ORDER", df["ORDER"].attr("fillna")(0).attr("astype")(a.global("np").attr("int64")));

    // Update days: the first trading day, every day with an order, the last trading day.
    py::list days = df["DATE"].attr("tolist")();
    py::list orders = df["ORDER"].attr("tolist")();
    const std::size_t n = py::len(days);
    py::int_ zero(0);
    // While the chain is this module's own, the book is carried from update to
    // update and the tables are built once at the end; the updates make the
    // same requests, warnings and log lines as through the module attribute.
    Carry carry;
    // Decided once before the loop and rechecked each iteration, since an order or strategy side
    // effect may rebind module attributes mid-run.
    bool carried = own_chain(a);
    for (std::size_t i = 0; i < n; ++i) {
        // Updates run only on the first row, the last row and rows with a non-zero order. For
        // example, five days with an order on day 2 update on rows 0, 2 and 4. Each update's
        // catch-up window books the skipped days.
        if (i != 0 && i != n - 1 && !compare(orders[i], zero, Py_NE)) continue;
        py::object date_i_ts = days[i];
        // end_date_ts is the last price row, so close_on_end takes effect only on the final
        // update.
        bool trade_close = lm::truthy(a[kRCloseOnEnd]) && compare(date_i_ts, end_date_ts, Py_EQ);
        if (carried && !own_chain(a)) {  // rebound during the run: hand the tables over from here on
            if (carry.book) {
                // The carried book becomes tables, and the remaining updates go through run_update
                // with those tables.
                df_result = carry.book->result_table();
                df_position = carry.book->position_table();
                carry.book.reset();
            }
            carried = false;
        }
        if (carried) {
            UpdateCall c{a[kRSymbol], orders[i], date_i_ts, df_result, df_position, a[kRInitCash],
                         py::bool_(trade_close), a[kRAllowLoan], a[kRBroker], a[kRExchange], a[kRTax],
                         a[kRSlippage], a[kRNotAdj], py::reinterpret_borrow<py::object>(logger)};
            // Only an unlisted symbol makes a carried update return tables. From then on the run
            // passes tables through the attribute path.
            if (auto tables = update(a, c, &carry)) {  // the book was handed back
                df_result = tables->first;
                df_position = tables->second;
                carried = false;
            }
            continue;
        }
        auto pair = run_update(a, logger, orders[i], date_i_ts, df_result, df_position, trade_close);
        df_result = pair[0];
        df_position = pair[1];
    }
    // A book still carried after the loop is built into tables exactly once.
    if (carry.book) {
        df_result = carry.book->result_table();
        df_position = carry.book->position_table();
    }
    return results(a, df_result, df_position, logger);
}

// Required leading parameter names of an order function, paired index for index with the error
// messages below.
const char* const kParamNames[] = {"symbol", "date", "df_result", "df_position", "logger"};
const char* const kParamErrors[] = {
    "order 함수의 첫번째 인수이름이 symbol 아님", "order 함수의 두번째 인수이름이 date 아님",
    "order 함수의 세번째 인수이름이 df_result 아님", "order 함수의 네번째 인수이름이 df_position 아님",
    "order 함수의 다섯번째 인수이름이 logger 아님",
};

py::object strategy_run(const lm::Args& a, py::handle logger, py::object df_result, py::object df_position) {
    py::handle order = a[kROrder];
    py::object params = a.global("inspect").attr("signature")(order).attr("parameters");
    // Listing the signature's ordered mapping yields parameter names in declaration order. More
    // than five parameters are accepted, as long as the first five match.
    py::list params_name(params);
    if (py::len(params_name) < 5) lm::raise(PyExc_ValueError, "order 함수의 인수개수가 5 미만");
    for (std::size_t i = 0; i < 5; ++i)
        if (!compare(params_name[i], py::str(kParamNames[i]), Py_EQ)) lm::raise(PyExc_ValueError, kParamErrors[i]);
    py::handle trade_func = order;

    if (a[kRStart].is_none() || a[kREnd].is_none())
        lm::raise(PyExc_ValueError, "주문정보가 함수인 경우 반드시 날짜 입력");
    py::object start_date_dt = a.global("_date2dt")(a[kRStart]);
    py::object end_date_dt = a.global("_date2dt")(a[kREnd]);
    // The start must not be later than the end. Equal dates give a one-day run.
    if (compare(start_date_dt, end_date_dt, Py_GT)) lm::raise(PyExc_ValueError, "시작일이 종료일보다 나중");

    py::object df_price = a.global("daily_stock")(a[kRSymbol], start_date_dt, end_date_dt);
    py::object date_range = df_price.attr("DATE");
    // The end moves to the last trading day in the price data. For example, a Sunday end becomes
    // the preceding Friday, which also decides the closing trade below.
    py::object end_date_dt_new = date_range.attr("iloc")[py::int_(-1)].attr("date")();
    if (!compare(end_date_dt, end_date_dt_new, Py_EQ)) {
        logger.attr("info")("종료일 수정: " + text(end_date_dt.attr("strftime")("%Y-%m-%d")) + " -> " +
                            text(end_date_dt_new.attr("strftime")("%Y-%m-%d")));
        end_date_dt = end_date_dt_new;
    }

    // For every trading day, the strategy is called with the tables as of the previous update, and
    // its return value becomes that day's order for one update.
    for (py::handle date_i_ts : date_range) {
        py::object date_i_dt = date_i_ts.attr("date")();
        py::object order_i = trade_func(a[kRSymbol], date_i_dt, df_result, df_position, logger);
        bool trade_close = lm::truthy(a[kRCloseOnEnd]) && compare(date_i_dt, end_date_dt, Py_EQ);
        auto pair = run_update(a, logger, order_i, date_i_ts, df_result, df_position, trade_close);
        df_result = pair[0];
        df_position = pair[1];
    }
    return results(a, df_result, df_position, logger);
}

py::object run_body(const lm::Args& a) {
    py::handle symbol = a[kRSymbol];
    py::object logger = logger_of(a, kRLogger, kRLogname);

    // An unknown symbol is reported and yields None tables in the requested result shape. It does
    // not raise.
    py::object stock_symbols = a.global("_get_stock_symbols")();
    if (!contains(stock_symbols, symbol)) {
        std::string message = "존재하지 않는 주식 종목 단축코드: " + text(symbol);
        report(a, logger, "LumoraInvalidSymbol", message, "<LumoraInvalidSymbol> " + message);
        return results(a, py::none(), py::none(), logger);
    }

    py::float_ zero(0.0);
    // init_cash is compared with int 0 and the fee rates with 0.0. slippage_tick is not
    // range-checked here.
    if (compare(a[kRInitCash], py::int_(0), Py_LT)) lm::raise(PyExc_ValueError, "초기 현금이 음수");
    if (compare(a[kRBroker], zero, Py_LT)) lm::raise(PyExc_ValueError, "증권사 수수료율이 음수");
    if (compare(a[kRExchange], zero, Py_LT)) lm::raise(PyExc_ValueError, "유관기관 수수료율이 음수");
    if (compare(a[kRTax], zero, Py_LT)) lm::raise(PyExc_ValueError, "증권양도세율이 음수");

    // Fresh copies for each run, so the shared empty tables are never mutated.
    py::object df_result = a.global("EMPTY_DF_RESULT").attr("copy")();
    py::object df_position = a.global("EMPTY_DF_POSITION").attr("copy")();

    py::handle order = a[kROrder];
    // IsInstance returns -1 with an error set when the check itself fails.
    int is_frame = PyObject_IsInstance(order.ptr(), a.global("pd").attr("DataFrame").ptr());
    if (is_frame < 0) throw py::error_already_set();
    // A DataFrame is checked before callability, so a callable DataFrame subclass still runs as an
    // order table.
    if (is_frame) return order_table_run(a, logger, df_result, df_position);
    if (PyCallable_Check(order.ptr())) return strategy_run(a, logger, df_result, df_position);
    lm::raise(PyExc_ValueError, "order 인수는 데이터프레임이나 함수이어야 함");
}

// --- declarations ---------------------------------------------------------

struct Doc : lm::DocBuilder<Doc> {
    using DocBuilder::DocBuilder;
};

// Parameter lines shared by the update and the run.
Doc& cost_lines(Doc& d) {
    // Cost parameter lines shared by both docstrings, in the same order as cost_params.
    return d.line(":param bool allow_loan: True면 현금이 음수가 되는 매수(융자) 허용. 디폴트 False")
        .line(":param float broker_fee_percent: 증권사 매매 수수료율(%). 매수와 매도에 적용.")
        .more("디폴트 BACKTEST_BROKER_FEE_PERCENT")
        .line(":param float exchange_fee_percent: 유관기관 수수료율(%). 매수와 매도에 적용.")
        .more("디폴트 BACKTEST_EXCHANGE_FEE_PERCENT")
        .line(":param float trade_tax_percent: 증권거래세율(양도세율, %). 매도에만 적용.")
        .more("디폴트 BACKTEST_TRADE_TAX_PERCENT")
        .line(":param int slippage_tick: 슬리피지 호가 단위 수. 매수는 위로, 매도는 아래로 체결가격 조정.")
        .more("디폴트 BACKTEST_SLIPPAGE_TICK");
}

Doc& logger_lines(Doc& d) {
    // The use_notadj line comes first here. That is why run_doc adds return_position before
    // calling this, matching the run's parameter order.
    return d.line(":param bool use_notadj: True면 수정주가 대신 실제 주가(CLOSE_NOTADJ) 사용. 디폴트 False")
        .line(":param Optional[logging.Logger] logger: 로거 객체. None이면 logname, logpath, loglevel로 생성")
        .line(":param Optional[str] logname: logger 객체가 None인 경우 생성할 로거의 이름. 디폴트 None (\"Lumora\")")
        .line(":param Optional[str] logpath: logger 객체가 None인 경우 로그 파일의 경로. None이면 파일 없음")
        .line(":param Optional[int] loglevel: logger 객체가 None인 경우 로그 레벨. 디폴트 None (logging.INFO)")
        .line(":param Optional[bool] return_logger: True면 결과에 로거 객체를 추가. 디폴트 False");
}

const char* update_doc() {
    Doc d("단일 주식의 일간기준 백테스트 결과를 하루 단위로 업데이트하는 함수");
    d.line(":param str symbol: 주식 종목의 단축코드")
        .line(":param int order: 주문수량. 양수는 매수, 음수는 매도, 0은 주문 없음. 디폴트 0")
        .line(":param DATE_IN date: 주문 날짜. None이면 함수를 호출한 날짜. 디폴트 None")
        .line(":param Optional[pd.DataFrame] df_result: 이전까지의 백테스트 결과 데이터프레임.")
        .more("None이면 새 백테스트 시작. 디폴트 None")
        .line(":param Optional[pd.DataFrame] df_position: 이전까지의 포지션(매수 잔고) 데이터프레임.")
        .more("None이면 보유 잔고 없음. 디폴트 None")
        .line(":param int init_cash: 초기 현금. df_result가 주어지면 무시하고 df_result로부터 계산. 디폴트 0")
        .line(":param bool trade_close: True면 주문수량과 상관없이 보유 잔고 전량 매도(정리 매매). 디폴트 False");
    cost_lines(d);
    logger_lines(d);
    d.line(":return tuple[pd.DataFrame, pd.DataFrame] | tuple[pd.DataFrame, pd.DataFrame, logging.Logger]:")
        .more("업데이트된 백테스트 결과와 포지션 데이터프레임 (return_logger가 True면 로거 추가)")
        .line()
        .line("##### 예제 코드")
        .line()
        .line(">>> import lumora as lm")
        .line(">>> df_result, df_position = lm.backtest_update_stock_daily(")
        .more("\"005930\", 1, \"20230102\", init_cash=1_000_000)")
        .line(">>> df_result, df_position = lm.backtest_update_stock_daily(")
        .more("\"005930\", -1, \"20230111\", df_result=df_result, df_position=df_position)");
    return d.done();
}

// Documentation table only. Its names and dtypes repeat the result layout of the const module, but
// nothing checks the two against each other.
const std::vector<std::vector<std::string>> kResultColumns = {
    {"DATE", "날짜", "datetime64[ns]"},        {"SYMBOL", "단축코드", "str"},
    {"PRICE", "가격(종가)", "int64"},          {"ORDER", "주문수량", "int64"},
    {"QTY", "매매수량", "int64"},              {"TRADE_PRICE", "체결가격", "int64"},
    {"POSITION", "보유수량", "int64"},         {"AVG_PRICE", "평균단가(선입선출)", "float64"},
    {"FEE", "수수료(증권사 + 유관기관)", "int64"}, {"TRADE_TAX", "증권거래세", "int64"},
    {"SLIPPAGE", "슬리피지 비용", "int64"},    {"CASHFLOW", "현금흐름(매도 양수, 매수 음수)", "int64"},
    {"CASH", "현금", "int64"},                 {"HIST_VALUE", "보유 주식의 매입가치", "int64"},
    {"STOCK_VALUE", "보유 주식의 평가가치", "int64"}, {"TOTAL_VALUE", "총자산가치(현금 + 평가가치)", "int64"},
    {"REAL_PROFIT", "실현손익", "int64"},      {"UNREAL_PROFIT", "평가손익", "int64"},
    {"PROFIT", "누적손익(실현손익 + 평가손익)", "int64"}, {"HIGHWATERMARK", "최고자산가치", "int64"},
    {"DRAWDOWN", "최고자산가치 대비 하락폭", "int64"},
};

// Documentation table for the position layout, likewise unchecked against the const module.
const std::vector<std::vector<std::string>> kPositionColumns = {
    {"DATE", "매수 날짜", "datetime64[ns]"}, {"SYMBOL", "단축코드", "str"},
    {"QTY", "보유수량", "int64"},            {"TRADE_PRICE", "체결가격", "int64"},
    {"HIST_VALUE", "매입가치", "int64"},     {"FEE", "매수 수수료", "int64"},
    {"NOT_DELETE", "내부 표시", "bool"},
};

const char* run_doc() {
    Doc d("단일 주식의 일간기준 백테스트 수행");
    d.line("- 일간 종가 기준으로만 매매")
        .line("- 하루에 한 번, 종가에 체결")
        .line("- 같은 날 매수와 매도를 함께 하지 않음")
        .line("- 실현손익은 선입선출(FIFO) 방식으로 계산")
        .line()
        .line(":param str symbol: 주식 종목의 단축코드")
        .line(":param Union[pd.DataFrame, Callable] order: 주문 정보.")
        .more("데이터프레임이면 \"DATE\" 열(날짜)과 \"ORDER\" 열(정수 주문수량: 양수 매수, 음수 매도, 0 주문 없음)을 포함.")
        .more("함수이면 symbol, date, df_result, df_position, logger의 5개 인수를 받아 그날의 주문수량을 정수로 반환.")
        .line(":param DATE_IN start_date: 백테스트 시작일. None이면 주문 데이터프레임의 첫 날짜. 디폴트 None")
        .line(":param DATE_IN end_date: 백테스트 종료일. None이면 주문 데이터프레임의 마지막 날짜. 디폴트 None")
        .more("주문 정보가 함수이면 시작일과 종료일을 반드시 입력")
        .line(":param int init_cash: 초기 현금. 디폴트 0")
        .line(":param bool close_on_end: True면 마지막 거래일에 주문과 상관없이 보유 잔고 전량 매도. 디폴트 False");
    cost_lines(d);
    d.line(":param bool return_position: True면 결과에 포지션 데이터프레임을 추가. 디폴트 False");
    logger_lines(d);
    d.line(":return Union[pd.DataFrame, tuple]: 백테스트 결과 데이터프레임.")
        .more("return_position, return_logger에 따라 포지션 데이터프레임과 로거 객체를 추가한 튜플")
        .line()
        .line("- 백테스트 결과 데이터프레임의 컬럼")
        .line()
        .table({"필드명", "의미", "타입"}, kResultColumns)
        .line()
        .line("- 포지션 데이터프레임의 컬럼 (return_position이 True인 경우)")
        .line()
        .table({"필드명", "의미", "타입"}, kPositionColumns)
        .line()
        .line("- 주문 함수의 형식")
        .line()
        .line(">>> def trade_func(symbol: str, date: dt.date, df_result: pd.DataFrame,")
        .line("...                df_position: pd.DataFrame, logger: logging.Logger) -> int:")
        .line("...     return 1")
        .line()
        .line("##### 예제 코드")
        .line()
        .line(">>> import lumora as lm")
        .line(">>> import pandas as pd")
        .line(">>> df_order = pd.DataFrame({\"DATE\": [\"20230102\", \"20230111\"], \"ORDER\": [1, -1]})")
        .line(">>> df_result = lm.backtest_stock_daily(\"005930\", df_order, init_cash=1_000_000)")
        .line()
        .line(">>> def trade_func(symbol, date, df_result, df_position, logger):")
        .line("...     return 1")
        .line(">>> df_result = lm.backtest_stock_daily(")
        .more("\"005930\", trade_func, \"20230102\", \"20230103\", init_cash=1_000_000)");
    return d.done();
}

// Defaults are the values read at import. Rebinding the backtest constants afterwards does not
// change them.
std::vector<lm::Param> cost_params(py::handle broker, py::handle exchange, py::handle tax, py::handle slippage) {
    // Borrows are turned into owned objects, so each Param holds its own reference to the default.
    auto obj = [](py::handle h) { return py::reinterpret_borrow<py::object>(h); };
    return {
        {"allow_loan", "bool", Check::Any, py::bool_(false)},
        {"broker_fee_percent", "float", Check::Float, obj(broker)},
        {"exchange_fee_percent", "float", Check::Float, obj(exchange)},
        {"trade_tax_percent", "float", Check::Float, obj(tax)},
        {"slippage_tick", "int", Check::Int, obj(slippage)},
    };
}

// Logger parameters shared by the update and the run. They must stay last and in this order,
// because logger_of indexes logname + 1 and + 2.
std::vector<lm::Param> logger_params() {
    return {
        {"logger", "Optional[logging.Logger]", Check::Any, py::none()},
        {"logname", "Optional[str]", Check::OptStr, py::none()},
        {"logpath", "Optional[str]", Check::OptStr, py::none()},
        {"loglevel", "Optional[int]", Check::OptInt, py::none()},
        {"return_logger", "Optional[bool]", Check::Any, py::bool_(false)},
    };
}

// A backtest default read from the namespace at load: NameError when missing.
py::object loaded(py::module_& m, const char* name) {
    // Reads the module namespace, which holds the names star-imported from the const module. An
    // absent name raises NameError in the interpreter's wording.
    py::dict ns = m.attr("__dict__");
    if (!ns.contains(name)) {
        PyErr_Format(PyExc_NameError, "name '%s' is not defined", name);
        throw py::error_already_set();
    }
    return ns[name];
}

py::object real_default(py::module_& m, const char* name) {
    // float() of the constant, so an int default such as 0 becomes 0.0 and matches Check::Float.
    PyObject* f = PyNumber_Float(loaded(m, name).ptr());
    if (!f) throw py::error_already_set();
    return py::reinterpret_steal<py::object>(f);
}

}  // namespace

PYBIND11_MODULE(dastrel, m) {
    m.attr("__all__") = lm::str_list({"backtest_stock_daily", "backtest_update_stock_daily",
                                      "backtest_plot_stock_daily", "backtest_stats_stock_daily"});
    // The imports bind names that the bodies read later through a.global, so they must all exist
    // before any function is called.
    lm::import_as(m, "dt", "datetime");
    lm::import_as(m, "inspect", "inspect");
    lm::import_as(m, "logging", "logging");
    lm::import_as(m, "math", "math");
    lm::import_as(m, "warnings", "warnings");
    lm::import_from(m, "collections", "OrderedDict");
    lm::import_from(m, "copy", "copy");
    for (const char* name : {"Callable", "Optional", "Union", "cast"}) lm::import_from(m, "typing", name);
    lm::import_as(m, "np", "numpy");
    lm::import_as(m, "pd", "pandas");
    lm::import_as(m, "go", "plotly.graph_objects");
    for (const char* name : {"_date2dt", "_get_stock_symbols", "_modify_fig_config"})
        lm::import_from(m, "lumora._utils", name);
    lm::import_from(m, "lumora.data.stock.daily", "daily_stock");
    for (const char* name : {"DATE_IN", "LumoraInvalidSymbol", "LumoraNotAllowLoan", "LumoraNotAllowShort",
                             "LumoraUpperLimit", "LumoraLowerLimit"})
        lm::import_from(m, "lumora.types", name);
    lm::import_from(m, "lumora.utils", "ticksize");
    for (const char* name : {"is_datetime64_ns_dtype", "is_integer_dtype", "is_string_dtype"})
        lm::import_from(m, "pandas.api.types", name);
    lm::import_from(m, "plotly.subplots", "make_subplots");
    // Must precede the default reads below, which find the BACKTEST_ constants only after this
    // star import.
    lm::import_star(m, "lumora.analysis.stock.backtest.const");
    lm::import_star(m, "lumora.analysis.stock.backtest.ventrik");
    lm::import_from(m, "lumora.analysis.stock.backtest.log", "get_logger");
    lm::import_from(m, "lumora.analysis.stock.backtest.utils", "calc_init_cash_from_df_result");
    lm::import_as(m, "urllib3", "urllib3");

    // Runs at import and silences urllib3's warnings for the whole process.
    m.attr("urllib3").attr("disable_warnings")();

    py::object broker = real_default(m, "BACKTEST_BROKER_FEE_PERCENT");
    py::object exchange = real_default(m, "BACKTEST_EXCHANGE_FEE_PERCENT");
    py::object tax = real_default(m, "BACKTEST_TRADE_TAX_PERCENT");
    py::object slippage = loaded(m, "BACKTEST_SLIPPAGE_TICK");
    // None or an int is accepted. bool passes too, since it is an int subclass.
    if (!slippage.is_none() && !PyLong_Check(slippage.ptr()))
        lm::raise(PyExc_TypeError, "BACKTEST_SLIPPAGE_TICK must be an integer");

    // The order must match the kS enum, because step_body reads arguments by those positions.
    std::vector<lm::Param> step_params = {
        {"date_dt", "dt.date"}, {"symbol", "str", Check::Str}, {"order", "int", Check::Int},
        {"price", "int", Check::Int}, {"df_result", "pd.DataFrame"}, {"df_position", "pd.DataFrame"},
        {"init_cash", "int", Check::Int}, {"trade_close", "bool"}, {"allow_loan", "bool"},
        {"broker_fee_percent", "float", Check::Float}, {"exchange_fee_percent", "float", Check::Float},
        {"trade_tax_percent", "float", Check::Float}, {"slippage_tick", "int", Check::Int},
        {"logger", "logging.Logger"},
    };
    py::object step = lm::make_function(m, {
        .name = "_backtest_update_stock_daily",
        .params = step_params,
        .returns = "tuple[pd.DataFrame, pd.DataFrame]",
        .doc = "단일 주식의 일간기준 백테스트 결과를 업데이트하는 내부 함수",
        .body = step_body,
    });
    // The released reference keeps the step alive, so own_step stays a valid identity for the
    // native-path test.
    own_step = step.release().ptr();  // kept for the life of the process

    std::vector<lm::Param> update_params = {
        {"symbol", "str", Check::Str},
        {"order", "int", Check::Int, py::int_(0)},
        {"date", "DATE_IN", Check::Any, py::none()},
        {"df_result", "Optional[pd.DataFrame]", Check::Any, py::none()},
        {"df_position", "Optional[pd.DataFrame]", Check::Any, py::none()},
        {"init_cash", "int", Check::Int, py::int_(0)},
        {"trade_close", "bool", Check::Any, py::bool_(false)},
    };
    // Appended after trade_close and followed by use_notadj and the logger parameters, matching
    // the kU enum.
    for (auto& p : cost_params(broker, exchange, tax, slippage)) update_params.push_back(p);
    update_params.push_back({"use_notadj", "bool", Check::Any, py::bool_(false)});
    for (auto& p : logger_params()) update_params.push_back(p);
    py::object update = lm::make_function(m, {
        .name = "backtest_update_stock_daily",
        .params = update_params,
        .returns = "tuple[pd.DataFrame, pd.DataFrame] | tuple[pd.DataFrame, pd.DataFrame, logging.Logger]",
        .doc = update_doc(),
        .body = update_body,
    });
    own_update = update.release().ptr();
    // The function object as imported at load. own_chain compares identities against it to decide
    // whether a run may carry its book.
    own_calc_init_cash = loaded(m, "calc_init_cash_from_df_result").release().ptr();

    std::vector<lm::Param> run_params = {
        {"symbol", "str", Check::Str},
        {"order", "Union[pd.DataFrame, Callable[[str, dt.datetime, pd.DataFrame, pd.DataFrame, logging.Logger], int]]"},
        {"start_date", "DATE_IN", Check::Any, py::none()},
        {"end_date", "DATE_IN", Check::Any, py::none()},
        {"init_cash", "int", Check::Int, py::int_(0)},
        {"close_on_end", "bool", Check::Any, py::bool_(false)},
    };
    for (auto& p : cost_params(broker, exchange, tax, slippage)) run_params.push_back(p);
    // return_position goes before use_notadj to match the kR enum positions.
    run_params.push_back({"return_position", "bool", Check::Any, py::bool_(false)});
    run_params.push_back({"use_notadj", "bool", Check::Any, py::bool_(false)});
    for (auto& p : logger_params()) run_params.push_back(p);
    lm::make_function(m, {
        .name = "backtest_stock_daily",
        .params = run_params,
        .returns = "Union[pd.DataFrame, tuple[pd.DataFrame, pd.DataFrame], tuple[pd.DataFrame, logging.Logger], "
                   "tuple[pd.DataFrame, pd.DataFrame, logging.Logger]]",
        .doc = run_doc(),
        .body = run_body,
    });

    // The chart and statistics functions are registered as built by the report module.
    lm::make_function(m, lm::dastrel::plot_def());
    lm::make_function(m, lm::dastrel::stats_def());
}
