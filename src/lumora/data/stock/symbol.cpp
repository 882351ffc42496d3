// lumora.data.stock.symbol: the symbol directory. Memoised listings of the
// stocks and sector indices of both markets, the market and security group of
// a stock, and symbol search by words of the Korean name.
//
// Every public function is published as functools.cache(<function>): each
// listing is fetched once per process and handed out as the same object.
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

// --- docstrings -------------------------------------------------------------

using lm::quoted;

struct Row {
    std::string cells[3];
};

class Doc : public lm::DocBuilder<Doc> {
public:
    using DocBuilder::DocBuilder;
    // Appends the example section: a heading line, a blank line, the import line, then one line
    // per call with the prompt prefix. For example {"lm.symbol_stock()"} gives ">>>
    // lm.symbol_stock()". Returns the builder so it chains into done().
    Doc& example(std::initializer_list<const char*> calls) {
        line("##### 예제 코드");
        line();
        line(">>> import lumora as lm");
        for (const char* c : calls) line(std::string(">>> ") + c);
        return *this;
    }
};

// Column meanings of the listings, as the docstrings' result tables give them.
struct Column {
    // name is the result column, label its meaning and type the dtype text shown in the docstring
    // table; none of these reach the request.
    const char* name;
    const char* label;
    const char* type;
};

// Stock columns in docstring order. The MARKET row is left out because its meaning differs per
// listing, and stock_listing_doc appends it.
const Column kStockColumns[] = {
    {"ISIN", "ISIN 종목코드", "str"},
    {"SYMBOL", "단축 종목코드", "str"},
    {"NAME", "한글 종목명", "str"},
    {"NAME_EN", "영문 종목명", "str"},
    {"SEC_TYPE", "증권그룹", "str"},
    {"ADMIN_ISSUE", "주식통합시장조치", "int64"},
};

// Index columns for the docstrings; a MARKET row is added only when index_listing_doc receives a
// market_label.
const Column kIndexColumns[] = {
    {"SYMBOL", "지수코드", "str"},
    {"NAME", "한글 지수명", "str"},
    {"NAME_EN", "영문 지수명", "str"},
};

// Two cells per row, to match the two headings sec_type_table passes to table(); the first cell is
// the SEC_TYPE code as it appears in the data.
const std::vector<std::vector<std::string>> kSecTypes = {
    {"ST", "주권(주식)"},
    {"EF", "상장지수펀드 (ETF: Exchange Traded Fund)"},
    {"EN", "상장지수증권 (ETN: Exchange Traded Note)"},
    {"FS", "외국주권"},
    {"DR", "주식예탁증서 (DR: Depository Receipt)"},
    {"RT", "부동산투자회사"},
    {"IF", "사회간접자본투융자회사"},
    {"MF", "증권투자회사"},
    {"SC", "선박투자회사"},
};

// ADMIN_ISSUE values are written as text because the table cells are strings, although the column
// itself is int64.
const std::vector<std::vector<std::string>> kAdminIssues = {
    {"0", "정상"},       {"10", "시초가산출"}, {"20", "투자주의"},   {"21", "투자경고"},
    {"22", "투자위험"},  {"30", "불성실공시"}, {"40", "투자유의"},   {"50", "관리지정"},
    {"60", "거래정지"},  {"61", "거래중단"},   {"70", "정리매매"},   {"80", "단기과열"},
    {"89", "공매도금지"}, {"91", "기타"},
};

// Headings shared by several docstrings, so the stock listings and get_stock_type print the same
// text.
const char* const kSecTypeHeading = "SEC_TYPE 증권그룹 값의 의미";
const char* const kAdminIssueHeading = "ADMIN_ISSUE 주식통합시장조치 값의 의미";

// Writes the heading, a blank line, the SEC_TYPE table and a trailing blank line into d, then
// returns d so callers can keep chaining. Used by all three stock listings and by get_stock_type.
Doc& sec_type_table(Doc& d) {
    return d.line(kSecTypeHeading).line().table({"유형문자열", "유형설명"}, kSecTypes).line();
}

