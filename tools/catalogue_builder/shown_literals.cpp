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

// Calls the argument spans of the call whose '(' (or '{') is at `open`:
// visit(argument index from 0, from, to); a ';' before the close means an
// unbalanced call, whose arguments are not visited.
template <class Visit>
void for_each_argument(std::string_view s, std::size_t open, Visit visit) {
    std::size_t depth = 0, from = open + 1;
    std::vector<std::pair<std::size_t, std::size_t>> spans;
    for (std::size_t pos = open + 1; pos < s.size(); ++pos) {
        const char c = s[pos];
        if (c == '(' || c == '[' || c == '{') {
            ++depth;
        } else if (c == ')' || c == ']' || c == '}') {
            if (depth == 0) {
                spans.emplace_back(from, pos);
                for (std::size_t i = 0; i < spans.size(); ++i) visit(i, spans[i].first, spans[i].second);
                return;
            }
            --depth;
        } else if (c == ',' && depth == 0) {
            spans.emplace_back(from, pos);
            from = pos + 1;
        } else if (c == ';') {
            return;
        }
    }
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

// Calls whose first argument is a catalogue key: a stored text reaching them
// must be marked, or the catalogue never holds it.
constexpr std::string_view kKeyCalls[] = {"tr", "tr_runtime", "tr_args", "tr_count", "tr_contextual"};

bool is_key_call(std::string_view name) { return std::ranges::find(kKeyCalls, name) != std::end(kKeyCalls); }

// A literal that names a thing for the code (an id, a JSON field, a path)
// rather than words for a person: lower case, digits and _ . : / - only.
bool names_a_thing(std::string_view literal) {
    const std::size_t open = literal.find('"');
    const std::string_view inside = literal.substr(open + 1, literal.size() >= open + 2 ? literal.size() - open - 2 : 0);
    return std::ranges::all_of(inside, [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '.' || c == ':' || c == '/' || c == '-';
    });
}

// Whether a literal at `pos` inside an initialiser starting at `from` stands
// in it as a value: inside braces (a table's rows) or a string made of it,
// not as another call's argument (which is that call's concern).
bool stored_as_value(std::string_view s, std::size_t from, std::size_t pos) {
    std::size_t depth = 0;
    for (std::size_t at = pos; at > from; --at) {
        const char c = s[at - 1];
        if (c == ')' || c == ']' || c == '}') {
            ++depth;
        } else if (c == '(' || c == '[' || c == '{') {
            if (depth > 0) {
                --depth;
                continue;
            }
            if (c == '(') {
                std::size_t end = at - 1;
                while (end > 0 && std::isspace(static_cast<unsigned char>(s[end - 1]))) --end;
                if (!passes_on(name_before(s, end))) return false;
            }
        }
    }
    return true;
}

// A constant or table whose initialiser holds bare literals that read as words.
struct StoredTexts {
    std::string name;
    std::size_t from = 0, to = 0;  // where the name is seen: its declaration to the end of its block
    std::vector<std::pair<std::size_t, std::string>> literals;  // line, the literal as written
};

// The end of the brace block holding `at` (the text's end at file scope).
std::size_t block_end(std::string_view s, std::size_t at) {
    std::size_t depth = 0;
    for (; at < s.size(); ++at) {
        if (s[at] == '{') ++depth;
        else if (s[at] == '}' && depth-- == 0) return at;
    }
    return s.size();
}

// A name's uses reaching the screen: where, and the call reached.
using Reaching = std::multimap<std::string, std::pair<std::size_t, std::string>>;

bool is_token(std::string_view s, std::size_t at, std::string_view token) {
    return s.substr(at, token.size()) == token && (at == 0 || !name_char(s[at - 1])) &&
           (at + token.size() >= s.size() || !name_char(s[at + token.size()]));
}

// The declaration start before `at`: after the last ';', '{', '}', '(' or ','.
std::size_t statement_start(std::string_view s, std::size_t at) {
    while (at > 0 && std::string_view(";{}(,").find(s[at - 1]) == std::string_view::npos) --at;
    return at;
}

bool declares_constant(std::string_view s, std::size_t from, std::size_t to) {
    for (std::size_t at = from; at < to; ++at)
        if (is_token(s, at, "const") || is_token(s, at, "constexpr")) return true;
    return false;
}

// Every `const`/`constexpr` name given an initialiser ("= …" or "{…}") that
// holds bare literals reading as words.
std::vector<StoredTexts> stored_texts(const Code& code) {
    const std::string_view s = code.text;
    std::vector<StoredTexts> out;
    for (std::size_t at = 0; at < s.size(); ++at) {
        const char c = s[at];
        const bool assigns = c == '=' && (at + 1 >= s.size() || s[at + 1] != '=') &&
                             (at == 0 || std::string_view("=!<>+-*/%&|^").find(s[at - 1]) == std::string_view::npos);
        if (!assigns && c != '{') continue;
        std::size_t end = at;
        while (end > 0 && std::isspace(static_cast<unsigned char>(s[end - 1]))) --end;
        if (end > 0 && s[end - 1] == ']') {  // a table's "[]" or "[N]"
            while (end > 0 && s[end - 1] != '[') --end;
            if (end > 0) --end;
            while (end > 0 && std::isspace(static_cast<unsigned char>(s[end - 1]))) --end;
        }
        const std::string_view name = name_before(s, end);
        if (name.empty() || std::isdigit(static_cast<unsigned char>(name.front())) || name == "const" ||
            name == "constexpr" || name == "return")
            continue;
        const std::size_t start = statement_start(s, end - name.size());
        if (!declares_constant(s, start, end - name.size())) continue;
        // The initialiser runs to the ';' (or the ',' or ')' closing a parameter) at its own depth.
        std::size_t depth = 0, stop = at + (assigns ? 1 : 0);
        for (; stop < s.size(); ++stop) {
            const char d = s[stop];
            if (d == '(' || d == '[' || d == '{') ++depth;
            else if ((d == ')' || d == ']' || d == '}') && depth-- == 0) break;
            else if ((d == ';' || d == ',') && depth == 0) break;
            if (!assigns && depth == 0) {
                ++stop;
                break;
            }
        }
        StoredTexts stored{std::string(name), at, block_end(s, at), {}};
        for (auto literal = code.literals.lower_bound(at); literal != code.literals.end() && literal->first < stop;
             ++literal)
            if (last_code_char(s, literal->first) != '"' && reads_as_words(literal->second) &&
                !names_a_thing(literal->second) && stored_as_value(s, at, literal->first))
                stored.literals.emplace_back(line_of(s, literal->first), literal->second);
        if (!stored.literals.empty()) out.push_back(std::move(stored));
        at = stop;
    }
    return out;
}

// The names used in `s[from, to)`, leaving out members named after '.' or '->'.
void names_used(std::string_view s, std::size_t from, std::size_t to, const std::string& call, Reaching& used) {
    for (std::size_t at = from; at < to; ++at) {
        if (!name_char(s[at]) || (at > 0 && name_char(s[at - 1]))) continue;
        std::size_t end = at;
        while (end < to && name_char(s[end])) ++end;
        const char before = last_code_char(s, at);
        const bool member = before == '.' || (before == '>' && at >= 2 && last_code_char(s, at - 1) == '-');
        if (!member && !std::isdigit(static_cast<unsigned char>(s[at])))
            used.emplace(std::string(s.substr(at, end - at)), std::pair{at, call});
        at = end - 1;
    }
}

// The names each range-for's variable stands for: `for (auto& row : kTable)` → row → kTable.
std::multimap<std::string, std::string> loop_aliases(std::string_view s) {
    std::multimap<std::string, std::string> aliases;
    for (std::size_t at = 0; at < s.size(); ++at) {
        if (!is_token(s, at, "for")) continue;
        std::size_t open = at + 3;
        while (open < s.size() && std::isspace(static_cast<unsigned char>(s[open]))) ++open;
        if (open >= s.size() || s[open] != '(') continue;
        for_each_argument(s, open, [&](std::size_t index, std::size_t from, std::size_t to) {
            if (index != 0) return;
            for (std::size_t colon = from; colon < to; ++colon) {
                if (s[colon] != ':' || (colon + 1 < to && s[colon + 1] == ':') || (colon > from && s[colon - 1] == ':'))
                    continue;
                std::size_t end = colon;
                while (end > from && std::isspace(static_cast<unsigned char>(s[end - 1]))) --end;
                const std::string variable(name_before(s, end));
                Reaching over;
                names_used(s, colon + 1, to, {}, over);
                for (const auto& [name, unused] : over) aliases.emplace(variable, name);
                return;
            }
        });
    }
    return aliases;
}

// The names reaching a call that shows text (among its shown arguments) or a
// catalogue lookup (its key), each with the first such call's name; a loop
// variable stands for what it runs over too.
Reaching names_reaching_screen(const Code& code) {
    const std::string_view s = code.text;
    Reaching used;
    for (std::size_t at = 0; at < s.size(); ++at) {
        if (!name_char(s[at]) || (at > 0 && name_char(s[at - 1]))) continue;
        std::size_t end = at;
        while (end < s.size() && name_char(s[end])) ++end;
        const std::string name(s.substr(at, end - at));
        at = end - 1;
        const ShownCall* call = shown_call(name);
        if (!call && !is_key_call(name)) continue;
        while (end < s.size() && std::isspace(static_cast<unsigned char>(s[end]))) ++end;
        if (end >= s.size() || !(s[end] == '(' || (call && call->braced && s[end] == '{'))) continue;
        for_each_argument(s, end, [&](std::size_t index, std::size_t from, std::size_t to) {
            const bool shown = call ? std::ranges::find(call->shown, index) != call->shown.end() : index == 0;
            if (shown) names_used(s, from, to, name, used);
        });
    }
    for (const auto& [variable, over] : loop_aliases(s)) {
        const auto [first, last] = used.equal_range(variable);
        const std::vector<Reaching::value_type> uses(first, last);
        for (const auto& use : uses) used.emplace(over, use.second);
    }
    return used;
}

// A constant the project names kLikeThis: one name across the tree.
bool tree_wide_name(std::string_view name) {
    return name.size() > 1 && name[0] == 'k' && std::isupper(static_cast<unsigned char>(name[1]));
}

// The stored texts reaching the screen: a kName anywhere in `elsewhere` (the
// tree), any name in its own file within its block after its declaration.
void report_stored(const std::vector<StoredTexts>& stored, const Reaching& reaching, const Reaching& elsewhere,
                   std::vector<ShownLiteral>& out) {
    for (const auto& texts : stored) {
        const std::string* call = nullptr;
        const auto [first, last] = reaching.equal_range(texts.name);
        for (auto use = first; use != last && !call; ++use)
            if (use->second.first >= texts.from && use->second.first < texts.to) call = &use->second.second;
        if (!call && tree_wide_name(texts.name))
            if (const auto found = elsewhere.find(texts.name); found != elsewhere.end()) call = &found->second.second;
        if (call)
            for (const auto& [line, text] : texts.literals) out.push_back({{}, line, *call, text});
    }
}

std::vector<ShownLiteral> bare_in_calls(const Code& code) {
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

}  // namespace

std::vector<ShownLiteral> shown_literals_in_source(std::string_view source) {
    const Code code = code_of(source);
    std::vector<ShownLiteral> out = bare_in_calls(code);
    report_stored(stored_texts(code), names_reaching_screen(code), {}, out);
    return out;
}

std::vector<ShownLiteral> shown_literals_in_tree(const std::vector<std::filesystem::path>& roots) {
    struct Source {
        std::filesystem::path path;
        std::vector<StoredTexts> stored;
        Reaching reaching;
    };
    std::vector<Source> sources;
    Reaching reaching_anywhere;  // kNames reaching the screen in some file
    std::vector<ShownLiteral> out;
    for_each_source(roots, [&](const std::filesystem::path& path, const std::string& text) {
        const Code code = code_of(text);
        for (auto& found : bare_in_calls(code)) {
            found.file = path.string();
            out.push_back(std::move(found));
        }
        Source source{path, stored_texts(code), names_reaching_screen(code)};
        for (const auto& [name, use] : source.reaching)
            if (tree_wide_name(name)) reaching_anywhere.emplace(name, use);
        sources.push_back(std::move(source));
    });
    for (auto& source : sources) {
        const std::size_t before = out.size();
        report_stored(source.stored, source.reaching, reaching_anywhere, out);
        for (std::size_t i = before; i < out.size(); ++i) out[i].file = source.path.string();
    }
    return out;
}

}  // namespace catalogue_builder
