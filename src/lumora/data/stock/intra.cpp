// lumora.data.stock.intra: intraday data per symbol: the ten-level order book
// of a stock, the trade ticks of a stock and of a sector index (expected
// prices of the call auctions included), and 10-second and 1-minute bars of
// stocks and sector indices.
//
// A public per-stock function asks get_stock_market for the stock's market,
// picks the service path of that market and hands it to its private request
// function, which builds the payload and the column table and calls call_api.
// The 1-minute bars of an index are resampled here from its 10-second bars.
#include "lumora_rt/columns.hpp"
#include "lumora_rt/doc.hpp"

#include <string>
#include <string_view>
#include <vector>

namespace {

using lm::Check;
namespace py = lm::py;
using namespace pybind11::literals;

using lm::Col;
using lm::Dtype;
using lm::equals_text;
using lm::keep;
using lm::kKospi;
using lm::kKosdaq;
using lm::Table;

// --- column tables ----------------------------------------------------------

// The bar tables: the same fifteen columns for the 10-second bars of a stock
// (fields ending "_01"), its 1-minute bars ("_02") and the 10-second bars of
// an index ("_01", prices and changes as floats).
Table bar_table(const char* suffix, Dtype price) {
    // One row of a bar table before the suffix and the price dtype are applied.
    struct Row {
        const char* field;  // without the suffix; nullptr: no service field
        const char* name;
        Dtype dtype;
        bool is_price;      // takes the table's price dtype
        const char* label;
    };
    // The fifteen rows in frame order. DATETIME precedes DATE here; Doc::columns swaps them only
    // in the docstring.
    const Row rows[] = {
        {"F20004", "DATETIME", Dtype::DateTime, false, "날짜와 시간"},
        {"F20044", "DATE", Dtype::DateTime, false, "날짜"},
        {nullptr, "TIME", Dtype::Time, false, "시간"},
        {"F16013", "SYMBOL", Dtype::String, false, "단축코드"},
        {"F20005", "OPEN", Dtype::Int64, true, "시가"},
        {"F20006", "HIGH", Dtype::Int64, true, "고가"},
        {"F20007", "LOW", Dtype::Int64, true, "저가"},
        {"F20008", "CLOSE", Dtype::Int64, true, "종가"},
        {"F20010", "VOLUME", Dtype::Int64, false, "거래량"},
        {"F20011", "AMOUNT", Dtype::Int64, false, "거래대금"},
        {"F20012", "VOLUME_ACC", Dtype::Int64, false, "누적거래량"},
        {"F20013", "AMOUNT_ACC", Dtype::Int64, false, "누적거래대금"},
        {"F20019", "CHG", Dtype::Int64, true, "전일종가대비 등락"},
        {"F20041", "CHG_PCT", Dtype::Float64, false, "전일종가대비 등락률"},
        {"F20046", "CHG_TYPE", Dtype::Int64, false, "전일종가대비 등락구분"},
    };
    Table t;
    for (const Row& r : rows) {
        std::string field;
        // The suffix goes on every field except F16013, which SYMBOL keeps bare. TIME gets an
        // empty field string. Example: "F20005" with "_02" becomes "F20005_02".
        if (r.field) field = std::string(r.field) + (std::string_view(r.field) == "F16013" ? "" : suffix);
        // With Float64 as the price dtype, OPEN, HIGH, LOW, CLOSE and CHG become floats. CHG_PCT
        // is Float64 in every bar table.
        t.push_back({field, r.name, r.is_price ? price : r.dtype, r.label});
    }
    return t;
}

// The order book: ISIN and code, ten levels of ask price, bid price, ask
// quantity and bid quantity, then the two ten-level totals and their changes.
Table quote_table() {
    Table t = {
        {"F16012", "ISIN", Dtype::String, "종목코드"},
        {"F16013", "SYMBOL", Dtype::String, "종목 단축코드"},
    };
    // first_field + level - 1 gives the field number of each level.
    struct Side {
        int first_field;  // field number of level 1
        const char* name;
        const char* label;
    };
    // This order fixes the order of the four columns within each level.
    const Side sides[] = {
        {14501, "ASK", "매도호가"}, {14531, "BID", "매수호가"},
        {14511, "ASKQTY", "매도호가잔량"}, {14541, "BIDQTY", "매수호가잔량"},
    };
    // Each level adds four columns, giving 2 + 40 + 4 = 46 in all. Example: level 3 gives ASK3 as
    // F14503, BID3 as F14533, ASKQTY3 as F14513 and BIDQTY3 as F14543.
    for (int level = 1; level <= 10; ++level)
        for (const Side& s : sides)
            t.push_back({"F" + std::to_string(s.first_field + level - 1), s.name + std::to_string(level),
                         Dtype::Int64, s.label + std::to_string(level)});
    // These totals take the bare names ASKQTY and BIDQTY, distinct from ASKQTY1 to ASKQTY10. Their
    // fields are listed out of numeric order.
    t.push_back({"F14565", "ASKQTY", Dtype::Int64, "매도10단계호가잔량합"});
    t.push_back({"F14567", "BIDQTY", Dtype::Int64, "매수10단계호가잔량합"});
    t.push_back({"F14566", "ASKQTY_CHG", Dtype::Int64, "매도10단계호가잔량합직전대비"});
    t.push_back({"F14568", "BIDQTY_CHG", Dtype::Int64, "매수10단계호가잔량합직전대비"});
    return t;
}

// The trade ticks of a stock. ASK, BID, ASKQTY and BIDQTY use the level-1 fields of the order
// book.
const Table kStockTickTable = {
    {"F16013", "SYMBOL", Dtype::String, "종목 단축코드"},
    {"F16604", "SERIAL", Dtype::Int64, "종목별 저장 일련번호"},
    {"F15312", "SESSION", Dtype::Int64, "장구분"},
    {"F30612", "TIME", Dtype::Int64, "체결시간"},
    {"F30613", "PRICE", Dtype::Int64, "체결가"},
    {"F30615", "CHG", Dtype::Int64, "등락"},
    {"F30616", "CHG_PCT", Dtype::Float64, "등락율"},
    {"F30614", "CHG_TYPE", Dtype::Int64, "등락구분"},
    {"F30618", "VOLUME", Dtype::Int64, "거래량 (동시호가시에는 예상)"},
    {"F30617", "VOLUME_ACC", Dtype::Int64, "누적거래량 (동시호가시에는 예상)"},
    {"F15023", "AMOUNT_ACC", Dtype::Int64, "누적거래대금 (정규장만)"},
    {"F15022", "TRADE_TYPE", Dtype::Int64, "체결성향"},
    {"F14501", "ASK", Dtype::Int64, "최우선매도호가"},
    {"F14531", "BID", Dtype::Int64, "최우선매수호가"},
    {"F14511", "ASKQTY", Dtype::Int64, "최우선매도호가잔량"},
    {"F14541", "BIDQTY", Dtype::Int64, "최우선매수호가잔량"},
    {"F15028", "MARKETCAP", Dtype::Int64, "시가총액"},
};

// AMOUNT has no row in the docstring's table (empty label).
const Table kIndexTickTable = {
    {"F16013", "SYMBOL", Dtype::String, "종목 단축코드"},
    {"F15312", "SESSION", Dtype::Int64, "장구분"},
    {"F30531", "TIME", Dtype::Int64, "체결시간"},
    {"F15313", "PRICE", Dtype::Float64, "체결가"},
    {"F15316", "CHG", Dtype::Float64, "등락"},
    {"F15326", "CHG_PCT", Dtype::Float64, "등락율"},
    {"F15317", "CHG_TYPE", Dtype::Int64, "등락구분"},
    {"F15314", "VOLUME", Dtype::Int64, "거래량 (동시호가시에는 예상)"},
    {"F30544", "AMOUNT", Dtype::Int64, ""},
    {"F15315", "VOLUME_ACC", Dtype::Int64, "누적거래량 (동시호가시에는 예상)"},
    {"F30546", "AMOUNT_ACC", Dtype::Int64, "누적거래대금 (정규장만)"},
    {"F15028", "MARKETCAP", Dtype::Int64, "시가총액"},
};

// The two stock bar tables differ only in their field suffix. The index table shares the "_01"
// fields of the stock 10-second bars but has float prices.
const Table kStock10sTable = bar_table("_01", Dtype::Int64);
const Table kStock1mTable = bar_table("_02", Dtype::Int64);
const Table kIndexBarTable = bar_table("_01", Dtype::Float64);
const Table kQuoteTable = quote_table();

// How the 10-second index bars become 1-minute bars, column by column.
const std::pair<const char*, const char*> kMinuteAgg[] = {
    {"DATE", "last"},       {"TIME", "first"},       {"SYMBOL", "last"},     {"OPEN", "first"},
    {"HIGH", "max"},        {"LOW", "min"},          {"CLOSE", "last"},      {"VOLUME", "sum"},
    {"AMOUNT", "sum"},      {"VOLUME_ACC", "last"},  {"AMOUNT_ACC", "last"}, {"CHG", "last"},
    {"CHG_PCT", "last"},    {"CHG_TYPE", "last"},
};

// --- docstrings -------------------------------------------------------------

// The docstring's words for the dtypes of a table.
struct Words {
    const char* str;
    const char* int64;
    const char* float64;
};
// The bar docstrings write plain dtype names. The tick docstrings write "string" and prefix the
// numeric types with np.
const Words kBarWords{"str", "int64", "float64"};
const Words kQuoteWords{"str", "np.int64", "np.float64"};
const Words kTickWords{"string", "np.int64", "np.float64"};

// String, Int64 and Float64 take the table's words. DateTime and Time fall through to type_word.
std::string word(const Words& w, Dtype d) {
    switch (d) {
        case Dtype::String: return w.str;
        case Dtype::Int64: return w.int64;
        case Dtype::Float64: return w.float64;
        default: return lm::type_word(d);
    }
}

// Column widths of the result tables, blanks included.
const std::vector<std::size_t> kBarWidths = {23, 26, 10};
// The tick widths serve the order-book and both tick docstrings; the bar widths serve the stock
// and index bar docstrings.
const std::vector<std::size_t> kTickWidths = {17, 34, 12};

// A value table carries its own widths and a literal separator rule, so each table lines up on its
// own terms.
struct ValueTable {
    const char* heading;
    std::vector<std::size_t> widths;
    const char* rule;
    std::vector<std::vector<std::string>> rows;
};

const std::vector<std::vector<std::string>> kChgTypeRows = {
    {"1", "상한"},     {"2", "상승"},     {"3", "보합"},     {"4", "하한"},    {"5", "하락"},
    {"6", "기세상한"}, {"7", "기세상승"}, {"8", "기세하한"}, {"9", "기세하락"},
};
// The CHG_TYPE codes, shown in the stock-tick, index-tick and bar docstrings.
const ValueTable kChgTypes{"- CHG_TYPE 등락구분 값의 의미", {4, 11}, "| -- | --------- |", kChgTypeRows};
const ValueTable kSessions{"- SESSION 장구분 값의 의미", {4, 23}, "| -- | --------------------  |",
                           {{"0", "장전"}, {"1", "동시호가(예상체결가)"}, {"2", "접속"}, {"3", "시간외단일가 동시"},
                            {"4", "시간외단일 접속"}, {"5", "BuyIn동시"}, {"6", "BuyIn접속"}}};
// kStockTimes and kIndexTimes differ in their rows and in the first dash group of their rules.
const ValueTable kStockTimes{"- TIME 체결시간 값의 의미", {12, 13}, "| ---------  | ----------- |",
                             {{"8300000 ~", "장중"}, {"~ 17000000", "장중"}, {"31000000", "장마감"},
                              {"41000000", "시간외마감"}}};
const ValueTable kIndexTimes{"- TIME 체결시간 값의 의미", {12, 13}, "| ---------- | ----------- |",
                             {{"8400000 ~", "장중"}, {"~ 15300000", "장중"}, {"31000000", "장마감"}}};
// One-digit codes stand one blank further right than two-digit ones.
const ValueTable kTradeTypes{"- TRADE_TYPE 체결성향 값의 의미", {5, 11}, "| --  | --------- |",
                             {{" 1", "B"}, {" 2", "BB"}, {" 3", "동시"}, {" 4", "S"}, {" 5", "SS"}, {" 9", "대량"},
                              {"10", "바스켓"}, {"11", "신고대량"}, {"27", "경매매"}}};

// kCaution appears in the trade_index, intra_stock and index-bar docstrings.
const char* const kCaution = "<주의> 일중 시장정보의 경우 거래소 상황에 따라 원 데이터 자체가 일부 누락될 수 있습니다.";
const char* const kIntervalParam = ":param Literal[\"10S\", \"1M\"] interval: 시간간격.";
const char* const kIntervalMore = "\"10S\"이면 10초 간격, \"1M\"이면 1분 간격. 디폴트 \"1M\"";
const char* const kMarketParam = ":param str market: 업종/지수의 시장 구문 문자열 (\"유가증권\" 또는 \"코스닥\")";

// This Doc indents continuations and tables by fixed blank counts, unlike the layout of the daily
// module's Doc.
class Doc : public lm::DocBuilder<Doc> {
public:
    using DocBuilder::DocBuilder;
    // Continuation of a parameter or return line.
    Doc& cont(std::string_view s) { return at(7, s); }
    // Writes the return line, then the pointer to the column table at seven blanks. The caller
    // adds the blank line.
    Doc& returns(std::string_view type_and_text) {
        line(":return " + std::string(type_and_text));
        return cont("컬럼은 아래의 표 참조");
    }
    // The result table, six blanks deep; `date_first` lists DATE before DATETIME.
    Doc& columns(const Table& t, const std::vector<std::size_t>& widths, const Words& w, bool date_first = false) {
        std::vector<std::vector<std::string>> rows;
        for (const Col& c : t)
            if (!c.label.empty()) rows.push_back({c.name, c.label, word(w, c.dtype)});
        // The swap needs at least two labelled rows. For the bar tables it shows DATE before
        // DATETIME while the frame keeps DATETIME first.
        if (date_first) std::swap(rows[0], rows[1]);
        // The rule under the header comes from align_rule for the same widths.
        return padded_table(6, widths, {"필드명", "의미", "타입"}, align_rule(widths), rows);
    }
    // An empty line, the heading six blanks deep, an empty line and the table eight blanks deep.
    Doc& values(const ValueTable& v) {
        line().at(6, v.heading).line();
        return padded_table(8, v.widths, {"값", "의미"}, v.rule, v.rows);
    }
    // Each call becomes its own ">>> " line after the import line. No blank line is added at the
    // end.
    Doc& examples(std::initializer_list<std::string> calls) {
        line("##### 예제 코드").line().line(">>> import lumora as lm");
        for (auto& c : calls) line(">>> " + c);
        return *this;
    }
};

// The return line says pd.Series, matching the squeeze in quote_request.
const char* quote_doc() {
    Doc d("주식 종목의 호가 정보를 반환하는 함수");
    d.api_urls({"/stock/m001/hoga_info", "/stock/m003/hoga_info"}).line();
    d.line(":param str symbol: 주식 종목의 단축 종목코드");
    d.returns("pd.Series: 주식 종목의 호가 정보").line();
    d.columns(kQuoteTable, kTickWidths, kQuoteWords).line();
    return d.examples({"lm.quote_stock(\"005930\")"}).line().done();
}

const char* trade_stock_doc() {
    Doc d("예상 체결가를 포함한 주식 종목의 체결 틱데이터 정보를 반환하는 함수");
    d.api_urls({"/stock/m001/tick_info", "/stock/m003/tick_info"}).line();
    d.line(":param str symbol: 주식 종목의 단축 종목코드");
    d.line(":param int count: 체결 데이터 개수");
    d.line(":param str loc: 데이터 위치를 나타내는 문자열.");
    d.more("loc=\"open\"면 장시작부터 count 개수만큼");
    d.more("loc=\"last\"면 현재시점부터 과거로 count 개수만큼");
    d.returns("pd.Series: 주식 종목의 체결 틱데이터 정보").line();
    d.columns(kStockTickTable, kTickWidths, kTickWords);
    // The value tables follow in this order: SESSION, TIME, TRADE_TYPE, CHG_TYPE. Two blank lines
    // then come before the examples.
    d.values(kSessions).values(kStockTimes).values(kTradeTypes).values(kChgTypes).line().line();
    return d.examples({"lm.trade_stock(\"005930\", 10)", "lm.trade_stock(\"005930\", 10, \"open\")"}).line().done();
}

const char* trade_index_doc() {
    // This docstring ends after its value tables and has no examples.
    Doc d("예상지수를 포함한 업종 지수의 당일 일중(intraday) 틱데이터를 반환하는 함수");
    d.line("주기는 지수에 따라 1초, 2초, 또는 10초로 다름").line();
    d.api_urls({"/stock/m002/tick_info", "/stock/m004/tick_info"}).line();
    d.line(kCaution).line();
    d.line(kMarketParam).line(":param str symbol: 업종의 코드");
    d.returns("pd.DataFrame: 업종 일중 틱데이터").line();
    d.columns(kIndexTickTable, kTickWidths, kTickWords);
    return d.values(kSessions).values(kIndexTimes).values(kChgTypes).line().done();
}

const char* intra_stock_doc() {
    Doc d("주식 종목의 당일 일중(intraday) 시장정보를 반환하는 함수");
    d.line(kCaution).line();
    // Four paths: the 10-second intra_info path and the 1-minute intra_date path for each market.
    d.api_urls({"/stock/m001/intra_info", "/stock/m003/intra_info", "/stock/m001/intra_date",
                "/stock/m003/intra_date"})
        .line();
    d.line(":param str symbol: 주식 종목의 단축 종목코드");
    d.line(":param DATE_IN date: 날짜 정보");
    d.line(kIntervalParam).cont(kIntervalMore).cont("10초는 당일만 가능");
    d.returns("pd.DataFrame: 주식 일중 시장정보").line();
    // One docstring table, drawn from the 10-second table, stands for both intervals, since the
    // 1-minute table has the same names and labels.
    d.columns(kStock10sTable, kBarWidths, kBarWords, true).values(kChgTypes).line();
    return d.examples({"lm.intra_stock(\"005930\")", "lm.intra_stock(\"005930\", interval=\"10S\")",
                       "lm.intra_stock(\"005930\", \"2023-01-02\")"})
        .line()
        .done();
}

const char* index_bars_doc(const char* summary, const std::vector<std::string>& paths, bool with_market,
                           const char* symbol_text, const char* function, bool closing_blank) {
    Doc d(summary);
    d.api_urls(paths).line();
    d.line(kCaution).line();
    if (with_market) d.line(kMarketParam);
    d.line(std::string(":param str symbol: ") + symbol_text);
    d.line(kIntervalParam).cont(kIntervalMore).line();
    d.returns("pd.DataFrame: 업종 일중 시장정보").line();
    d.columns(kIndexBarTable, kBarWidths, kBarWords, true).values(kChgTypes).line();
    // Example: with_market and function "intra_index" give lm.intra_index("유가증권", "1") and
    // lm.intra_index("유가증권", "1", "10S").
    std::string first = with_market ? "\"유가증권\", \"1\"" : "\"1\"";
    std::string call = std::string("lm.") + function + "(" + first;
    d.examples({call + ")", call + ", \"10S\")"});
    // closing_blank is false only for intra_kospi_index.
    if (closing_blank) d.line();
    return d.done();
}

// --- bodies -----------------------------------------------------------------

// The path of a stock's market, or the market-name error.
const char* stock_path(py::handle market, const char* kospi_path, const char* kosdaq_path) {
    // Any market other than the two known names ends in market_name_error.
    if (equals_text(market, kKospi)) return kospi_path;
    if (equals_text(market, kKosdaq)) return kosdaq_path;
    lm::market_name_error(market);
}

[[noreturn]] void interval_error() {
    lm::raise(PyExc_ValueError, "interval 인수는 \"10S\", \"1M\" 두 가지만 가능.");
}

// The base payload holds only jcode; each caller adds its own keys.
py::dict symbol_payload(py::handle symbol) {
    py::dict payload;
    payload["jcode"] = symbol;
    return payload;
}

// _quote_stock(url, symbol)
py::object quote_request(const lm::Args& a) {
    py::dict payload = symbol_payload(a[1]);
    py::list column_info = lm::build_table(a, kQuoteTable);
    // squeeze turns a one-row result into a Series indexed by column name, which matches the
    // registered pd.Series return type.
    return a.global("call_api")(a[0], payload, "column_info"_a = column_info).attr("squeeze")();
}

// quote_stock(symbol)
py::object quote_stock(const lm::Args& a) {
    py::object market = a.global("get_stock_market")(a[0]);
    const char* url = stock_path(market, "/stock/m001/hoga_info", "/stock/m003/hoga_info");
    return a.global("_quote_stock")(url, a[0]);
}

// _trade_stock(url, symbol, count, order)
py::object trade_request(const lm::Args& a) {
    py::dict payload = symbol_payload(a[1]);
    // dcnt carries the count exactly as the caller gave it.
    payload["dcnt"] = a[2];
    payload["order"] = a[3];
    py::list column_info = lm::build_table(a, kStockTickTable);
    // Ticks are sorted on SERIAL.
    return a.global("call_api")(a[0], payload, "column_info"_a = column_info, "sort_key"_a = "SERIAL");
}

// trade_stock(symbol, count, loc)
py::object trade_stock(const lm::Args& a) {
    py::handle symbol = a[0], count = a[1], loc = a[2];
    // The count is checked to be an int at registration. Here zero and negative values raise,
    // before any market lookup.
    if (lm::compare(count, py::int_(0), Py_LE)) lm::raise(PyExc_ValueError, "count는 양의 정수");
    // Example: loc "last" gives order "DESC" and "open" gives "ASC". Any other text raises.
    bool last = equals_text(loc, "last");
    if (!last && !equals_text(loc, "open")) lm::raise(PyExc_ValueError, "loc는 문자열 open 또는 last");
    const char* order = last ? "DESC" : "ASC";
    py::object market = a.global("get_stock_market")(symbol);
    const char* url = stock_path(market, "/stock/m001/tick_info", "/stock/m003/tick_info");
    return a.global("_trade_stock")(url, symbol, count, order);
}

struct BarRequest {
    const Table* table;
    bool dated;  // the payload names the day in edate
};

// _intra_stock_10s(url, symbol) and _intra_stock_1m(url, symbol, date)
py::object bar_request(const lm::Args& a) {
    const auto& r = a.data<BarRequest>();
    py::object edate;
    // Only the 1-minute request has a date. It is converted by _date2dt and formatted as YYYYMMDD,
    // e.g. 2 January 2023 becomes "20230102".
    if (r.dated) edate = a.global("_date2dt")(a[2]).attr("strftime")("%Y%m%d");
    py::dict payload = symbol_payload(a[1]);
    if (r.dated) payload["edate"] = edate;
    py::list column_info = lm::build_table(a, *r.table);
    // Rows are sorted on DATETIME.
    return a.global("call_api")(a[0], payload, "column_info"_a = column_info, "sort_key"_a = "DATETIME");
}

// intra_stock(symbol, date, interval)
py::object intra_stock(const lm::Args& a) {
    py::handle symbol = a[0], date = a[1], interval = a[2];
    // The market is looked up before the interval is checked, so even a call rejected later still
    // does the lookup.
    py::object market = a.global("get_stock_market")(symbol);
    bool possible_10s = true;
    // With no date, 10-second data counts as possible. With a date, it counts as possible only
    // when that date equals today's.
    if (!date.is_none()) {
        py::object date_dt = a.global("_date2dt")(date);
        py::object today = a.global("dt").attr("date").attr("today")();
        possible_10s = lm::compare(date_dt, today, Py_EQ);
    }
    if (equals_text(interval, "10S")) {
        // Any date other than today raises when combined with "10S".
        if (!possible_10s) lm::raise(PyExc_ValueError, "과거일자는 10초 데이터를 제공하지 않음");
        const char* url = stock_path(market, "/stock/m001/intra_info", "/stock/m003/intra_info");
        return a.global("_intra_stock_10s")(url, symbol);
    }
    if (equals_text(interval, "1M")) {
        const char* url = stock_path(market, "/stock/m001/intra_date", "/stock/m003/intra_date");
        // The date is forwarded as given, None included, and bar_request converts it.
        return a.global("_intra_stock_1m")(url, symbol, date);
    }
    // Any interval other than "10S" or "1M" raises.
    interval_error();
}

// _intra_index(url, symbol, interval): the 10-second bars, or 1-minute bars
// resampled from them. A bin holds the bars after its left edge up to and
// including the next whole minute and is labelled by its left edge; the first
// bin, labelled before the day's first bar, is dropped.
py::object index_bars(const lm::Args& a) {
    py::handle interval = a[2];
    bool one_minute = equals_text(interval, "1M");
    // The interval is checked before any request is made.
    if (!one_minute && !equals_text(interval, "10S")) interval_error();

    py::dict payload = symbol_payload(a[1]);
    py::list column_info = lm::build_table(a, kIndexBarTable);
    py::object df = a.global("call_api")(a[0], payload, "column_info"_a = column_info, "sort_key"_a = "DATETIME");
    // The first DATETIME of the sorted frame is the day's first bar. It becomes the lower bound
    // kept after resampling.
    py::object start_dt = df["DATETIME"].attr("iloc")[py::int_(0)];
    if (!one_minute) return df;

    py::dict how;
    // DATETIME becomes the index and so has no entry here. Every other column gets its rule from
    // kMinuteAgg.
    for (const auto& [column, agg] : kMinuteAgg) how[column] = agg;
    // Worked example: with a first bar at 09:00:00 and bars every ten seconds, that bar lands in
    // the bin (08:59:00, 09:00:00] labelled 08:59:00. The bars from 09:00:10 to 09:01:00 fall in
    // the bin labelled 09:00:00.
    py::object bars = df.attr("set_index")("DATETIME")
                          .attr("resample")("1min", "closed"_a = "right")
                          .attr("agg")(how)
                          .attr("reset_index")();
    // TIME is replaced by the time of day of each bin label, overriding its "first" aggregate.
    lm::set_item(bars, "TIME", bars["DATETIME"].attr("dt").attr("time"));
    // The comparison yields a boolean Series for DATETIME >= start_dt; in the example it drops
    // only the 08:59:00 bin. A null result means Python has set an error, which is rethrown.
    PyObject* mask = PyObject_RichCompare(py::object(bars["DATETIME"]).ptr(), start_dt.ptr(), Py_GE);
    if (!mask) throw py::error_already_set();
    // reinterpret_steal takes over the new reference that the comparison returned. The index is
    // not reset after filtering.
    return bars[py::reinterpret_steal<py::object>(mask)];
}

// intra_kospi_index / intra_kosdaq_index (symbol, interval)
py::object market_index_bars(const lm::Args& a) {
    // The path comes from the registration data, and interval is passed by keyword.
    return a.global("_intra_index")(a.data<const char*>(), a[0], "interval"_a = a[1]);
}

// intra_index(market, symbol, interval)
py::object intra_index(const lm::Args& a) {
    py::handle market = a[0];
    // Dispatches to the market's public function, forwarding symbol and interval.
    if (equals_text(market, kKospi)) return a.global("intra_kospi_index")(a[1], a[2]);
    if (equals_text(market, kKosdaq)) return a.global("intra_kosdaq_index")(a[1], a[2]);
    lm::market_name_error(market);
}

// trade_index(market, symbol). Ticks that share a TIME keep the service's
// order: the sort is a stable one.
py::object trade_index(const lm::Args& a) {
    py::handle market = a[0];
    py::dict payload = symbol_payload(a[1]);
    // The payload and the table are built before the market is checked.
    py::list column_info = lm::build_table(a, kIndexTickTable);
    const char* url;
    if (equals_text(market, kKospi))
        url = "/stock/m002/tick_info";
    else if (equals_text(market, kKosdaq))
        url = "/stock/m004/tick_info";
    else
        lm::market_name_error(market);
    py::object df = a.global("call_api")(url, payload, "column_info"_a = column_info);
    // Sorted on TIME with a stable sort, then renumbered from zero.
    return df.attr("sort_values")("TIME", "kind"_a = "stable").attr("reset_index")("drop"_a = true);
}

// --- declarations -----------------------------------------------------------

lm::Param url_param() { return {"url", "str", Check::Str}; }
lm::Param symbol_param() { return {"symbol", "str", Check::Str}; }
lm::Param market_param() { return {"market", "str", Check::Str}; }
// interval defaults to "1M" wherever this parameter is used.
lm::Param interval_param() { return {"interval", "Literal['10S', '1M']", Check::Any, py::str("1M")}; }

const char* const kKospiBarsPath = "/stock/m002/intra_info";
const char* const kKosdaqBarsPath = "/stock/m004/intra_info";
// The 10-second request sends only jcode; the 1-minute request also sends edate.
const BarRequest kStock10s{&kStock10sTable, false};
const BarRequest kStock1m{&kStock1mTable, true};

}  // namespace

