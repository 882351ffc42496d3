// lumora.data.stock.daily: daily histories per symbol, of stocks (prices,
// block trades, short selling, stock lending, margin balances) and of sector
// indices (prices, investor flows).
//
// A public per-stock function asks get_stock_market for the stock's market,
// picks the service path of that market and hands it to its private request
// function, which converts the dates, builds the payload and the column table
// and calls call_api.
#include "lumora_rt/columns.hpp"
#include "lumora_rt/doc.hpp"

#include <string>
#include <string_view>
#include <vector>

namespace {

using lm::Check;
namespace py = lm::py;
using namespace pybind11::literals;

using lm::keep;
using lm::kKospi;
using lm::kKosdaq;


// --- column tables ----------------------------------------------------------

using lm::Col;
using lm::Dtype;
using lm::Table;
using lm::build_table;
using lm::make_text_rows;
using lm::type_word;

// One row per frame column, in frame order: service field, column name, dtype and docstring label.
// Adjusted prices come first. The _NOTADJ columns repeat them unadjusted, and CHG_TYPE_NOTADJ is a
// String where CHG_TYPE is an Int64.
const Table kStockTable = {
    {"F12506", "DATE", Dtype::DateTime, "날짜"},
    {"F16013", "SYMBOL", Dtype::String, "단축코드"},
    {"F15009", "OPEN", Dtype::Int64, "시가(수정주가)"},
    {"F15010", "HIGH", Dtype::Int64, "고가(수정주가)"},
    {"F15011", "LOW", Dtype::Int64, "저가(수정주가)"},
    {"F15001", "CLOSE", Dtype::Int64, "종가(수정주가)"},
    {"F15015", "VOLUME", Dtype::Int64, "거래량"},
    {"F15023", "AMOUNT", Dtype::Int64, "거래대금"},
    {"F15472", "CHG", Dtype::Int64, "등락(수정주가)"},
    {"F15004", "CHG_PCT", Dtype::Float64, "등락률(수정주가)"},
    {"F15006", "CHG_TYPE", Dtype::Int64, "등락구분(수정주가)"},
    {"F16073", "EX_EVENT", Dtype::String, "락구분"},
    {"F30704", "OPEN_NOTADJ", Dtype::Int64, "시가(실제가)"},
    {"F30705", "HIGH_NOTADJ", Dtype::Int64, "고가(실제가)"},
    {"F30706", "LOW_NOTADJ", Dtype::Int64, "저가(실제가)"},
    {"F30700", "CLOSE_NOTADJ", Dtype::Int64, "종가(실제가)"},
    {"F30701", "CHG_NOTADJ", Dtype::Int64, "등락(실제가)"},
    {"F30702", "CHG_PCT_NOTADJ", Dtype::Float64, "등락률(실제가)"},
    {"F30703", "CHG_TYPE_NOTADJ", Dtype::String, "등락구분(실제가)"},
    {"F15028", "MARKETCAP", Dtype::Int64, "시가총액"},
    {"F16143", "SHARES", Dtype::Int64, "상장주식수"},
};

// The block-trade history of daily_block_stock: the day's total volume, then that volume split by
// session, with each label carrying its session's time window.
const Table kBlockTable = {
    {"F12506", "DATE", Dtype::DateTime, "날짜"},
    {"F16013", "SYMBOL", Dtype::String, "단축코드"},
    {"F15001", "CLOSE", Dtype::Int64, "종가"},
    {"F30712", "POSTHOUR_PRICE", Dtype::Int64, "시간외단일가"},
    {"F15015", "VOLUME", Dtype::Int64, "총거래량"},
    {"F33371", "PREHOUR_SUM", Dtype::Int64, "장전 시간외 총거래량"},
    {"F33372", "REGULAR_SUM", Dtype::Int64, "정규장 총거래량"},
    {"F33373", "POSTHOUR_SUM", Dtype::Int64, "장마감 시간외 총거래량"},
    {"F30600", "PREHOUR_CLOSING", Dtype::Int64, "장전 시간외 종가 거래량 (08:30~08:40)"},
    {"F15292", "REGULAR", Dtype::Int64, "정규장 거래량 (09:00~15:30)"},
    {"F15041", "POSTHOUR_CLOSING", Dtype::Int64, "장마감 종가 거래량 (15:40~16:00)"},
    {"F30718", "POSTHOUR_SINGLE", Dtype::Int64, "장마감 단일가 거래량 (16:00~18:00)"},
    {"F30601", "PREHOUR_BLOCK", Dtype::Int64, "장전 시간외 대량매매 거래량 (08:00~09:00)"},
    {"F30696", "REGULAR_BLOCK", Dtype::Int64, "정규장 대량매매 거래량 (09:00~15:30)"},
    {"F15085", "POSTHOUR_BLOCK", Dtype::Int64, "장마감 시간외 대량매매 거래량 (15:40~18:00)"},
};

// The short-selling history of daily_short_stock, in which only SHORT_RATIO is a Float64.
const Table kShortTable = {
    {"F12506", "DATE", Dtype::DateTime, "날짜"},
    {"F16013", "SYMBOL", Dtype::String, "단축코드"},
    {"F15015", "VOLUME", Dtype::Int64, "거래량"},
    {"F15023", "AMOUNT", Dtype::Int64, "거래대금"},
    {"F33094", "SHORT_VOLUME", Dtype::Int64, "공매도 거래량"},
    {"F33095", "SHORT_AMOUNT", Dtype::Int64, "공매도 거래대금"},
    {"F19296", "SHORT_VOLUME_ACC", Dtype::Int64, "공매도 잔고수량"},
    {"F19297", "SHORT_AMOUNT_ACC", Dtype::Int64, "공매도 잔고금액"},
    {"F19298", "SHORT_RATIO", Dtype::Float64, "공매도 잔고비중"},
    {"F33291", "SHORT_AVG_PRICE", Dtype::Int64, "공매도 단순평균단가"},
};

// The stock-lending history of daily_lend_stock. LEND_RATIO is declared Int64, while the ratios of
// the short and margin tables are Float64.
const Table kLendTable = {
    {"F12506", "DATE", Dtype::DateTime, "날짜"},
    {"F16013", "SYMBOL", Dtype::String, "단축코드"},
    {"F34929", "LEND_VOLUME_NEW", Dtype::Int64, "대차 금일 신규 거래량"},
    {"F34930", "LEND_VOLUME_REPAY", Dtype::Int64, "대차 금일 상환 거래량"},
    {"F14214", "LEND_VOLUME_CHG", Dtype::Int64, "대차 잔고량 전일대비"},
    {"F31813", "LEND_VOLUME_PREV", Dtype::Int64, "전일 대차 잔고량"},
    {"F14212", "LEND_VOLUME_ACC", Dtype::Int64, "대차 잔고량"},
    {"F14216", "LEND_RATIO", Dtype::Int64, "대차잔고비율"},
    {"F14213", "LEND_AMOUNT_ACC", Dtype::Int64, "대차 잔고금액"},
    {"F14215", "LEND_AMOUNT_CHG", Dtype::Int64, "대차 잔고금액 전일대비"},
};

// The margin-loan (신용융자) and stock-loan (대주) groups share one layout: the
// stock-loan names put MARGIN_SHORT_ where the margin-loan names have MARGIN_.
Table margin_table() {
    // One of the ten columns that each group repeats. suffix joins the group's prefix to form the
    // column name, and the "{}" in label is replaced by the group's word.
    struct Part {
        const char* suffix;
        const char* label;
        Dtype dtype;
    };
    // fields[i] is the service field of parts[i], so the ten codes must follow the order of parts
    // exactly.
    struct Group {
        const char* prefix;
        const char* word;
        const char* fields[10];
    };
    // This order fixes the column order inside each group and which field code each name receives.
    const Part parts[] = {
        {"VOLUME_NEW", "전일 {} 신규수량", Dtype::Int64},  {"AMOUNT_NEW", "전일 {} 신규금액", Dtype::Int64},
        {"VOLUME_REPAY", "전일 {} 상환수량", Dtype::Int64}, {"AMOUNT_REPAY", "전일 {} 상환금액", Dtype::Int64},
        {"VOLUME", "{} 잔고수량 전일대비", Dtype::Int64},   {"AMOUNT", "{} 잔고금액 전일대비", Dtype::Int64},
        {"VOLUME_ACC", "{} 잔고수량", Dtype::Int64},        {"AMOUNT_ACC", "{} 잔고금액", Dtype::Int64},
        {"VOLUME_RATIO", "전일 {} 공여율", Dtype::Float64}, {"RATIO", "전일 {} 잔고율", Dtype::Float64},
    };
    // The margin-loan group comes first, so its ten columns precede the stock-loan ones in the
    // frame.
    const Group groups[] = {
        {"MARGIN_", "신용융자",
         {"F34529", "F34530", "F34531", "F34532", "F14218", "F14219", "F14090", "F14076", "F34533", "F34534"}},
        {"MARGIN_SHORT_", "대주",
         {"F34523", "F34524", "F34525", "F34526", "F14221", "F14222", "F14081", "F14077", "F34527", "F34528"}},
    };
    // DATE and SYMBOL lead, as in every table of this file.
    Table t = {
        {"F12506", "DATE", Dtype::DateTime, "날짜"},
        {"F16013", "SYMBOL", Dtype::String, "단축코드"},
    };
    // Two groups of ten parts after the two leading columns give 22 columns.
    for (const Group& g : groups) {
        for (std::size_t i = 0; i < std::size(parts); ++i) {
            std::string label = parts[i].label;
            // Every label must contain "{}". If find returned npos, replace would throw
            // std::out_of_range during static initialization. Example: "전일 {} 신규수량" with the word
            // "신용융자" becomes "전일 신용융자 신규수량".
            label.replace(label.find("{}"), 2, g.word);
            // Example: the first part of the second group gives field F34523 and the name
            // "MARGIN_SHORT_VOLUME_NEW".
            t.push_back({g.fields[i], std::string(g.prefix) + parts[i].suffix, parts[i].dtype, label});
        }
    }
    return t;
}

// The sector-index history. Prices and changes are Float64 here where kStockTable has Int64, and
// it adds float-share and short-selling columns but has no EX_EVENT.
const Table kIndexTable = {
    {"F12506", "DATE", Dtype::DateTime, "날짜"},
    {"F16013", "SYMBOL", Dtype::String, "단축코드"},
    {"F15009", "OPEN", Dtype::Float64, "시가"},
    {"F15010", "HIGH", Dtype::Float64, "고가"},
    {"F15011", "LOW", Dtype::Float64, "저가"},
    {"F15001", "CLOSE", Dtype::Float64, "현재가"},
    {"F15015", "VOLUME", Dtype::Int64, "거래량"},
    {"F15023", "AMOUNT", Dtype::Int64, "거래대금"},
    {"F15472", "CHG", Dtype::Float64, "등락"},
    {"F15004", "CHG_PCT", Dtype::Float64, "등락률"},
    {"F15006", "CHG_TYPE", Dtype::Int64, "등락구분"},
    {"F15028", "MARKETCAP", Dtype::Int64, "시가총액"},
    {"F16143", "SHARES", Dtype::Int64, "상장주식수"},
    {"F06023", "FOREIGN_RATIO", Dtype::Float64, "당일외국인보유율"},
    {"F30812", "FLOAT_MARKETCAP", Dtype::Int64, "유동시가총액"},
    {"F18417", "FLOAT_SHARES", Dtype::Int64, "유동주식수"},
    {"F33094", "SHORT_VOLUME", Dtype::Int64, "공매도거래수량"},
    {"F33095", "SHORT_AMOUNT", Dtype::Int64, "공매도거래대금"},
};

// Net buying per investor class, after the date and the symbol.
Table investor_table() {
    Table t = {
        {"F12506", "DATE", Dtype::DateTime, "날짜"},
        {"F16013", "SYMBOL", Dtype::String, "단축코드"},
    };
    // Each column of the returned vector is moved into t after DATE and SYMBOL.
    for (Col& c : lm::investor_columns(true)) t.push_back(std::move(c));
    return t;
}

// Both tables are built once during static initialization. kStockHistories later takes
// kMarginTable by address, and the module init reads both tables.
const Table kMarginTable = margin_table();
const Table kInvestorTable = investor_table();

// --- docstrings -------------------------------------------------------------

using lm::quoted;

// Builds the docstrings. Each method appends lines and returns *this so calls chain, and done()
// yields the finished text as a const char*.
class Doc : public lm::DocBuilder<Doc> {
public:
    using DocBuilder::DocBuilder;
    // Service paths, then a blank line.
    Doc& urls(const std::vector<std::string>& paths) { return api_urls(paths).line(); }
    // Two parameter lines, each followed by a continuation line added through more.
    Doc& dates() {
        line(":param DATE_IN start_date: 조회 시작일 문자열.");
        more("생략하면 조회 종료일로부터 1년 전 날짜.");
        line(":param DATE_IN end_date: 조회 종료일 문자열.");
        return more("생략하면 함수를 호출한 시점의 날짜.");
    }
    // Appends the return line, its continuation pointing at the column table, and one blank line.
    Doc& returns(std::string_view what) {
        line(std::string(":return pd.DataFrame: ") + std::string(what));
        return more("컬럼은 아래의 표 참조").line();
    }
    // The result table: one line per column, in frame order.
    Doc& columns(const Table& t, const char* int_word = "int64") {
        // Int64 columns are written with int_word, so the investor docstring can show "np.int64"
        // while the other tables keep "int64". Every other dtype goes through type_word.
        std::vector<std::vector<std::string>> rows;
        for (const Col& c : t)
            rows.push_back({c.name, c.label, c.dtype == Dtype::Int64 ? int_word : type_word(c.dtype)});
        return table({"필드명", "의미", "타입"}, rows).line();
    }
    // Writes the heading, a blank line, a two-column table of code and meaning, and another blank
    // line.
    Doc& values(const char* heading, const std::vector<std::vector<std::string>>& rows) {
        line(heading).line();
        return table({"값", "의미"}, rows).line();
    }
    // Writes the heading, a blank line, the import line and a single example call. No blank line
    // follows the call.
    Doc& example(const std::string& call) {
        line("##### 예제 코드").line();
        line(">>> import lumora as lm");
        return line(">>> " + call);
    }
};

// The CHG_TYPE codes with their meanings, shown in the docstrings of daily_stock and of the three
// index-price functions.
const std::vector<std::vector<std::string>> kChgTypes = {
    {"1", "상한"},     {"2", "상승"},     {"3", "보합"},     {"4", "하한"},    {"5", "하락"},
    {"6", "기세상한"}, {"7", "기세상승"}, {"8", "기세하한"}, {"9", "기세하락"},
};

// The codes stay strings so that their leading zeros appear in the docstring.
const std::vector<std::vector<std::string>> kExEvents = {
    {"00", "해당사항없음"}, {"01", "권리락"},         {"02", "배당락"},
    {"03", "분배락"},       {"04", "권배락"},         {"05", "중간배당락"},
    {"06", "권리중간배당락"}, {"07", "권리분기배당락"}, {"99", "기타"},
};

const char* const kChgTypeHeading = "- CHG_TYPE 등락구분 값의 의미";
const char* const kExEventHeading = "- EX_EVENT 락구분 값의 의미";

// Docstring of a private request function: each line refers to its public one.
const char* private_doc(const char* summary, const char* url_text, const std::string& see) {
    // Each parameter and the return point at the public function. For example, with see
    // "daily_stock" each line reads "daily_stock() 참조".
    std::string ref = see + "() 참조";
    return Doc(summary)
        .line(std::string(":param str url: ") + url_text)
        .line(":param str symbol: " + ref)
        .line(":param DATE_IN start_date: " + ref)
        .line(":param DATE_IN end_date: " + ref)
        .line(":return pd.DataFrame: " + ref)
        .done();
}

// --- bodies -----------------------------------------------------------------

std::string path(const char* market_code, const char* resource) {
    // Example: path("m003", "hist_info") gives "/stock/m003/hist_info".
    return std::string("/stock/") + market_code + "/" + resource;
}

// (start_date, end_date) -> the payload jcode, sdate, edate.
py::dict dated_payload(const lm::Args& a, py::handle symbol, py::handle start_date, py::handle end_date) {
    // The two date arguments go to _date2dt_startend as given, None included. Its two results are
    // formatted as YYYYMMDD, so 31 January 2023 is sent as "20230131".
    auto dates = lm::unpack(a.global("_date2dt_startend")(start_date, end_date), 2);
    py::dict payload;
    // The symbol is passed on exactly as the caller gave it.
    payload["jcode"] = symbol;
    payload["sdate"] = dates[0].attr("strftime")("%Y%m%d");
    payload["edate"] = dates[1].attr("strftime")("%Y%m%d");
    return payload;
}

// The daily request steps: (url, symbol, start_date, end_date).
py::object daily_request(const lm::Args& a) {
    // Argument 0 is the service path chosen by the public function. Arguments 1 to 3 are the
    // symbol and the two dates.
    py::dict payload = dated_payload(a, a[1], a[2], a[3]);
    // The table comes from the function's registration data. This lets one body serve the five
    // private stock functions and _daily_index, each with its own columns.
    py::list table = build_table(a, a.data<Table>());
    // Rows are sorted on DATE.
    return a.global("call_api")(a[0], payload, "column_info"_a = table, "sort_key"_a = "DATE");
}

// Registration data of a public per-stock function: the private function to call and the path for
// each market.
struct StockDispatch {
    const char* request;  // the private request function
    const char* kospi_path;
    const char* kosdaq_path;
};

// The stock market dispatch: (symbol, start_date, end_date).
py::object stock_dispatch(const lm::Args& a) {
    const auto& d = a.data<StockDispatch>();
    // The market is looked up on every call, before any date is read.
    py::object market = a.global("get_stock_market")(a[0]);
    const char* url;
    // Any market other than the two known names ends in market_name_error.
    if (lm::equals_text(market, kKospi))
        url = d.kospi_path;
    else if (lm::equals_text(market, kKosdaq))
        url = d.kosdaq_path;
    else
        lm::market_name_error(market);
    // The private function is found by name in the module globals at call time. The symbol and
    // both dates are forwarded unconverted.
    return a.global(d.request)(url, a[0], a[1], a[2]);
}

// daily_kospi_index / daily_kosdaq_index: (symbol, start_date, end_date).
py::object index_history(const lm::Args& a) {
    // The data is the address of a market's path constant. Passing it as the url turns
    // _daily_index into that market's history.
    return a.global("_daily_index")(a.data<const char*>(), a[0], a[1], a[2]);
}

// Picks the market's public function rather than a path, so daily_index behaves as
// daily_kospi_index or daily_kosdaq_index with the market argument dropped.
py::object daily_index(const lm::Args& a) {
    py::handle market = a[0];
    if (lm::equals_text(market, kKospi)) return a.global("daily_kospi_index")(a[1], a[2], a[3]);
    if (lm::equals_text(market, kKosdaq)) return a.global("daily_kosdaq_index")(a[1], a[2], a[3]);
    lm::market_name_error(market);
}

py::object daily_investor_index(const lm::Args& a) {
    py::handle market = a[0];
    // The dates are converted before the market is checked, so a bad date raises before a bad
    // market name does.
    py::dict payload = dated_payload(a, a[1], a[2], a[3]);
    py::list column_info = build_table(a, kInvestorTable);
    const char* url;
    // An unknown market raises ValueError directly here, not through market_name_error.
    if (lm::equals_text(market, kKospi))
        url = "/stock/m002/invest_hist_info";
    else if (lm::equals_text(market, kKosdaq))
        url = "/stock/m004/invest_hist_info";
    else
        lm::raise(PyExc_ValueError, "market 인수는 '유가증권', '코스닥' 또는 None 값이어야 함");
    // Unlike daily_request, this call passes no sort_key.
    return a.global("call_api")(url, payload, "column_info"_a = column_info);
}

// --- the per-stock histories ------------------------------------------------

struct StockHistory {
    // Example: "daily_lend_stock" also registers "_daily_lend_stock".
    const char* name;           // public function; the private one is "_" + name
    // Example: "loan_hist_info" gives "/stock/m001/loan_hist_info" and
    // "/stock/m003/loan_hist_info".
    const char* resource;       // service resource under /stock/m001/ and /stock/m003/
    const Table* table;
    const char* summary;
    const char* private_summary;
    // Doc::returns adds the shared continuation line and a blank line after this text.
    const char* returns;        // first line of the return text
    const char* example_dates;  // the example call's two dates
    // True only for daily_stock, whose table has both CHG_TYPE and EX_EVENT.
    bool value_tables;          // CHG_TYPE and EX_EVENT value tables
    // One more than the number of extra blank lines before the example: 1 adds none, and 2 adds
    // one.
    int blanks_before_example;
};

// Each entry yields one private request function and one public function. daily_stock's example
// uses compact dates, and the other examples use dashed ones.
const StockHistory kStockHistories[] = {
    {"daily_stock", "hist_info", &kStockTable, "주식 종목의 일간정보를 반환하는 함수", "주식 종목의 일간정보 출력",
     "주식 종목의 일간정보.", "\"20220101\", \"20221231\"", true, 1},
    {"daily_block_stock", "mass_hist_info", &kBlockTable, "주식 종목의 일자별 대량매매 정보를 반환하는 함수",
     "주식 종목의 일간 대량매매 정보 출력", "주식 종목의 일자별 대량매매 정보.", "\"2023-01-01\", \"2023-01-31\"",
     false, 1},
    {"daily_short_stock", "short_hist_info", &kShortTable, "주식 종목의 일자별 공매도 정보를 반환하는 함수",
     "주식 종목의 일간 공매도 정보 출력", "주식 종목의 공매도 정보.", "\"2023-01-01\", \"2023-01-31\"", false, 2},
    {"daily_lend_stock", "loan_hist_info", &kLendTable, "주식 종목의 일자별 대차잔고 정보를 반환하는 함수",
     "주식 종목의 일간 대차잔고 정보 출력", "주식 종목의 대차잔고 정보.", "\"2023-01-01\", \"2023-01-31\"", false,
     1},
    {"daily_margin_stock", "credit_hist_info", &kMarginTable,
     "주식 종목의 일자별 신용잔고 및 대주 정보를 반환하는 함수", "주식 종목의 일간 신용잔고 및 대주  정보 출력",
     "주식 종목의 신용잔고 및 대주 정보.", "\"2023-01-01\", \"2023-01-31\"", false, 1},
};

// If first is given, that string parameter leads. symbol is required, and both dates default to
// None and accept any value, leaving conversion to _date2dt_startend.
std::vector<lm::Param> first_symbol_dates(const char* first) {
    std::vector<lm::Param> params;
    if (first) params.push_back({first, "str", Check::Str});
    params.push_back({"symbol", "str", Check::Str});
    params.push_back({"start_date", "DATE_IN", Check::Any, py::none()});
    params.push_back({"end_date", "DATE_IN", Check::Any, py::none()});
    return params;
}

void define_stock_history(py::module_& m, const StockHistory& h) {
    // The private name is "_" + name, e.g. "_daily_stock". StockDispatch later uses this same
    // string to find the function.
    const char* private_name = keep(std::string("_") + h.name);
    // The m001 path goes first and the m003 path second, matching kospi_path and kosdaq_path.
    std::string kospi = path("m001", h.resource), kosdaq = path("m003", h.resource);

    // The private function takes the url first and receives the history's table as data for
    // daily_request.
    lm::make_function(m, {
        .name = private_name,
        .params = first_symbol_dates("url"),
        .returns = "pd.DataFrame",
        .doc = private_doc(h.private_summary, "소속시장에 따른 API 호출 URL", h.name),
        .body = daily_request,
        .data = h.table,
    });

    Doc d(h.summary);
    // Docstring order: both paths, symbol, dates, return text, column table, optional value
    // tables, blank lines, then the example.
    d.urls({kospi, kosdaq}).line(":param str symbol: 주식 종목의 단축 종목코드").dates().returns(h.returns);
    d.columns(*h.table);
    if (h.value_tables) d.values(kChgTypeHeading, kChgTypes).values(kExEventHeading, kExEvents);
    for (int i = 1; i < h.blanks_before_example; ++i) d.line();
    // Example: for daily_stock this writes lm.daily_stock("005930", "20220101", "20221231").
    d.example(std::string("lm.") + h.name + "(\"005930\", " + h.example_dates + ")");

    // One StockDispatch is allocated per history and handed to the public function as its data.
    auto* dispatch = new StockDispatch{private_name, keep(kospi), keep(kosdaq)};
    lm::make_function(m, {
        .name = h.name,
        .params = first_symbol_dates(nullptr),
        .returns = "pd.DataFrame",
        .doc = d.done(),
        .body = stock_dispatch,
        .data = dispatch,
    });
}

// with_market adds the market parameter line, which only daily_index uses.
const char* index_doc(const char* summary, const std::vector<std::string>& paths, bool with_market,
                      const char* symbol_text, const char* call) {
    Doc d(summary);
    d.urls(paths);
    if (with_market) d.line(":param str market: 업종/지수의 시장 구문 문자열 (" + quoted(kKospi) + " 또는 " + quoted(kKosdaq) + ")");
    d.line(std::string(":param str symbol: ") + symbol_text).dates().returns("업종 일간정보.");
    // Only the CHG_TYPE value table is added, because kIndexTable has no EX_EVENT.
    d.columns(kIndexTable).values(kChgTypeHeading, kChgTypes);
    return d.example(call).done();
}

// The KOSPI index functions use the m002 path and the KOSDAQ ones the m004 path. daily_index lists
// both.
const char* const kKospiIndexPath = "/stock/m002/hist_info";
const char* const kKosdaqIndexPath = "/stock/m004/hist_info";

}  // namespace

