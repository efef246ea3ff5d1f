#include "key_scanner.hpp"

#include "util/utf8.hpp"

#include <cctype>
#include <cstdint>
#include <fstream>
#include <functional>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace catalogue_builder {
namespace {

bool is_hex(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }

// Reads the literal whose opening quote is at `pos`; leaves `pos` after the closing one.
std::string read_literal(std::string_view s, std::size_t& pos) {
    std::string out;
    ++pos;
    while (pos < s.size() && s[pos] != '"') {
        char c = s[pos++];
        if (c != '\\') {
            out.push_back(c);
            continue;
        }
        if (pos >= s.size()) break;
        c = s[pos++];
        switch (c) {
            case 'n': out.push_back('\n'); break;
            case 't': out.push_back('\t'); break;
            case 'r': out.push_back('\r'); break;
            case 'a': out.push_back('\a'); break;
            case 'b': out.push_back('\b'); break;
            case 'f': out.push_back('\f'); break;
            case 'v': out.push_back('\v'); break;
            case 'x': {
                std::uint32_t v = 0;
                for (; pos < s.size() && is_hex(s[pos]); ++pos)
                    v = v * 16 + static_cast<std::uint32_t>(std::stoul(std::string(1, s[pos]), nullptr, 16));
                out.push_back(static_cast<char>(v));
                break;
            }
            case 'u':
            case 'U': {
                const std::size_t digits = c == 'u' ? 4 : 8;
                util::utf8_append(out, static_cast<char32_t>(std::stoul(std::string(s.substr(pos, digits)), nullptr, 16)));
                pos += digits;
                break;
            }
            default:
                if (c >= '0' && c <= '7') {
                    std::uint32_t v = static_cast<std::uint32_t>(c - '0');
                    for (int n = 0; n < 2 && pos < s.size() && s[pos] >= '0' && s[pos] <= '7'; ++n)
                        v = v * 8 + static_cast<std::uint32_t>(s[pos++] - '0');
                    out.push_back(static_cast<char>(v));
                } else {
                    out.push_back(c);  // \\ \" \' \?
                }
        }
    }
    ++pos;  // the closing quote
    return out;
}

void skip_space(std::string_view s, std::size_t& pos) {
    while (pos < s.size() && std::isspace(static_cast<unsigned char>(s[pos]))) ++pos;
}

bool identifier_char(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_'; }

// A literal's opening quote at pos, after an optional u8 prefix: plain or raw.
bool literal_at(std::string_view s, std::size_t& pos) {
    if (s.substr(pos, 3) == "u8\"" || s.substr(pos, 4) == "u8R\"") pos += 2;
    return pos < s.size() && (s[pos] == '"' || s.substr(pos, 2) == "R\"");
}

// Reads a raw literal R"d(...)d" whose R is at `pos`; leaves `pos` after it.
std::string read_raw_literal(std::string_view s, std::size_t& pos) {
    const std::size_t open = s.find('(', pos + 2);
    if (open == std::string_view::npos) {
        pos = s.size();
        return {};
    }
    const std::string closing = ")" + std::string(s.substr(pos + 2, open - pos - 2)) + "\"";
    const std::size_t close = s.find(closing, open + 1);
    const std::size_t end = close == std::string_view::npos ? s.size() : close;
    std::string out(s.substr(open + 1, end - open - 1));
    pos = close == std::string_view::npos ? s.size() : close + closing.size();
    return out;
}

std::string_view identifier_at(std::string_view s, std::size_t pos) {
    std::size_t end = pos;
    while (end < s.size() && identifier_char(s[end])) ++end;
    return s.substr(pos, end - pos);
}

// The identifier ending just before `end` (after spaces), moving `end` to its start.
std::string_view identifier_before(std::string_view s, std::size_t& end) {
    while (end > 0 && std::isspace(static_cast<unsigned char>(s[end - 1]))) --end;
    std::size_t start = end;
    while (start > 0 && identifier_char(s[start - 1])) --start;
    const std::string_view name = s.substr(start, end - start);
    end = start;
    return name;
}

// A scope path "a::b::c" starting at pos (a leading "::" allowed); `pos` moves past it.
std::vector<std::string_view> path_at(std::string_view s, std::size_t& pos) {
    std::vector<std::string_view> parts;
    skip_space(s, pos);
    if (s.substr(pos, 2) == "::") pos += 2;
    for (;;) {
        skip_space(s, pos);
        const std::string_view part = identifier_at(s, pos);
        if (part.empty()) break;
        parts.push_back(part);
        pos += part.size();
        skip_space(s, pos);
        if (s.substr(pos, 2) != "::") break;
        pos += 2;
    }
    return parts;
}

bool keyword_at(std::string_view s, std::size_t at, std::string_view word) {
    return s.substr(at, word.size()) == word && (at == 0 || !identifier_char(s[at - 1])) &&
           (at + word.size() >= s.size() || !identifier_char(s[at + word.size()]));
}

// The calls that take a key: the catalogue's, and the widgets' own hook.
constexpr std::string_view kCatalogueCalls[] = {"tr", "tr_args", "tr_count", "tr_contextual", "marked"};
constexpr std::string_view kWidgetsCall = "tr";

bool is_catalogue_call(std::string_view name) {
    for (const auto call : kCatalogueCalls)
        if (name == call) return true;
    return false;
}

// Which names of the two namespaces a source can write unqualified, and the
// names it gives those namespaces. Judged for the whole file: a directive or
// a namespace opened anywhere in it counts everywhere in it, so a key is
// found even where the scope rules would not reach it (an extra key costs
// nothing; a lost one shows English).
struct Visibility {
    std::set<std::string, std::less<>> catalogue_names{"i18n"};
    std::set<std::string, std::less<>> widgets_names{"ui"};
    std::set<std::string, std::less<>> unqualified;  // calls of either namespace written bare
    bool widgets_tr_unqualified = false;

    bool names_catalogue(const std::vector<std::string_view>& path) const {
        return !path.empty() && catalogue_names.contains(path.back());
    }
    bool names_widgets(const std::vector<std::string_view>& path) const {
        return !path.empty() && widgets_names.contains(path.back());
    }
    bool inside(const std::vector<std::string_view>& path, const std::set<std::string, std::less<>>& names) const {
        for (const auto part : path)
            if (names.contains(part)) return true;
        return false;
    }
};

void open_catalogue(Visibility& v) {
    for (const auto call : kCatalogueCalls) v.unqualified.emplace(call);
}

Visibility visibility_in(std::string_view s) {
    Visibility v;
    // Aliases first ("namespace t = kestrava::i18n;"), then what they open.
    for (int round = 0; round < 2; ++round) {
        for (std::size_t at = s.find("namespace"); at != std::string_view::npos; at = s.find("namespace", at + 1)) {
            if (!keyword_at(s, at, "namespace")) continue;
            std::size_t pos = at + 9;
            const auto path = path_at(s, pos);
            skip_space(s, pos);
            const bool after_using = [&] {
                std::size_t back = at;
                return identifier_before(s, back) == "using";
            }();
            if (pos < s.size() && s[pos] == '=' && path.size() == 1 && round == 0) {
                ++pos;
                const auto target = path_at(s, pos);
                if (v.names_catalogue(target)) v.catalogue_names.emplace(path[0]);
                if (v.names_widgets(target)) v.widgets_names.emplace(path[0]);
            } else if (round == 1 && after_using && pos < s.size() && s[pos] == ';') {
                if (v.names_catalogue(path)) open_catalogue(v);
                if (v.names_widgets(path)) v.widgets_tr_unqualified = true;
            } else if (round == 1 && !after_using && pos < s.size() && s[pos] == '{') {
                if (v.inside(path, v.catalogue_names)) open_catalogue(v);
                if (v.inside(path, v.widgets_names)) v.widgets_tr_unqualified = true;
            }
        }
    }
    // Nested openings: "namespace kestrava { namespace i18n {" is found by its inner name above.
    // Declarations: "using kestrava::i18n::marked;", "using ui::tr;".
    for (std::size_t at = s.find("using"); at != std::string_view::npos; at = s.find("using", at + 1)) {
        if (!keyword_at(s, at, "using")) continue;
        std::size_t pos = at + 5;
        auto path = path_at(s, pos);
        skip_space(s, pos);
        if (path.size() < 2 || pos >= s.size() || s[pos] != ';') continue;
        const std::string_view name = path.back();
        path.pop_back();
        if (v.names_catalogue(path) && is_catalogue_call(name)) v.unqualified.emplace(name);
        if (v.names_widgets(path) && name == kWidgetsCall) v.widgets_tr_unqualified = true;
    }
    return v;
}

// Whether the call whose name starts at `at` reaches the catalogue or the
// widgets' hook: qualified by one of their names, or bare where visible. A
// member call (after '.' or "->") never does.
bool takes_a_key(std::string_view s, std::size_t at, std::string_view name, const Visibility& v) {
    std::size_t end = at;
    while (end > 0 && std::isspace(static_cast<unsigned char>(s[end - 1]))) --end;
    if (end >= 2 && s.substr(end - 2, 2) == "::") {
        end -= 2;
        const std::string_view scope = identifier_before(s, end);
        if (v.catalogue_names.contains(scope)) return is_catalogue_call(name);
        if (v.widgets_names.contains(scope)) return name == kWidgetsCall;
        return false;
    }
    if (end > 0 && (s[end - 1] == '.' || (end >= 2 && s.substr(end - 2, 2) == "->"))) return false;
    if (name == kWidgetsCall && v.widgets_tr_unqualified) return true;
    return v.unqualified.contains(name);
}

}  // namespace

std::set<std::string> keys_in_source(std::string_view source) {
    std::set<std::string> keys;
    const Visibility visible = visibility_in(source);
    for (std::size_t at = 0; at < source.size(); ++at) {
        if (!identifier_char(source[at]) || (at > 0 && identifier_char(source[at - 1]))) continue;
        const std::string_view name = identifier_at(source, at);
        if (!is_catalogue_call(name)) {
            at += name.size() - 1;
            continue;
        }
        std::size_t pos = at + name.size();
        skip_space(source, pos);
        if (pos >= source.size() || source[pos] != '(' || !takes_a_key(source, at, name, visible)) continue;
        ++pos;
        skip_space(source, pos);
        if (!literal_at(source, pos)) continue;
        std::string key;
        while (literal_at(source, pos)) {
            key += source[pos] == 'R' ? read_raw_literal(source, pos) : read_literal(source, pos);
            skip_space(source, pos);
        }
        if (pos < source.size() && (source[pos] == ',' || source[pos] == ')')) keys.insert(std::move(key));
    }
    return keys;
}

void for_each_source(const std::vector<std::filesystem::path>& roots,
                     const std::function<void(const std::filesystem::path&, const std::string&)>& visit) {
    for (const auto& root : roots) {
        for (auto it = std::filesystem::recursive_directory_iterator(root); it != decltype(it)(); ++it) {
            if (it->is_directory() && it->path().filename() == "tests") {
                it.disable_recursion_pending();
                continue;
            }
            const auto ext = it->path().extension();
            if (!it->is_regular_file() || (ext != ".cpp" && ext != ".hpp")) continue;
            std::ifstream in(it->path(), std::ios::binary);
            std::stringstream text;
            text << in.rdbuf();
            visit(it->path(), text.str());
        }
    }
}

std::set<std::string> keys_in_tree(const std::vector<std::filesystem::path>& roots) {
    std::set<std::string> keys;
    for_each_source(roots, [&](const std::filesystem::path&, const std::string& text) { keys.merge(keys_in_source(text)); });
    return keys;
}

}  // namespace catalogue_builder