// One of the three stock listings; `market_label` is the MARKET row's meaning.
const char* stock_listing_doc(const char* summary, std::initializer_list<const char*> paths,
                              const char* returns, const std::string& market_label, const char* call) {
    // Seven rows result: the six kStockColumns entries followed by MARKET, which is why MARKET
    // comes last in each stock listing's table.
    std::vector<std::vector<std::string>> rows;
    for (auto& c : kStockColumns) rows.push_back({c.name, c.label, c.type});
    rows.push_back({"MARKET", market_label, "str"});
    Doc d(summary);
    d.line("- ISIN 종목코드순으로 정렬.").api_urls(paths).line();
    d.line(std::string(":return pd.DataFrame: ") + returns).line();
    d.table({"열 이름", "뜻", "데이터 타입"}, rows).line();
    sec_type_table(d);
    d.line(kAdminIssueHeading).line().table({"값", "유형설명"}, kAdminIssues).line();
    return d.example({call}).done();
}

// Same layout as stock_listing_doc but without the code tables. A null market_label leaves three
// rows, as for the two single-market index listings, whose frames carry no MARKET column.
const char* index_listing_doc(const char* summary, std::initializer_list<const char*> paths,
                              const char* returns, const char* market_label, const char* call) {
    std::vector<std::vector<std::string>> rows;
    for (auto& c : kIndexColumns) rows.push_back({c.name, c.label, c.type});
    if (market_label) rows.push_back({"MARKET", market_label, "str"});
    Doc d(summary);
    d.line("- 지수코드순으로 정렬.").api_urls(paths).line();
    d.line(std::string(":return pd.DataFrame: ") + returns).line();
    d.table({"열 이름", "뜻", "데이터 타입"}, rows).line();
    return d.example({call}).done();
}

// Both quoted market names joined by " 또는 ", used in the MARKET rows of symbol_stock and
// symbol_index.
std::string both_markets() { return quoted(kKospi) + " 또는 " + quoted(kKosdaq); }

// --- column tables ----------------------------------------------------------

// A column of a listing's request table. Rows whose dtype is text are fixed
// triples made once at load; the ADMIN_ISSUE row reads `np` at every call.
struct TableRow {
    // field is the service field code, name the resulting column and dtype the type text. A null
    // dtype marks the row that build_table must make on each call with numpy's int64.
    const char* field;
    const char* name;
    const char* dtype;  // nullptr: numpy int64
    // Filled by make_constants and never released, so build_table can append the same tuple to
    // every request.
    PyObject* constant = nullptr;
};

// Row order is the order of the request table handed to call_api; the MARKET row has an empty
// field code.
TableRow kStockTable[] = {
    {"F16012", "ISIN", "string"},   {"F16013", "SYMBOL", "string"},  {"F16002", "NAME", "string"},
    {"F16004", "NAME_EN", "string"}, {"F34501", "SEC_TYPE", "string"}, {"F18070", "ADMIN_ISSUE", nullptr},
    {"", "MARKET", "string"},
};

TableRow kIndexTable[] = {
    {"F16013", "SYMBOL", "string"},
    {"F16002", "NAME", "string"},
    {"F16004", "NAME_EN", "string"},
};

// Builds and releases a (field, name, dtype) tuple for every row that has a dtype, and leaves
// constant null for the int64 row. Module init calls it before any function is published, so
// build_table never meets a text row without its tuple.
template <std::size_t N>
void make_constants(TableRow (&rows)[N]) {
    for (auto& r : rows)
        if (r.dtype) r.constant = py::make_tuple(r.field, r.name, r.dtype).release().ptr();
}

// Returns a fresh list on each call. The int64 row looks np up in the module's globals at call
// time, so np must be bound there; import_as in module init does that.
template <std::size_t N>
py::list build_table(const lm::Args& a, const TableRow (&rows)[N]) {
    py::list table;
    for (auto& r : rows) {
        if (r.constant)
            table.append(py::handle(r.constant));
        else
            table.append(py::make_tuple(r.field, r.name, a.global("np").attr("int64")));
    }
    return table;
}

// --- bodies -----------------------------------------------------------------

struct Listing {
    // Request path and market name for one single-market listing. It is stored by address as
    // FunctionDef data and read back with a.data<Listing>(), so the instances below must outlive
    // the functions.
    const char* path;
    const char* market;
};

// Writes NAME back with every space character removed, so "A B C" becomes "ABC"; df is changed in
// place.
void remove_spaces(py::handle df) {
    lm::set_item(df, "NAME", df["NAME"].attr("str").attr("replace")(" ", ""));
}

