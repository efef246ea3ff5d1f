#pragma once
// The value-level reading of a client-mod CSS theme: comments, @import
// targets, var() substitution, calc() and font-family lists. Nothing here
// fails: every limit ends in an ordinary, smaller result.

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace solvane::theme {

// Custom-property name (with its two hyphens) to its value text.
using Variables = std::map<std::string, std::string, std::less<>>;

inline constexpr std::uint8_t kMaxVarDepth = 13;
inline constexpr std::uint32_t kVarBudget = 2000;
inline constexpr std::size_t kMaxVarText = 4096;
inline constexpr std::size_t kMaxFonts = 16;
inline constexpr std::size_t kMaxFontName = 64;
inline constexpr int kMaxCalcNesting = 32;

// `text` without its /* */ comments; an unterminated one takes the rest.
std::string strip_comments(std::string_view text);

// The https:// targets of the sheet's @import rules, in text order.
std::vector<std::string> extract_imports(std::string_view css);

// The index of the ")" closing the "(" just before `start`; none when unclosed.
std::optional<std::size_t> matching_paren(std::string_view text, std::size_t start);

struct CalcResult {
    double number = 0.0;
    std::string_view unit;  // "", "%" or "deg"
    std::size_t end = 0;    // where reading stopped
};
// The arithmetic inside a calc(): + - * / and parentheses over numbers with units.
std::optional<CalcResult> eval_calc(std::string_view text);

// `value` with its var() references substituted from `variables`. `budget` is
// shared by all nested calls of one resolution; `visiting` holds the names
// being resolved, so a cycle gives empty text.
std::string resolve_vars(std::string_view value, const Variables& variables, std::uint8_t depth,
                         std::vector<std::string>& visiting, std::uint32_t& budget);
// One resolution from the start: depth 0, nothing visited, a fresh budget.
std::string resolve_vars(std::string_view value, const Variables& variables);

// The family names of a font-family value: quotes removed, inner white space
// collapsed, at most 16 names of 1 to 64 bytes.
std::vector<std::string> parse_font_list(std::string_view value, const Variables& variables);

// Unicode White_Space trimmed from the start only.
std::string_view trim_start_white_space(std::string_view text);

// CSS white space: space, tab, line feed, form feed, carriage return.
inline bool is_css_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r'; }

}  // namespace solvane::theme