PYBIND11_MODULE(intra, m) {
    m.doc() = "lumora.data.stock.intra 모듈은 주식 및 지수의 종목별 일중(intraday) 정보를 제공합니다.\n\n";
    m.attr("__module_order__") = 4;
    // Only public names are listed, which keeps the "_" helpers out of star imports.
    m.attr("__all__") = lm::str_list({"intra_stock", "quote_stock", "trade_stock", "intra_index",
                                      "intra_kospi_index", "intra_kosdaq_index", "trade_index"});
    lm::import_as(m, "dt", "datetime");
    lm::import_from(m, "typing", "Literal");
    lm::import_as(m, "np", "numpy");
    lm::import_as(m, "pd", "pandas");
    // The bodies reach these names through a.global: _date2dt and dt in intra_stock and
    // bar_request, call_api and get_stock_market in the rest. They must be imported before any
    // call.
    lm::import_from(m, "lumora._utils", "DATE_IN");
    lm::import_from(m, "lumora._utils", "_date2dt");
    lm::import_from(m, "lumora.data._core_", "call_api");
    lm::import_from(m, "lumora.data.stock.symbol", "get_stock_market");

    for (const Table* t : {&kStock10sTable, &kStock1mTable, &kIndexBarTable, &kQuoteTable, &kStockTickTable,
                           &kIndexTickTable})
        lm::make_text_rows(*t);

    // Has no data, because quote_request uses kQuoteTable directly.
    lm::make_function(m, {
        .name = "_quote_stock",
        .params = {url_param(), symbol_param()},
        .returns = "pd.Series",
        .doc = Doc("주식 종목의 호가 정보 출력")
                   .line(":param str url: 소속시장에 따른 API 호출 URL")
                   .line(":param str symbol: quote_stock() 참조")
                   .line(":return pd.Series: quote_stock() 참조")
                   .done(),
        .body = quote_request,
    });
    lm::make_function(m, {
        .name = "quote_stock",
        .params = {symbol_param()},
        .returns = "pd.Series",
        .doc = quote_doc(),
        .body = quote_stock,
    });
    lm::make_function(m, {
        .name = "_trade_stock",
        .params = {url_param(), symbol_param(), {"count", "int", Check::Int}, {"order", "str", Check::Str}},
        .returns = "pd.DataFrame",
        .doc = Doc("예상 체결가를 포함한 주식 종목의 체결 틱데이터 정보 출력")
                   .line(":param str url: 소속시장에 따른 API 호출 URL")
                   .line(":param str symbol: trade_stock() 참조")
                   .line(":param str count: trade_stock() 참조")
                   .line(":param str order: trade_stock() 참조")
                   .line(":return pd.Series: trade_stock() 참조")
                   .done(),
        .body = trade_request,
    });
    // loc defaults to "last", so trade_stock sends order "DESC" unless the caller says otherwise.
    lm::make_function(m, {
        .name = "trade_stock",
        .params = {symbol_param(), {"count", "int", Check::Int}, {"loc", "str", Check::Str, py::str("last")}},
        .returns = "pd.DataFrame",
        .doc = trade_stock_doc(),
        .body = trade_stock,
    });
    lm::make_function(m, {
        .name = "_intra_stock_10s",
        .params = {url_param(), symbol_param()},
        .returns = "pd.DataFrame",
        .doc = Doc("주식 종목의 당일 일중(intraday) 10초 시장정보 출력")
                   .line(":param str url: 소속시장에 따른 API 호출 URL")
                   .line(":param str symbol: intra_stock() 참조")
                   .line(":return pd.DataFrame: intra_stock() 참조")
                   .done(),
        .body = bar_request,
        .data = &kStock10s,
    });
    // date has no default here, unlike the date parameter of intra_stock.
    lm::make_function(m, {
        .name = "_intra_stock_1m",
        .params = {url_param(), symbol_param(), {"date", "DATE_IN"}},
        .returns = "pd.DataFrame",
        .doc = Doc("주식 종목의 과거 일중(intraday) 1분 시장정보 출력")
                   .line(":param str url: 소속시장에 따른 API 호출 URL")
                   .line(":param str symbol: intra_stock() 참조")
                   .line(":param DATE_IN date: 날짜 정보")
                   .line(":return pd.DataFrame: intra_stock() 참조")
                   .done(),
        .body = bar_request,
        .data = &kStock1m,
    });
    lm::make_function(m, {
        .name = "intra_stock",
        .params = {symbol_param(), {"date", "DATE_IN", Check::Any, py::none()}, interval_param()},
        .returns = "pd.DataFrame",
        .doc = intra_stock_doc(),
        .body = intra_stock,
    });
    // Has no data, because market_index_bars passes the path in as its url.
    lm::make_function(m, {
        .name = "_intra_index",
        .params = {url_param(), symbol_param(), interval_param()},
        .returns = "pd.DataFrame",
        .doc = Doc("업종 지수의 당일 일중(intraday) 시장정보를 반환하는 함수")
                   .line(":param str url: 시장에 따른 API 호출 URL")
                   .line(":param str symbol: intra_index() 참조")
                   .line(kIntervalParam)
                   .cont(kIntervalMore)
                   .line(":return pd.DataFrame: intra_index() 참조")
                   .done(),
        .body = index_bars,
    });
    // The data is the address of kKospiBarsPath, which market_index_bars reads as a const char*.
    lm::make_function(m, {
        .name = "intra_kospi_index",
        .params = {symbol_param(), interval_param()},
        .returns = "pd.DataFrame",
        .doc = index_bars_doc("거래소 업종 지수의 당일 일중(intraday) 시장정보를 반환하는 함수", {kKospiBarsPath},
                              false, "거래소 업종의 코드", "intra_kospi_index", false),
        .body = market_index_bars,
        .data = &kKospiBarsPath,
    });
    lm::make_function(m, {
        .name = "intra_kosdaq_index",
        .params = {symbol_param(), interval_param()},
        .returns = "pd.DataFrame",
        .doc = index_bars_doc("코스닥 업종 지수의 당일 일중(intraday) 시장정보를 반환하는 함수", {kKosdaqBarsPath},
                              false, "코스닥 업종의 코드", "intra_kosdaq_index", true),
        .body = market_index_bars,
        .data = &kKosdaqBarsPath,
    });
    lm::make_function(m, {
        .name = "intra_index",
        .params = {market_param(), symbol_param(), interval_param()},
        .returns = "pd.DataFrame",
        .doc = index_bars_doc("업종 지수의 당일 일중(intraday) 10초/1분 단위 시장정보를 반환하는 함수",
                              {kKospiBarsPath, kKosdaqBarsPath}, true, "업종의 코드", "intra_index", true),
        .body = intra_index,
    });
    lm::make_function(m, {
        .name = "trade_index",
        .params = {market_param(), symbol_param()},
        .returns = "pd.DataFrame",
        .doc = trade_index_doc(),
        .body = trade_index,
    });
}