PYBIND11_MODULE(daily, m) {
    m.doc() = "lumora.data.stock.daily 모듈은 주식 및 지수의 종목별 일간 정보를 제공합니다.\n\n";
    m.attr("__module_order__") = 5;
    // Only the public names are listed, which keeps the "_" functions out of star imports.
    m.attr("__all__") = lm::str_list({"daily_stock", "daily_block_stock", "daily_short_stock", "daily_lend_stock",
                                      "daily_margin_stock", "daily_index", "daily_kospi_index",
                                      "daily_kosdaq_index", "daily_investor_index"});
    // The bodies find these names through a.global, so call_api, get_stock_market and
    // _date2dt_startend must be in the module globals before any function runs.
    lm::import_as(m, "dt", "datetime");
    lm::import_as(m, "np", "numpy");
    lm::import_as(m, "pd", "pandas");
    lm::import_from(m, "lumora._utils", "_date2dt_startend");
    lm::import_from(m, "lumora.data._core_", "call_api");
    lm::import_from(m, "lumora.data.stock.symbol", "get_stock_market");
    lm::import_from(m, "lumora.types", "DATE_IN");

    for (const Table* t : {&kStockTable, &kBlockTable, &kShortTable, &kLendTable, &kMarginTable, &kIndexTable,
                           &kInvestorTable})
        make_text_rows(*t);

    // The five histories give ten functions.
    for (const StockHistory& h : kStockHistories) define_stock_history(m, h);

    // Shares daily_request with the stock functions, using kIndexTable as its columns.
    lm::make_function(m, {
        .name = "_daily_index",
        .params = first_symbol_dates("url"),
        .returns = "pd.DataFrame",
        .doc = private_doc("업종지수의 일간정보 출력", "시장에 따른 API 호출 URL", "daily_index"),
        .body = daily_request,
        .data = &kIndexTable,
    });
    // The data is the address of kKospiIndexPath, which index_history reads as a const char*.
    lm::make_function(m, {
        .name = "daily_kospi_index",
        .params = first_symbol_dates(nullptr),
        .returns = "pd.DataFrame",
        .doc = index_doc("거래소 업종의 일간정보를 반환하는 함수", {kKospiIndexPath}, false, "거래소 업종의 코드",
                         "lm.daily_kospi_index(\"1\", \"20220101\", \"20221231\")"),
        .body = index_history,
        .data = &kKospiIndexPath,
    });
    lm::make_function(m, {
        .name = "daily_kosdaq_index",
        .params = first_symbol_dates(nullptr),
        .returns = "pd.DataFrame",
        .doc = index_doc("코스닥 업종의 일간정보를 반환하는 함수", {kKosdaqIndexPath}, false, "코스닥 업종의 코드",
                         "lm.daily_kosdaq_index(\"1\", \"20220101\", \"20221231\")"),
        .body = index_history,
        .data = &kKosdaqIndexPath,
    });
    // Has no data, because daily_index dispatches by calling the two functions above.
    lm::make_function(m, {
        .name = "daily_index",
        .params = first_symbol_dates("market"),
        .returns = "pd.DataFrame",
        .doc = index_doc("업종의 일간정보를 반환하는 함수", {kKospiIndexPath, kKosdaqIndexPath}, true, "업종의 코드",
                         "lm.daily_index(\"유가증권\", \"1\", \"20220101\", \"20221231\")"),
        .body = daily_index,
    });

    // The investor docstring has no value table and no example, and it writes Int64 columns as
    // "np.int64".
    Doc investor("특정 업종지수의 과거 일간 투자자 정보를 반환하는 함수");
    investor.urls({"/stock/m002/invest_hist_info", "/stock/m004/invest_hist_info"})
        .line(":param str market: 시장구분 문자열. " + quoted(kKospi) + ", " + quoted(kKosdaq) + ".")
        .line(":param str symbol: 업종의 코드")
        .dates()
        .returns("과거 일간 투자자 정보 데이터프레임.")
        .columns(kInvestorTable, "np.int64");
    lm::make_function(m, {
        .name = "daily_investor_index",
        .params = first_symbol_dates("market"),
        .returns = "pd.DataFrame",
        .doc = investor.done(),
        .body = daily_investor_index,
    });
}
