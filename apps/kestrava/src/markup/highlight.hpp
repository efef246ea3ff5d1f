#pragma once
// Syntax colouring of code blocks: a small table-driven lexer. One generic
// scanner is configured per language family; diffs and markup have their
// own. The result is a list of classed byte ranges; the painter picks the
// colours. Results are cached per thread, since the painter asks every frame.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kestrava::highlight {

// The numeric values are shared with the painter.
enum class TokenClass : std::uint8_t {
    keyword = 1,
    type = 2,
    builtin = 3,
    function = 4,
    constant = 5,
    key = 6,
    meta = 7,
    number = 8,
    string = 9,
    comment = 10,
    tag = 11,
    added = 12,
    removed = 13,
};

struct Span {
    std::uint32_t start = 0;  // byte offset into the code
    std::uint32_t end = 0;    // exclusive
    TokenClass token = TokenClass::keyword;
    bool operator==(const Span&) const = default;
};

// One language family's settings for the generic scanner.
struct LanguageRules {
    std::vector<std::string_view> line_comments;
    std::string_view block_start;  // empty: no block comment
    std::string_view block_end;
    std::string_view quotes;  // opening characters in priority order
    std::vector<std::string_view> keywords;
    std::vector<std::string_view> constants;
    std::vector<std::string_view> types;
    std::vector<std::string_view> builtins;
    std::vector<std::string_view> definers;
    bool case_insensitive = false;
    bool shell_variables = false;
    bool section_headers = false;
    bool key_mode = false;
    bool preprocessor = false;
    bool decorators = false;
    bool rs_mode = false;
    bool call_marking = false;
};

// A language tag trimmed of white space, its ASCII letters lowercased.
std::string normalized_tag(std::string_view tag);

// The family a code block's language tag selects (trimmed, ASCII-lowercased);
// none for tags of no family (diff and markup tags have scanners of their own).
const LanguageRules* language_for(std::string_view tag);

// The classed ranges of `code` under the language `tag`, in increasing order,
// never overlapping. Never fails: an unknown tag or empty code gives none.
std::vector<Span> highlight(std::string_view tag, std::string_view code);

// The calling thread's cache of results by (tag as given, code).
std::optional<std::vector<Span>> cache_get(std::string_view tag, std::string_view code);
void cache_put(std::string_view tag, std::string_view code, const std::vector<Span>& spans);

// The scanners, without the cache.
std::vector<Span> scan(const LanguageRules& rules, std::string_view code);
std::vector<Span> scan_diff(std::string_view code);
std::vector<Span> scan_markup(std::string_view code);

}  // namespace kestrava::highlight
