// Docstrings assembled at load from data: the summary line, lines indented by
// four spaces, continuation lines by eight, and markdown tables.
#pragma once

#include "lumora_rt/runtime.hpp"

#include <string>
#include <string_view>
#include <vector>

namespace lm {

inline std::string quoted(std::string_view s) { return "\"" + std::string(s) + "\""; }

// Columns a UTF-8 text takes on screen: wide characters (Hangul, CJK,
// full-width forms) count two, every other character one.
inline std::size_t display_width(std::string_view s) {
    std::size_t width = 0;
    for (std::size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        std::size_t len = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        char32_t cp = len == 1 ? c : c & (0x3F >> (len - 1));
        for (std::size_t k = 1; k < len && i + k < s.size(); ++k)
            cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        bool wide = (cp >= 0x1100 && cp <= 0x115F) || (cp >= 0x2E80 && cp <= 0xA4CF) ||
                    (cp >= 0xAC00 && cp <= 0xD7A3) || (cp >= 0xF900 && cp <= 0xFAFF) ||
                    (cp >= 0xFF00 && cp <= 0xFF60) || (cp >= 0xFFE0 && cp <= 0xFFE6);
        width += wide ? 2 : 1;
        i += len;
    }
    return width;
}

// `s` followed by blanks up to `width` display columns.
inline std::string pad(std::string_view s, std::size_t width) {
    std::string out(s);
    for (std::size_t w = display_width(s); w < width; ++w) out += ' ';
    return out;
}

// CRTP base: a module derives `class Doc : public DocBuilder<Doc>` to add its
// own sections while every step still chains on the module's type.
template <class Self>
class DocBuilder {
public:
    explicit DocBuilder(std::string_view summary) : text_(summary) { text_ += "\n\n"; }
    Self& line(std::string_view s = {}) {
        if (!s.empty()) text_.append("    ").append(s);
        text_ += "\n";
        return self();
    }
    Self& more(std::string_view s) {
        text_.append("        ").append(s) += "\n";
        return self();
    }
    // "- API URL" and one backquoted sub-item per service path.
    Self& api_urls(const std::vector<std::string>& paths) {
        line("- API URL");
        for (auto& p : paths) more("- `" + p + "`");
        return self();
    }
    Self& api_urls(std::initializer_list<const char*> paths) {
        return api_urls(std::vector<std::string>(paths.begin(), paths.end()));
    }
    // Header row, a "| --- |" rule, then the rows.
    Self& table(const std::vector<std::string>& heads, const std::vector<std::vector<std::string>>& rows) {
        row(heads);
        std::string rule = "|";
        for (std::size_t i = 0; i < heads.size(); ++i) rule += " --- |";
        line(rule);
        for (auto& r : rows) row(r);
        return self();
    }
    // A line indented by `blanks` blanks (an empty line when `s` is empty).
    Self& at(int blanks, std::string_view s) {
        if (!s.empty()) text_.append(static_cast<std::size_t>(blanks), ' ').append(s);
        text_ += "\n";
        return self();
    }
    // A table laid out in fixed columns, indented by `blanks`: each cell is a
    // blank and its text, padded to its column's width; `rule` is the line
    // under the header.
    Self& padded_table(int blanks, const std::vector<std::size_t>& widths, const std::vector<std::string>& heads,
                       std::string_view rule, const std::vector<std::vector<std::string>>& rows) {
        padded_row(blanks, widths, heads);
        at(blanks, rule);
        for (auto& r : rows) padded_row(blanks, widths, r);
        return self();
    }
    // "|:----|:---|": left-aligned dashes filling each column.
    static std::string align_rule(const std::vector<std::size_t>& widths) {
        std::string rule = "|";
        for (std::size_t w : widths) rule += ":" + std::string(w - 1, '-') + "|";
        return rule;
    }
    // The finished docstring (ending in a line feed and four spaces), kept for the process.
    const char* done() { return keep(text_ + "    "); }

private:
    Self& self() { return static_cast<Self&>(*this); }
    void row(const std::vector<std::string>& cells) {
        std::string s = "|";
        for (auto& c : cells) s += " " + c + " |";
        line(s);
    }
    void padded_row(int blanks, const std::vector<std::size_t>& widths, const std::vector<std::string>& cells) {
        std::string s = "|";
        for (std::size_t i = 0; i < cells.size(); ++i) s += pad(" " + cells[i], widths[i]) + "|";
        at(blanks, s);
    }
    std::string text_;
};

}  // namespace lm
