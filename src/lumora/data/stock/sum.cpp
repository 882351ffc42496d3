// lumora.data.stock.sum: market-wide aggregates of all stocks over a period
// (trading by member broker, block trades, short selling, trading by investor
// class) and today's investor flows of all stocks and of one sector index.
//
// The period functions share one road: convert the dates, apply the member's
// guard, build the payload and the column table, then ask one market or both.
// Both markets are asked one after the other, the securities market first; the
// two answers are stacked and sorted, or, for the brokers, merged broker by
// broker. A market whose answer has no rows counts as an empty frame of the
// other market's form, so a call for both markets fails with the no-data error
// only when neither market has a row.
#include "lumora_rt/columns.hpp"
#include "lumora_rt/doc.hpp"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

using lm::Check;
namespace py = lm::py;
using namespace pybind11::literals;

using lm::kKospi;
using lm::kKosdaq;
using lm::quoted;

// --- column tables ----------------------------------------------------------

using lm::Col;
using lm::Dtype;
using lm::Table;

const Table kPeriodHead = {
    {"F16013", "SYMBOL", Dtype::String, "단축코드"},
    {"SDATE", "START_DATE", Dtype::String, "기간시작일"},
    {"EDATE", "END_DATE", Dtype::String, "기간종료일"},
};

Table with_head(const Table& head, const Table& rest) {
    Table t = head;
    t.insert(t.end(), rest.begin(), rest.end());
    return t;
}

const Table kShortTable = with_head(kPeriodHead, {
    {"F15015", "VOLUME", Dtype::Int64, "거래량"},
    {"F15023", "AMOUNT", Dtype::Int64, "거래대금"},
    {"F33094", "SHORT_VOLUME", Dtype::Int64, "공매도 거래량"},
    {"F33095", "SHORT_AMOUNT", Dtype::Int64, "공매도 거래대금"},
});

// The session volume columns, in their shared order.
const Table kBlockTable = with_head(kPeriodHead, {
    {"F33371", "PREHOUR_SUM", Dtype::Int64, "장전 시간외 총거래량"},
    {"F33372", "REGULAR_SUM", Dtype::Int64, "정규장 총거래량"},
    {"F33373", "POSTHOUR_SUM", Dtype::Int64, "장마감 시간외 총거래량"},
    {"F30600", "PREHOUR_CLOSING", Dtype::Int64, "장전 시간외 종가 거래량", "(08:30~08:40)"},
    {"F15292", "REGULAR", Dtype::Int64, "정규장 거래량", "(09:00~15:30)"},
    {"F15041", "POSTHOUR_CLOSING", Dtype::Int64, "장마감 종가 거래량", "(15:40~16:00)"},
    {"F30718", "POSTHOUR_SINGLE", Dtype::Int64, "장마감 단일가 거래량", "(16:00~18:00)"},
    {"F30601", "PREHOUR_BLOCK", Dtype::Int64, "장전 시간외 대량매매 거래량", "(08:00~09:00)"},
    {"F30696", "REGULAR_BLOCK", Dtype::Int64, "정규장 대량매매 거래량", "(09:00~15:30)"},
    {"F15085", "POSTHOUR_BLOCK", Dtype::Int64, "장마감 시간외 대량매매 거래량", "(15:40~18:00)"},
});

// The broker code is an integer column although the docstring calls it str.
const Table kBrokerTable = {
    {"BRKCODE", "BROKER", Dtype::Int64, "회원사 코드", {}, "str"},
    {"SDATE", "START_DATE", Dtype::String, "기간시작일"},
    {"EDATE", "END_DATE", Dtype::String, "기간종료일"},
    {"KORBRKNAME", "BROKER_NAME", Dtype::String, "한글 회원사명"},
    {"BRKNAMEE", "BROKER_NAME_EN", Dtype::String, "영문 회원사약명"},
    {"BRKBUYVOL", "BROKER_VOLUME_BUY", Dtype::Int64, "위탁매수 거래량"},
    {"BRKBUYAMT", "BROKER_AMOUNT_BUY", Dtype::Int64, "위탁매수 거래대금"},
    {"BRKSELLVOL", "BROKER_VOLUME_SELL", Dtype::Int64, "위탁매도 거래량"},
    {"BRKSELLAMT", "BROKER_AMOUNT_SELL", Dtype::Int64, "위탁매도 거래대금"},
};

