#include "key_scanner.hpp"

#include "util/utf8.hpp"

#include <cctype>
#include <cstdint>
#include <fstream>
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

// A literal's opening quote at pos, after an optional u8 prefix.
bool literal_at(std::string_view s, std::size_t& pos) {
    if (s.substr(pos, 3) == "u8\"") pos += 2;
    return pos < s.size() && s[pos] == '"';
}

bool identifier_char(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_'; }

// Opens one of the widgets' namespaces, where `tr` is the widgets' hook.
bool inside_ui_namespace(std::string_view source) {
    for (const std::string_view opening : {"namespace kestrava::ui", "namespace ui"}) {
        for (auto at = source.find(opening); at != std::string_view::npos; at = source.find(opening, at + 1)) {
            const std::size_t end = at + opening.size();
            if (end >= source.size() || !identifier_char(source[end])) return true;
        }
    }
    return false;
}

// Adds the key of every call of `call` whose first argument is a literal. An
// unqualified call counts only where no name, scope or member access comes
// right before it.
void collect_calls(std::string_view source, std::string_view call, bool unqualified, std::set<std::string>& keys) {
    for (std::size_t at = source.find(call); at != std::string_view::npos; at = source.find(call, at + 1)) {
        if (at > 0) {
            const char before = source[at - 1];
            if (identifier_char(before) || (unqualified && (before == ':' || before == '.' || before == '>')))
                continue;
        }
        std::size_t pos = at + call.size();
        skip_space(source, pos);
        if (!literal_at(source, pos)) continue;
        std::string key;
        while (literal_at(source, pos)) {
            key += read_literal(source, pos);
            skip_space(source, pos);
        }
        if (pos < source.size() && (source[pos] == ',' || source[pos] == ')')) keys.insert(std::move(key));
    }
}

}  // namespace

std::set<std::string> keys_in_source(std::string_view source) {
    std::set<std::string> keys;
    for (const std::string_view call : {std::string_view("i18n::tr("), std::string_view("i18n::tr_args("),
                                        std::string_view("ui::tr("), std::string_view("i18n::marked(")})
        collect_calls(source, call, false, keys);
    // The widgets call their own hook unqualified.
    if (inside_ui_namespace(source)) collect_calls(source, "tr(", true, keys);
    return keys;
}

std::set<std::string> keys_in_tree(const std::vector<std::filesystem::path>& roots) {
    std::set<std::string> keys;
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
            keys.merge(keys_in_source(text.str()));
        }
    }
    return keys;
}

}  // namespace catalogue_builder