// Fetches the listing sorted by ISIN, then sets MARKET to the listing's market on every row and
// casts that column to pandas' string dtype.
py::object single_stock_listing(const lm::Args& a) {
    const auto& listing = a.data<Listing>();
    py::object df = a.global("call_api")(listing.path, "column_info"_a = build_table(a, kStockTable),
                                         "sort_key"_a = "ISIN");
    lm::set_item(df, "MARKET", py::str(listing.market));
    lm::set_item(df, "MARKET", df["MARKET"].attr("astype")("string"));
    remove_spaces(df);
    return df;
}

// Fetches through the module globals, which hold the cached wrappers, so each single-market
// listing is fetched at most once per process. concat returns a new frame, and sort plus
// reset_index renumber it 0..n-1, so the cached listings are left as they were.
py::object symbol_stock(const lm::Args& a) {
    py::object kospi = a.global("symbol_kospi_stock")();
    py::object kosdaq = a.global("symbol_kosdaq_stock")();
    py::object df = a.global("pd").attr("concat")(py::make_tuple(kospi, kosdaq));
    df = df.attr("sort_values")("ISIN").attr("reset_index")("drop"_a = true);
    remove_spaces(df);
    return df;
}

// Index listings are requested without a sort key and get no MARKET column.
py::object single_index_listing(const lm::Args& a) {
    const auto& listing = a.data<Listing>();
    py::object df = a.global("call_api")(listing.path, "column_info"_a = build_table(a, kIndexTable));
    remove_spaces(df);
    return df;
}

py::object symbol_index(const lm::Args& a) {
    // The memoised single-market listings are shared with every caller: the
    // MARKET column goes on copies, so those listings keep their three columns.
    py::object kospi = a.global("symbol_kospi_index")().attr("copy")();
    lm::set_item(kospi, "MARKET", py::str(kKospi));
    py::object kosdaq = a.global("symbol_kosdaq_index")().attr("copy")();
    lm::set_item(kosdaq, "MARKET", py::str(kKosdaq));
    // reset_index(drop=True) replaces the two overlapping index ranges, one per market, with a
    // single 0..n-1 range; the column selection fixes the order as SYMBOL, NAME, NAME_EN, MARKET.
    py::object df = a.global("pd").attr("concat")(py::make_tuple(kospi, kosdaq)).attr("reset_index")("drop"_a = true);
    return df[lm::str_list({"SYMBOL", "NAME", "NAME_EN", "MARKET"})];
}

// Raises ValueError whose text quotes the symbol, as in symbol="999999". It is declared noreturn,
// so callers may end without a return after it.
[[noreturn]] void unknown_symbol(py::handle symbol) {
    py::object text = py::str("symbol=\"") + py::str(symbol) + py::str("\" : 알 수 없는 종목코드입니다");
    lm::raise_object(PyExc_ValueError, text);
}

// Tests membership in the cached kKospi stock symbols first, so a code present in both listings is
// reported as kKospi; a code found in neither raises ValueError.
py::object get_stock_market(const lm::Args& a) {
    py::handle symbol = a[0];
    if (lm::contains(a.global("symbol_kospi_stock")()["SYMBOL"].attr("values"), symbol)) return py::str(kKospi);
    if (lm::contains(a.global("symbol_kosdaq_stock")()["SYMBOL"].attr("values"), symbol)) return py::str(kKosdaq);
    unknown_symbol(symbol);
}

py::object get_stock_type(const lm::Args& a) {
    py::handle symbol = a[0];
    py::object df = a.global("symbol_stock")();
    // Element-wise == on the SYMBOL column gives a boolean mask; its new reference is handed to
    // reinterpret_steal below, which releases it.
    PyObject* mask = PyObject_RichCompare(py::object(df["SYMBOL"]).ptr(), symbol.ptr(), Py_EQ);
    if (!mask) throw py::error_already_set();
    py::object selected = df[py::reinterpret_steal<py::object>(mask)];
    // Zero matches and duplicate matches both count as unknown, so a code listed twice in the
    // combined frame raises ValueError.
    if (py::len(selected) != 1) unknown_symbol(symbol);
    py::object value = selected["SEC_TYPE"].attr("iloc")[py::int_(0)];
    // A None value is returned as is; any other value that is not exactly str raises TypeError
    // naming its type.
    if (!value.is_none() && !PyUnicode_CheckExact(value.ptr())) {
        PyErr_Format(PyExc_TypeError, "Expected %s, got %.200s", "str", Py_TYPE(value.ptr())->tp_name);
        throw py::error_already_set();
    }
    return value;
}

