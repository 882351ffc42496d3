// The native book of lumora.analysis.stock.backtest.dastrel: the state of a
// backtest (the last row's money, the open buy parcels) held in plain values,
// one trading day booked at a time by the one-day step's rules, and the result
// and position tables built once at the end with the dtypes of the tables the
// book was read from.
#pragma once

#include "lumora_rt/runtime.hpp"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace lm::dastrel {

// Cost and credit settings of a backtest, as the step receives them.
struct Terms {
    double broker_fee_percent = 0.0;
    double exchange_fee_percent = 0.0;
    double trade_tax_percent = 0.0;
    std::int64_t slippage_tick = 0;
    bool allow_loan = false;
};

// One buy parcel of the position table.
struct Parcel {
    std::int64_t date;  // nanoseconds since the epoch
    py::object symbol;
    std::int64_t qty;
    std::int64_t trade_price;
    std::int64_t hist_value;
    std::int64_t fee;
    bool not_delete;
};

// One row of the result table.
struct Row {
    std::int64_t date, price, order, qty, trade_price, position;
    double avg_price;
    std::int64_t fee, trade_tax, slippage, cashflow, cash, hist_value, stock_value, total_value, real_profit,
        unreal_profit, profit, highwatermark, drawdown;
};

class Book {
public:
    // Reads the last row of df_result and the parcels of df_position; neither is changed.
    // `a` gives the module globals (ticksize, warnings and the warning categories, pd, np).
    Book(const Args& a, py::handle df_result, py::handle df_position, py::handle symbol, std::int64_t init_cash,
         const Terms& terms, py::handle logger);

    // Books one trading day: `day` is the date as "%Y-%m-%d" text for the log lines.
    void day(std::int64_t date_ns, const std::string& day, std::int64_t order, std::int64_t price, bool trade_close);

    // df_result with the booked rows appended, and the parcels, each cast back to
    // the dtypes of the table it was read from, SYMBOL as "string".
    py::object result_table() const;
    py::object position_table() const;

    // Days booked since the book was read, and the date of the last of them.
    std::size_t booked() const { return rows_.size(); }
    std::int64_t last_booked_date() const { return rows_.back().date; }

private:
    py::dict booked_columns() const;
    std::int64_t prev_position() const;
    void report(const char* category, const char* text, const std::string& day) const;

    const Args& a_;
    py::object df_result_, df_position_, symbol_, logger_;
    std::string symbol_text_;
    std::int64_t init_cash_;
    Terms terms_;
    bool has_rows_ = false;
    bool reordered_ = false;         // the parcels were not given oldest first
    bool parcels_changed_ = false;
    std::int64_t prev_cash_ = 0, prev_total_value_ = 0, prev_profit_ = 0, prev_highwatermark_ = 0;
    std::vector<Parcel> parcels_;
    std::vector<Row> rows_;
};

// "%Y-%m-%d" of a day counted from 1970-01-01.
std::string day_text(std::int64_t days);
// Floor division of nanoseconds by one day.
std::int64_t days_of(std::int64_t ns);
inline constexpr std::int64_t kNsPerDay = 86'400'000'000'000;

// A Python int (or an object with __index__) as a 64-bit integer; OverflowError beyond.
std::int64_t to_i64(py::handle v);

}  // namespace lm::dastrel
