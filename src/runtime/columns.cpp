/*
 * Turns column descriptions into request tables of (field, name, type) tuples, and generates the
 * investor column scheme. make_text_rows builds one tuple per text column into a process-wide map
 * keyed by field and name. build_table reuses those tuples and builds the other rows on each call
 * from the dt and np globals. A table must go through make_text_rows before build_table, or the
 * map lookup throws std::out_of_range. investor_columns produces a Table from the two fixed tables
 * below.
 */
#include "lumora_rt/columns.hpp"

#include <map>
#include <string_view>
#include <utility>

namespace lm {

// Maps a Dtype to its short type word; a value outside the enum falls through to the empty string.
const char* type_word(Dtype d) {
    switch (d) {
        case Dtype::DateTime: return "datetime";
        case Dtype::Time: return "time";
        case Dtype::String: return "str";
        case Dtype::Int64: return "int64";
        case Dtype::Float64: return "float64";
    }
    return "";
}

namespace {

// Allocated once and never freed, so the map and its tuples outlive static destruction. Equal
// (field, name) pairs from different tables share one tuple.
std::map<std::pair<std::string, std::string>, PyObject*>& text_rows() {
    static auto* rows = new std::map<std::pair<std::string, std::string>, PyObject*>();
    return *rows;
}

// The investor column scheme: every flow group with every investor class, in
// group order and within a group in class order, except the class of all
// investors in the two net groups. The field suffixes of the classes do not
// run in class order, so they are read from this one table.
struct InvestorClass {
    const char* name;    // column suffix
    const char* suffix;  // service field suffix
    const char* label;
};

// Class order drives column order. The suffixes do not ascend: ALL is 12 while INS is 08.
const InvestorClass kInvestorClasses[] = {
    {"ALL", "12", "총합계"},
    {"INS", "08", "기관 합계"},
    {"IND", "10", "개인 합계"},
    {"FOR", "11", "외국인 합계"},
    {"ETC", "09", "기타법인 합계"},
    {"INS_SEC", "01", "기관 - 금융투자"},
    {"INS_INS", "02", "기관 - 보험"},
    {"INS_ASM", "03", "기관 - 투신"},
    {"INS_BNK", "04", "기관 - 은행"},
    {"INS_OTH", "05", "기관 - 기타금융"},
    {"INS_PNS", "06", "기관 - 연금"},
    {"INS_PEF", "13", "기관 - 사모펀드"},
    {"INS_ETC", "07", "기관 - 미분류"},
    {"FOR_REG", "14", "외인-등록"},
    {"FOR_ETC", "15", "외인-기타"},
};

struct FlowGroup {
    const char* prefix;  // column prefix
    const char* field;   // service field prefix
    const char* label;
    bool net;
};

// Two of the six groups are net, and those drop the ALL class.
const FlowGroup kFlowGroups[] = {
    {"VOLUME_BUY", "F06507", "매수 거래량", false},
    {"VOLUME_SELL", "F06505", "매도 거래량", false},
    {"VOLUME_NET", "F06508", "순매수 거래량", true},
    {"AMOUNT_BUY", "F06510", "매수 거래대금", false},
    {"AMOUNT_SELL", "F06509", "매도 거래대금", false},
    {"AMOUNT_NET", "F06511", "순매수 거래대금", true},
};

}  // namespace

// Only String columns get a tuple. A pair that is already present keeps its first tuple, so
// calling this again for the same table adds nothing.
void make_text_rows(const Table& t) {
    for (const Col& c : t) {
        if (c.dtype != Dtype::String) continue;
        PyObject*& row = text_rows()[{c.field, c.name}];
        if (!row) row = py::make_tuple(c.field, c.name, "string").release().ptr();
    }
}

py::list build_table(const Args& a, const Table& t) {
    py::list table;
    for (const Col& c : t) {
        switch (c.dtype) {
            case Dtype::String:
                table.append(py::handle(text_rows().at({c.field, c.name})));
                break;
            case Dtype::DateTime:
                table.append(py::make_tuple(c.field, c.name, a.global("dt").attr("datetime")));
                break;
            case Dtype::Time:
                table.append(py::make_tuple(c.field, c.name, a.global("dt").attr("time")));
                break;
            case Dtype::Int64:
                table.append(py::make_tuple(c.field, c.name, a.global("np").attr("int64")));
                break;
            case Dtype::Float64:
                table.append(py::make_tuple(c.field, c.name, a.global("np").attr("float64")));
                break;
        }
    }
    return table;
}

// Example: group VOLUME_BUY with class INS yields field F06507_08, name VOLUME_BUY_INS and label
// 매수 거래량 기관 합계. Without the filter the table has 4 × 15 + 2 × 14 = 88 entries; net_only gives 2 ×
// 14 = 28.
Table investor_columns(bool net_only) {
    Table t;
    for (const FlowGroup& g : kFlowGroups) {
        if (net_only && !g.net) continue;
        for (const InvestorClass& c : kInvestorClasses) {
            if (g.net && std::string_view(c.name) == "ALL") continue;
            t.push_back({std::string(g.field) + "_" + c.suffix, std::string(g.prefix) + "_" + c.name, Dtype::Int64,
                         std::string(g.label) + " " + c.label});
        }
    }
    return t;
}

}  // namespace lm