// Each keyword, read as a regular expression, filters the rows by NAME in turn.
py::object search(const lm::Args& a, const char* listing) {
    py::object df = a.global(listing)();
    // str.match anchors at the start of NAME, so wrapping each keyword in .* on both sides matches
    // it anywhere in the name.
    py::str any(".*");
    // Keywords narrow the frame one after another: for ("A", "B"), only names containing A and
    // then B survive. With no keywords the cached listing object itself is returned.
    for (py::handle keyword : a.varargs()) {
        // Formats the keyword with an empty spec, as format(keyword) would, so non-str arguments
        // are accepted; the new string is stolen into the pattern below. Regex characters in a
        // keyword keep their meaning, so "." matches any character.
        PyObject* text = PyObject_Format(keyword.ptr(), nullptr);
        if (!text) throw py::error_already_set();
        py::object pattern = any + py::reinterpret_steal<py::str>(text) + any;
        py::object matches = df["NAME"].attr("str").attr("match")(pattern);
        df = df[matches].attr("reset_index")("drop"_a = true);
    }
    return df;
}

py::object symbol_search_stock(const lm::Args& a) { return search(a, "symbol_stock"); }
py::object symbol_search_index(const lm::Args& a) { return search(a, "symbol_index"); }

// Static, so the addresses given as FunctionDef data stay valid for the life of the module.
const Listing kKospiStock{"/stock/m001/code_info", kKospi};
const Listing kKosdaqStock{"/stock/m003/code_info", kKosdaq};
const Listing kKospiIndex{"/stock/m002/code_info", kKospi};
const Listing kKosdaqIndex{"/stock/m004/code_info", kKosdaq};

const char* const kSymbolParamLine = ":param str symbol: 조회할 종목의 단축 종목코드";

}  // namespace