const Table kSymbolHead = {kPeriodHead[0]};
const Table kInvestorTodayTable = with_head(kSymbolHead, lm::investor_columns(false));
const Table kInvestorPeriodTable = with_head(kPeriodHead, lm::investor_columns(false));
const Table kIndexInvestorTable = with_head(kSymbolHead, lm::investor_columns(true));

// --- docstrings -------------------------------------------------------------

// Layout of a docstring's result table: the display widths of its three cells
// between the bars, its rule line and the type word of integer columns.
struct TableLayout {
    std::vector<std::size_t> widths;
    const char* rule;
    const char* int_word;
};

const TableLayout kShortLayout = {{22, 22, 10}, "|:---------------------|:---------------------|:---------|", "int64"};
const TableLayout kBlockLayout = {
    {22, 46, 10}, "|:---------------------|:---------------------------------------------|:---------|", "int64"};
const TableLayout kBrokerLayout = {
    {28, 29, 10}, "|:---------------------------|:----------------------------|:---------|", "int64"};
const TableLayout kInvestorLayout = {
    {22, 34, 10}, "|:-----------------    |:---------------------------------|:---------|", "np.int64"};

const char* const kMarketOrAll = "market 인수는 '유가증권', '코스닥' 또는 None 값이어야 함";

class Doc : public lm::DocBuilder<Doc> {
public:
    using DocBuilder::DocBuilder;
    // A continuation line, indented by seven blanks.
    Doc& cont(std::string_view s) { return line("   " + std::string(s)); }
    Doc& urls(const std::string& resource_path_kospi, const std::string& resource_path_kosdaq) {
        return api_urls({resource_path_kospi, resource_path_kosdaq}).line();
    }
    Doc& dates() {
        line(":param DATE_IN start_date: 집계 시작일 문자열.");
        cont("생략하면 집계 종료일로부터 1년 전 날짜.");
        line(":param DATE_IN end_date: 집계 종료일 문자열.");
        return cont("생략하면 함수를 호출한 시점의 날짜.");
    }
    Doc& market_or_both() {
        line(":param str | None market: 시장구분 문자열. " + quoted(kKospi) + ", " + quoted(kKosdaq) + ".");
        return cont("생략하면(None) 두 시장의 합계. 디폴트는 None");
    }
    Doc& returns(std::string_view what) {
        line(":return pd.DataFrame: " + std::string(what));
        return cont("컬럼은 아래의 표 참조").line();
    }
    // The result table, every line indented by six blanks; meanings that carry
    // a time window have the windows aligned in one column.
    Doc& columns(const Table& t, const TableLayout& layout) {
        std::size_t label_width = 0;
        for (const Col& c : t)
            if (!c.window.empty()) label_width = std::max(label_width, lm::display_width(c.label));
        std::vector<std::vector<std::string>> rows;
        for (const Col& c : t) {
            std::string meaning = c.window.empty() ? c.label : lm::pad(c.label, label_width) + " " + c.window;
            const char* type = c.doc_type ? c.doc_type : c.dtype == Dtype::String ? "str" : layout.int_word;
            rows.push_back({c.name, meaning, type});
        }
        return padded_table(6, layout.widths, {"필드명", "의미", "타입"}, layout.rule, rows);
    }
    Doc& examples(const char* name) {
        std::string call = std::string(">>> lm.") + name + "(\"2024-01-02\", \"2024-01-05\"";
        line("##### 예제 코드").line();
        line(">>> import lumora as lm");
        line(call + ", " + quoted(kKospi) + ")");
        line(call + ", " + quoted(kKosdaq) + ")");
        return line(call + ")");
    }

};

std::string path(const char* market_code, const char* resource) {
    return std::string("/stock/") + market_code + "/" + resource;
}

// --- the period road --------------------------------------------------------

// One member of the period functions: what it sends, where, how it sorts and
// how it combines the two markets.
struct Period {
    const char* criteria;                // criteria_code
    bool sort_code = false;              // sort_code "0" follows the criterion
    bool dated = true;                   // (start_date, end_date, market) rather than (market)
    bool year_guard = false;             // a period of more than 365 days is refused
    const char* resource;                // under /stock/m001/ and /stock/m003/
    const char* sort_key = "SYMBOL";
    const Table* table;
    bool merge_brokers = false;          // both markets merged on BROKER rather than stacked
    const char* today = nullptr;         // with both dates None, hand over to this function
};

