// Docstrings assembled at load from data: the summary line, lines indented by
// four spaces, continuation lines by eight, and markdown tables.
#pragma once

#include "lumora_rt/runtime.hpp"

#include <string>
#include <string_view>
#include <vector>

namespace lm {

inline std::string quoted(std::string_view s) { return "\"" + std::string(s) + "\""; }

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
    // The finished docstring (ending in a line feed and four spaces), kept for the process.
    const char* done() { return keep(text_ + "    "); }

private:
    Self& self() { return static_cast<Self&>(*this); }
    void row(const std::vector<std::string>& cells) {
        std::string s = "|";
        for (auto& c : cells) s += " " + c + " |";
        line(s);
    }
    std::string text_;
};

}  // namespace lm