// Imports come first because the bodies read cache, np, pd and call_api from the module, and the
// constant tuples are built before any function can run.
PYBIND11_MODULE(symbol, m) {
    m.doc() = "lumora.data.stock.symbol 모듈은 주식 및 지수의 심볼(코드) 정보를 제공합니다.\n\n";
    m.attr("__module_order__") = 1;
    m.attr("__all__") = lm::str_list({"symbol_stock", "symbol_kospi_stock", "symbol_kosdaq_stock",
                                      "get_stock_market", "get_stock_type", "symbol_search_stock",
                                      "symbol_index", "symbol_kospi_index", "symbol_kosdaq_index",
                                      "symbol_search_index"});
    lm::import_from(m, "functools", "cache");
    lm::import_as(m, "np", "numpy");
    lm::import_as(m, "pd", "pandas");
    lm::import_from(m, "lumora.data._core_", "call_api");

    make_constants(kStockTable);
    make_constants(kIndexTable);

    // Makes the function and stores functools.cache(fn) under its name; the name is copied before
    // def is moved away. The bodies call one another through these cached globals.
    auto publish = [&m](lm::FunctionDef def) {
        const char* name = def.name;
        py::object fn = lm::new_function(m, std::move(def));
        m.attr(name) = m.attr("cache")(fn);
    };
    // Returns a new vector each time because each FunctionDef takes its params by value.
    // Check::Str makes a non-str symbol raise TypeError before the body runs.
    auto symbol_param = [] { return std::vector<lm::Param>{{"symbol", "str", Check::Str}}; };

    publish({
        .name = "symbol_kospi_stock",
        .returns = "pd.DataFrame",
        .doc = stock_listing_doc("유가증권시장 종목 목록을 반환하는 함수", {"/stock/m001/code_info"},
                                 "유가증권시장 종목 목록 데이터프레임", "시장유형 (모두 " + quoted(kKospi) + ")",
                                 "lm.symbol_kospi_stock()"),
        .body = single_stock_listing,
        .data = &kKospiStock,
    });
    publish({
        .name = "symbol_kosdaq_stock",
        .returns = "pd.DataFrame",
        .doc = stock_listing_doc("코스닥시장 종목 목록을 반환하는 함수", {"/stock/m003/code_info"},
                                 "코스닥시장 종목 목록 데이터프레임", "시장유형 (모두 " + quoted(kKosdaq) + ")",
                                 "lm.symbol_kosdaq_stock()"),
        .body = single_stock_listing,
        .data = &kKosdaqStock,
    });
    // No data: the body builds its frame from the two cached stock listings.
    publish({
        .name = "symbol_stock",
        .returns = "pd.DataFrame",
        .doc = stock_listing_doc("한국거래소(유가증권시장 및 코스닥시장) 종목 목록을 반환하는 함수",
                                 {"/stock/m001/code_info", "/stock/m003/code_info"},
                                 "한국거래소 종목 목록 데이터프레임", "시장유형 (" + both_markets() + ")",
                                 "lm.symbol_stock()"),
        .body = symbol_stock,
    });
    publish({
        .name = "symbol_kospi_index",
        .returns = "pd.DataFrame",
        .doc = index_listing_doc("유가증권시장 지수 목록을 반환하는 함수", {"/stock/m002/code_info"},
                                 "유가증권시장 지수 목록 데이터프레임", nullptr, "lm.symbol_kospi_index()"),
        .body = single_index_listing,
        .data = &kKospiIndex,
    });
    publish({
        .name = "symbol_kosdaq_index",
        .returns = "pd.DataFrame",
        .doc = index_listing_doc("코스닥시장 지수 목록을 반환하는 함수", {"/stock/m004/code_info"},
                                 "코스닥시장 지수 목록 데이터프레임", nullptr, "lm.symbol_kosdaq_index()"),
        .body = single_index_listing,
        .data = &kKosdaqIndex,
    });
    // The only index listing whose docstring table gets a MARKET row.
    publish({
        .name = "symbol_index",
        .returns = "pd.DataFrame",
        .doc = index_listing_doc("한국거래소(유가증권시장 및 코스닥시장) 지수 목록을 반환하는 함수",
                                 {"/stock/m002/code_info", "/stock/m004/code_info"},
                                 "한국거래소 지수 목록 데이터프레임", keep("시장(" + both_markets() + ")"),
                                 "lm.symbol_index()"),
        .body = symbol_index,
    });
    publish({
        .name = "get_stock_market",
        .params = symbol_param(),
        .returns = "str",
        .doc = Doc("주식 종목의 해당 시장을 나타내는 문자열을 반환하는 함수")
                   .line(kSymbolParamLine)
                   .line(":return str: " + quoted(kKospi) + ", " + quoted(kKosdaq) + " 문자열 또는 에러")
                   .line()
                   .example({"lm.get_stock_market(\"005930\")", "lm.get_stock_market(\"000250\")"})
                   .done(),
        .body = get_stock_market,
    });
    {
        // Built as a named builder so that sec_type_table can be inserted between the return line
        // and the example.
        Doc d("주식 종목의 상품 증권그룹(유형 코드)를 반환하는 함수");
        d.line(kSymbolParamLine).line(":return str: 주식 종목의 상품 유형 코드").line();
        sec_type_table(d);
        publish({
            .name = "get_stock_type",
            .params = symbol_param(),
            .returns = "str",
            .doc = d.example({"lm.get_stock_type(\"005930\")", "lm.get_stock_type(\"000250\")"}).done(),
            .body = get_stock_type,
        });
    }
    // The keywords arrive as varargs. call() checks types only for declared params, so the str
    // annotation is not enforced, and search formats non-str keywords.
    publish({
        .name = "symbol_search_stock",
        .returns = "pd.DataFrame",
        .doc = Doc("주식 종목코드를 검색하는 함수")
                   .line(":param str: 주식 한글이름에 들어가는 문자열, 여러개의 인수를 넣으면 모두 포함된 경우만 검색")
                   .line(":return pd.DataFrame: 검색 문자열을 한글이름에 포함하는 주식 종목코드 데이터프레임")
                   .line()
                   .example({"lm.symbol_search_stock(\"한국\")", "lm.symbol_search_stock(\"한국\", \"금융\")"})
                   .done(),
        .body = symbol_search_stock,
        .varargs = "keyword_list",
        .varargs_annotation = "str",
    });
    publish({
        .name = "symbol_search_index",
        .returns = "pd.DataFrame",
        .doc = Doc("지수 종목코드를 검색하는 함수")
                   .line(":param str: 지수 한글이름에 들어가는 문자열, 여러개의 인수를 넣으면 모두 포함된 경우만 검색")
                   .line(":return pd.DataFrame: 검색 문자열을 한글이름에 포함하는 지수 종목코드 데이터프레임")
                   .line()
                   .example({"lm.symbol_search_index(\"동일가중\")"})
                   .done(),
        .body = symbol_search_index,
        .varargs = "keyword_list",
        .varargs_annotation = "str",
    });
}