py::object request(const lm::Args& a, const Period& p, const char* market_code, const py::dict& payload,
                   const py::list& table) {
    return a.global("call_api")(path(market_code, p.resource), payload, "column_info"_a = table,
                                "sort_key"_a = p.sort_key);
}

// The no-data error of call_api: exactly ValueError("데이터 없음").
bool is_no_data(const py::error_already_set& e) {
    if (e.type().ptr() != PyExc_ValueError) return false;
    py::object args = e.value().attr("args");
    return py::len(args) == 1 && lm::equals_text(args[py::int_(0)], "데이터 없음");
}

// One market's frame, or nothing when the market has no row (its error kept).
std::optional<py::object> fetch(const lm::Args& a, const Period& p, const char* market_code, const py::dict& payload,
                                const py::list& table, std::optional<py::error_already_set>& no_data) {
    try {
        return request(a, p, market_code, payload, table);
    } catch (py::error_already_set& e) {
        if (!is_no_data(e)) throw;
        no_data = e;
        return std::nullopt;
    }
}

// fill_col: per row, the securities market's value unless pandas calls it
// missing, else the KOSDAQ value; the column keeps what the row-wise apply gives.
void fill_col(const lm::Args& a, py::object& df, const char* name) {
    py::str kospi = py::str(std::string(name) + "_KOSPI");
    py::str kosdaq = py::str(std::string(name) + "_KOSDAQ");
    py::cpp_function pick([&a, kospi, kosdaq](py::object row) -> py::object {
        py::object value = row[kospi];
        if (lm::truthy(a.global("pd").attr("isnull")(value))) return row[kosdaq];
        return row[kospi];
    });
    lm::set_item(df, name, df.attr("apply")(pick, "axis"_a = 1));
}

// sum_col: the two markets' figures added, a missing side counting 0.
void sum_col(py::object& df, const char* name) {
    py::handle int_type(reinterpret_cast<PyObject*>(&PyLong_Type));
    auto side = [&](const char* suffix) {
        return df[py::str(std::string(name) + suffix)].attr("fillna")(0).attr("astype")(int_type);
    };
    lm::set_item(df, name, side("_KOSPI") + side("_KOSDAQ"));
}

py::object merge_brokers(const lm::Args& a, const Period& p, py::object df1, py::object df2) {
    py::list suffixes;
    suffixes.append("_KOSPI");
    suffixes.append("_KOSDAQ");
    py::object df = a.global("pd").attr("merge")(df1, df2, "on"_a = "BROKER", "how"_a = "outer",
                                                  "suffixes"_a = suffixes);
    for (const char* name : {"START_DATE", "END_DATE", "BROKER_NAME", "BROKER_NAME_EN"}) fill_col(a, df, name);
    for (const char* name : {"BROKER_VOLUME_BUY", "BROKER_AMOUNT_BUY", "BROKER_VOLUME_SELL", "BROKER_AMOUNT_SELL"})
        sum_col(df, name);
    py::list columns;
    for (const Col& c : *p.table) columns.append(c.name);
    df = py::object(df[columns]);
    return df.attr("sort_values")(p.sort_key).attr("reset_index")("drop"_a = true);
}

// Both markets, the securities market first.
py::object both_markets(const lm::Args& a, const Period& p, const py::dict& payload, const py::list& table) {
    std::optional<py::error_already_set> no_data;
    std::optional<py::object> df1 = fetch(a, p, "m001", payload, table, no_data);
    std::optional<py::object> df2 = fetch(a, p, "m003", payload, table, no_data);
    if (!df1 && !df2) throw *no_data;
    // A market without rows is an empty frame of the other market's form.
    py::slice none(0, 0, 1);
    if (!df1) df1 = py::object(df2->attr("iloc")[none]);
    if (!df2) df2 = py::object(df1->attr("iloc")[none]);
    if (p.merge_brokers) return merge_brokers(a, p, *df1, *df2);
    py::list frames;
    frames.append(*df1);
    frames.append(*df2);
    return a.global("pd").attr("concat")(frames).attr("sort_values")(p.sort_key).attr("reset_index")("drop"_a = true);
}

