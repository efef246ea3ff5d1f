#include "shown_literals.hpp"

#include <algorithm>
#include <cctype>
#include <map>
#include <initializer_list>

#include "key_scanner.hpp"

namespace catalogue_builder {
namespace {

// The calls that show text to a person, and which of their arguments (from
// 0) they show. Names other code uses for other things (a JSON reader's
// text_at) take other arguments there.
struct ShownCall {
    std::string_view name;
    std::initializer_list<std::size_t> shown;
    bool braced = false;  // also written as a braced initialiser ("SpotifyError{…}")
};
constexpr ShownCall kShownCalls[] = {
    {"label", {0}},          {"wrapped", {0}},        {"bold_label", {0}},     {"layout", {0}},
    {"layout_one_row", {0}}, {"simple", {0}},         {"button", {2, 3}},      {"paint_text", {3}},
    {"text_at", {3}},        {"tooltip_text_on_hover", {1}},                    {"setting_row", {1, 2}},
    {"menu_item", {2}},      {"menu_row", {0}},       {"submenu_row", {1, 2}}, {"push_toast", {0}},
    {"push_toast_str", {0}}, {"toast", {0, 1}},       {"error_toast", {0}},    {"notice_or_toast", {4, 5}},
    {"send_failure_toast", {1}},                      {"dialog_buttons", {2}},  {"tooltip_text", {0}},
    // What the backend hands the interface to show: a task's own failure, a Spotify refusal.
    {"local", {0}},          {"SpotifyError", {0}, true},
};

const ShownCall* shown_call(std::string_view name) {
    for (const auto& call : kShownCalls)
        if (call.name == name) return &call;
    return nullptr;
}

// Calls that hand a literal on unchanged, so it still counts as the outer call's argument.
constexpr std::string_view kPassingOn[] = {"string", "string_view", "format"};

bool passes_on(std::string_view name) { return std::ranges::find(kPassingOn, name) != std::end(kPassingOn); }

bool name_char(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_'; }

// The source with comments and the insides of literals blanked (newlines
// kept), so that only code is searched; the literals' places and texts.
struct Code {
    std::string text;
    std::map<std::size_t, std::string> literals;  // opening quote (or prefix) -> the literal as written
};

// The identifier that ends just before `end`.
std::string_view name_before(std::string_view s, std::size_t end) {
    std::size_t start = end;
    while (start > 0 && name_char(s[start - 1])) --start;
    return s.substr(start, end - start);
}

Code code_of(std::string_view s) {
    Code code{std::string(s), {}};
    const auto blank = [&](std::size_t from, std::size_t to) {
        for (std::size_t i = from; i < to && i < s.size(); ++i)
            if (s[i] != '\n') code.text[i] = ' ';
    };
    for (std::size_t pos = 0; pos < s.size();) {
        if (s.substr(pos, 2) == "//") {
            const std::size_t end = std::min(s.find('\n', pos), s.size());
            blank(pos, end);
            pos = end;
        } else if (s.substr(pos, 2) == "/*") {
            const std::size_t close = s.find("*/", pos + 2);
            const std::size_t end = close == std::string_view::npos ? s.size() : close + 2;
            blank(pos, end);
            pos = end;
        } else if (s[pos] == '"') {
            const std::string_view prefix = name_before(s, pos);
            const std::size_t start = pos - prefix.size();
            std::size_t end;
            if (!prefix.empty() && prefix.back() == 'R') {
                const std::size_t open = s.find('(', pos);
                const std::string closing =
                    ")" + std::string(s.substr(pos + 1, open == std::string_view::npos ? 0 : open - pos - 1)) + "\"";
                const std::size_t close = open == std::string_view::npos ? open : s.find(closing, open);
                end = close == std::string_view::npos ? s.size() : close + closing.size();
            } else {
                end = pos + 1;
                while (end < s.size() && s[end] != '"' && s[end] != '\n') end += s[end] == '\\' ? 2 : 1;
                end = std::min(end + 1, s.size());
            }
            code.literals.emplace(start, std::string(s.substr(start, end - start)));
            blank(start + 1, end - 1);
            pos = end;
        } else if (s[pos] == '\'') {
            // A digit separator (1'000) unless what precedes is a character literal's prefix.
            const std::string_view before = name_before(s, pos);
            if (!before.empty() && before != "u" && before != "U" && before != "L" && before != "u8") {
                ++pos;
                continue;
            }
            std::size_t end = pos + 1;
            while (end < s.size() && s[end] != '\'' && s[end] != '\n') end += s[end] == '\\' ? 2 : 1;
            blank(pos + 1, end);
            pos = end + 1;
        } else {
            ++pos;
        }
    }
    return code;
}

// Whether a literal as written reads as words: it has a letter outside an
// escape, and is not an ImGui id ("##name").
bool reads_as_words(std::string_view literal) {
    const std::size_t open = literal.find('"');
    std::string_view inside = literal.substr(open + 1);
    if (literal.substr(0, open).find('R') != std::string_view::npos) {
        inside = inside.substr(inside.find('(') + 1);
    }
    if (inside.starts_with("##")) return false;
    for (std::size_t i = 0; i < inside.size(); ++i) {
        if (inside[i] == '\\') {
            ++i;
            if (i < inside.size() && (inside[i] == 'x' || inside[i] == 'u' || inside[i] == 'U'))
                while (i + 1 < inside.size() && std::isxdigit(static_cast<unsigned char>(inside[i + 1]))) ++i;
            continue;
        }
        if (std::isalpha(static_cast<unsigned char>(inside[i]))) return true;
    }
    return false;
}

std::size_t line_of(std::string_view s, std::size_t pos) {
    return 1 + static_cast<std::size_t>(std::count(s.begin(), s.begin() + static_cast<std::ptrdiff_t>(pos), '\n'));
}

char last_code_char(std::string_view s, std::size_t end) {
    while (end > 0 && std::isspace(static_cast<unsigned char>(s[end - 1]))) --end;
    return end > 0 ? s[end - 1] : '\0';
}

// The bare literals among the arguments of the call whose '(' is at `open`.
void check_call(const Code& code, const ShownCall& call, std::size_t open, std::vector<ShownLiteral>& out) {
    const std::string_view s = code.text;
    // One entry per open bracket: whether a literal inside still belongs to the call.
    std::vector<bool> passing{true};
    std::size_t argument = 0;
    for (std::size_t pos = open + 1; pos < s.size() && !passing.empty(); ++pos) {
        const char c = s[pos];
        if (c == '(' || c == '[' || c == '{') {
            std::size_t end = pos;
            while (end > 0 && std::isspace(static_cast<unsigned char>(s[end - 1]))) --end;
            const bool passes = c == '(' && passing.back() && passes_on(name_before(s, end));
            passing.push_back(passes);
        } else if (c == ')' || c == ']' || c == '}') {
            passing.pop_back();
        } else if (c == ',' && passing.size() == 1) {
            ++argument;
        } else if (c == ';') {
            return;  // an unbalanced call: not ours to judge
        } else if (const auto literal = code.literals.find(pos); literal != code.literals.end()) {
            const char before = last_code_char(s, pos);
            const bool joined = before == '"';  // the second of adjacent literals
            if (passing.back() && !joined && before != '=' && std::ranges::find(call.shown, argument) != call.shown.end() &&
                reads_as_words(literal->second))
                out.push_back({{}, line_of(s, pos), std::string(call.name), literal->second});
            pos += literal->second.size() - 1;
        }
    }
}

}  // namespace

std::vector<ShownLiteral> shown_literals_in_source(std::string_view source) {
    const Code code = code_of(source);
    const std::string_view s = code.text;
    std::vector<ShownLiteral> out;
    for (std::size_t at = 0; at < s.size(); ++at) {
        if (!name_char(s[at]) || (at > 0 && name_char(s[at - 1]))) continue;
        std::size_t end = at;
        while (end < s.size() && name_char(s[end])) ++end;
        const std::string_view name = s.substr(at, end - at);
        at = end - 1;
        const ShownCall* call = shown_call(name);
        if (!call) continue;
        while (end < s.size() && std::isspace(static_cast<unsigned char>(s[end]))) ++end;
        if (end < s.size() && (s[end] == '(' || (call->braced && s[end] == '{'))) check_call(code, *call, end, out);
    }
    return out;
}

std::vector<ShownLiteral> shown_literals_in_tree(const std::vector<std::filesystem::path>& roots) {
    std::vector<ShownLiteral> out;
    for_each_source(roots, [&](const std::filesystem::path& path, const std::string& text) {
        for (auto& found : shown_literals_in_source(text)) {
            found.file = path.string();
            out.push_back(std::move(found));
        }
    });
    return out;
}

}  // namespace catalogue_builder