py::object period_body(const lm::Args& a) {
    const Period& p = a.data<Period>();
    py::handle market = a[p.dated ? 2 : 0];
    if (p.today && a[0].is_none() && a[1].is_none()) return a.global(p.today)("market"_a = market);

    std::vector<py::object> dates;
    if (p.dated) {
        dates = lm::unpack(a.global("_date2dt_startend")(a[0], a[1]), 2);
        if (p.year_guard && py::object((dates[1] - dates[0]).attr("days")) > py::int_(365))
            lm::raise(PyExc_ValueError, "기간 1년 이하만 조회가능");
    }
    py::dict payload;
    payload["criteria_code"] = p.criteria;
    if (p.sort_code) payload["sort_code"] = "0";
    if (p.dated) {
        payload["sdate"] = dates[0].attr("strftime")("%Y%m%d");
        payload["edate"] = dates[1].attr("strftime")("%Y%m%d");
    }
    py::list table = build_table(a, *p.table);

    if (market.is_none()) return both_markets(a, p, payload, table);
    if (lm::equals_text(market, kKospi)) return request(a, p, "m001", payload, table);
    if (lm::equals_text(market, kKosdaq)) return request(a, p, "m003", payload, table);
    lm::raise(PyExc_ValueError, kMarketOrAll);
}

// _sum_investor_index_today: (market, symbol); the service's row order is kept.
py::object index_investor_today(const lm::Args& a) {
    py::dict payload;
    payload["jcode"] = a[1];
    py::list table = build_table(a, kIndexInvestorTable);
    const char* url;
    if (lm::equals_text(a[0], kKospi))
        url = "/stock/m002/invest_basic_info";
    else if (lm::equals_text(a[0], kKosdaq))
        url = "/stock/m004/invest_basic_info";
    else
        lm::raise(PyExc_ValueError, kMarketOrAll);
    return a.global("call_api")(url, payload, "column_info"_a = table);
}

const Period kBroker = {.criteria = "BRKBUYVOL", .resource = "member_date", .sort_key = "BROKER",
                        .table = &kBrokerTable, .merge_brokers = true};
const Period kBlock = {.criteria = "F33368", .year_guard = true, .resource = "rank_mass_date", .table = &kBlockTable};
const Period kShort = {.criteria = "F33094", .resource = "rank_short_date", .table = &kShortTable};
const Period kInvestorToday = {.criteria = "F06508_08", .sort_code = true, .dated = false, .resource = "rank_invest",
                               .table = &kInvestorTodayTable};
const Period kInvestorPeriod = {.criteria = "F06508_08", .sort_code = true, .resource = "rank_invest_date",
                                .table = &kInvestorPeriodTable, .today = "_sum_investor_stocks_today"};

std::vector<lm::Param> period_params() {
    return {{"start_date", "DATE_IN", Check::Any, py::none()},
            {"end_date", "DATE_IN", Check::Any, py::none()},
            {"market", "str | None", Check::Any, py::none()}};
}

// Docstring of sum_broker_stocks, sum_block_stocks and sum_short_stocks.
const char* period_doc(const char* name, const char* summary, const std::vector<const char*>& notes,
                       const Period& p, const char* returns, const TableLayout& layout) {
    Doc d(summary);
    for (const char* note : notes) d.line(note);
    if (!notes.empty()) d.line();
    d.urls(path("m001", p.resource), path("m003", p.resource)).dates().market_or_both().returns(returns);
    d.columns(*p.table, layout).line();
    return d.examples(name).line().done();
}

void define_period(py::module_& m, const char* name, const Period& p, const char* doc) {
    lm::make_function(m, {
        .name = name,
        .params = period_params(),
        .returns = "pd.DataFrame",
        .doc = doc,
        .body = period_body,
        .data = &p,
    });
}

}  // namespace

PYBIND11_MODULE(sum, m) {
    m.doc() = "lumora.data.stock.sum 모듈은 주식 전종목의 공매도/대량매매/회원사/투자자 등의 기간집계 정보를 제공합니다.\n\n";
    m.attr("__module_order__") = 7;
    m.attr("__all__") = lm::str_list({"sum_broker_stocks", "sum_block_stocks", "sum_short_stocks", "sum_investor_stocks"});
    lm::import_as(m, "np", "numpy");
    lm::import_as(m, "pd", "pandas");
    lm::import_from(m, "lumora._utils", "_date2dt_startend");
    lm::import_from(m, "lumora.data._core_", "call_api");
    lm::import_from(m, "lumora.types", "DATE_IN");

    // A column of the daily stock frame and the service field it comes from.
    py::dict order_key;
    for (auto [column, field] : {std::pair{"VOLUME", "F15015"}, {"AMOUNT", "F15023"}, {"MARKETCAP", "F15028"},
                                 {"CHG_PCT", "F15004"}, {"CLOSE", "F15001"}})
        order_key[column] = field;
    m.attr("dict_order_key") = order_key;

    for (const Table* t : {&kShortTable, &kBlockTable, &kBrokerTable, &kInvestorTodayTable, &kInvestorPeriodTable,
                           &kIndexInvestorTable})
        lm::make_text_rows(*t);

    define_period(m, "sum_broker_stocks", kBroker,
                  period_doc("sum_broker_stocks", "회원사별 기간 매매집계 정보를 반환하는 함수", {}, kBroker,
                             "주식 회원사 매매집계 정보 데이터프레임.", kBrokerLayout));
    define_period(m, "sum_block_stocks", kBlock,
                  period_doc("sum_block_stocks", "종목별 기간 대량매매 정보를 반환하는 함수",
                             {"대량매매가 존재하는 종목만 출력.", "기간 1년 이하만 조회가능."}, kBlock,
                             "주식 대량매매 정보 데이터프레임.", kBlockLayout));
    define_period(m, "sum_short_stocks", kShort,
                  period_doc("sum_short_stocks", "종목별 기간 공매도 정보를 반환하는 함수", {}, kShort,
                             "주식 공매도 정보 데이터프레임.", kShortLayout));

    Doc today("전종목 당일 투자자 정보를 반환하는 함수");
    today.line("하루 두 번 (15:30 이후, 18:00 이후) 업데이트").line();
    today.urls(path("m001", kInvestorToday.resource), path("m003", kInvestorToday.resource))
        .market_or_both()
        .returns("당일 일중 투자자 정보 데이터프레임.")
        .columns(kInvestorTodayTable, kInvestorLayout)
        .line()
        .line();
    lm::make_function(m, {
        .name = "_sum_investor_stocks_today",
        .params = {{"market", "str | None", Check::Any, py::none()}},
        .returns = "pd.DataFrame",
        .doc = today.done(),
        .body = period_body,
        .data = &kInvestorToday,
    });

    Doc period("전종목의 기간 투자자 정보를 반환하는 함수");
    period.line("- 기간을 설정하지 않으면 당일 투자자 정보 출력")
        .line("- 당일 투자자 정보는 하루 두 번 (15:30 이후, 18:00 이후) 업데이트")
        .line();
    period.urls(path("m001", kInvestorPeriod.resource), path("m003", kInvestorPeriod.resource))
        .dates()
        .market_or_both()
        .returns("주식 투자자 정보 데이터프레임.")
        .columns(kInvestorPeriodTable, kInvestorLayout)
        .line()
        .line();
    define_period(m, "sum_investor_stocks", kInvestorPeriod, period.examples("sum_investor_stocks").line().done());

    Doc index("특정 업종지수의 당일 투자자 정보를 반환하는 함수");
    index.urls("/stock/m002/invest_basic_info", "/stock/m004/invest_basic_info")
        .line(":param str market: 시장구분 문자열. " + quoted(kKospi) + ", " + quoted(kKosdaq) + ".")
        .line(":param str symbol: 업종의 코드")
        .returns("당일 업종 투자자 정보 데이터프레임.")
        .columns(kIndexInvestorTable, kInvestorLayout)
        .line()
        .line();
    lm::make_function(m, {
        .name = "_sum_investor_index_today",
        .params = {{"market", "str", Check::Str}, {"symbol", "str", Check::Str}},
        .returns = "pd.DataFrame",
        .doc = index.done(),
        .body = index_investor_today,
    });
}
