#include "solvane/src/theme/css_parse.hpp"

#include <algorithm>
#include <charconv>

#include "util/utf8.hpp"

namespace solvane::theme {
namespace {

bool is_ascii_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Recursive descent over the inside of a calc().
class CalcReader {
public:
    explicit CalcReader(std::string_view text) : text_(text) {}

    std::optional<CalcResult> read() {
        auto value = expression(0);
        if (!value) return std::nullopt;
        return CalcResult{value->number, value->unit, at_};
    }

private:
    struct Value {
        double number;
        std::string_view unit;
    };

    void skip_space() {
        while (at_ < text_.size() && is_css_space(text_[at_])) ++at_;
    }

    // Operands of `operand` joined left to right by `plus` and `minus`, or by "*" and "/".
    template <typename Operand>
    std::optional<Value> chain(int nesting, char first, char second, Operand operand) {
        auto left = (this->*operand)(nesting);
        if (!left) return std::nullopt;
        for (;;) {
            const std::size_t before = at_;
            skip_space();
            if (at_ >= text_.size() || (text_[at_] != first && text_[at_] != second)) {
                at_ = before;
                return left;
            }
            const char op = text_[at_++];
            auto right = (this->*operand)(nesting);
            if (!right) return std::nullopt;
            if (op == '/' && right->number == 0.0) return std::nullopt;
            switch (op) {
            case '+': left->number += right->number; break;
            case '-': left->number -= right->number; break;
            case '*': left->number *= right->number; break;
            default: left->number /= right->number; break;
            }
            if (left->unit.empty()) left->unit = right->unit;
        }
    }

    std::optional<Value> expression(int nesting) { return chain(nesting, '+', '-', &CalcReader::term); }
    std::optional<Value> term(int nesting) { return chain(nesting, '*', '/', &CalcReader::factor); }

    std::optional<Value> factor(int nesting) {
        skip_space();
        if (at_ < text_.size() && text_[at_] == '(') {
            if (nesting + 1 > kMaxCalcNesting) return std::nullopt;
            ++at_;
            auto inner = expression(nesting + 1);
            if (!inner) return std::nullopt;
            skip_space();
            if (at_ >= text_.size() || text_[at_] != ')') return std::nullopt;
            ++at_;
            return inner;
        }
        bool negative = false;
        if (at_ < text_.size() && (text_[at_] == '+' || text_[at_] == '-')) negative = text_[at_++] == '-';
        const std::size_t digits = at_;
        while (at_ < text_.size() && ((text_[at_] >= '0' && text_[at_] <= '9') || text_[at_] == '.')) ++at_;
        const std::string_view run = text_.substr(digits, at_ - digits);
        double number = 0.0;
        const auto [end, error] = std::from_chars(run.data(), run.data() + run.size(), number);
        if (run.empty() || error != std::errc() || end != run.data() + run.size()) return std::nullopt;
        const std::size_t unit_start = at_;
        while (at_ < text_.size() && (is_ascii_letter(text_[at_]) || text_[at_] == '%')) ++at_;
        const std::string_view unit = text_.substr(unit_start, at_ - unit_start);
        return Value{negative ? -number : number, unit == "%" || unit == "deg" ? unit : std::string_view()};
    }

    std::string_view text_;
    std::size_t at_ = 0;
};

// The text between "var(" and its ")": the trimmed name and the optional
// trimmed fallback after the first comma outside parentheses.
std::pair<std::string_view, std::optional<std::string_view>> split_reference(std::string_view inside) {
    int depth = 0;
    for (std::size_t i = 0; i < inside.size(); ++i) {
        if (inside[i] == '(') ++depth;
        if (inside[i] == ')') --depth;
        if (inside[i] == ',' && depth == 0)
            return {util::trim_white_space(inside.substr(0, i)), util::trim_white_space(inside.substr(i + 1))};
    }
    return {util::trim_white_space(inside), std::nullopt};
}

// A family name with its runs of white space made single spaces.
std::string collapse_white_space(std::string_view name) {
    std::string out;
    bool pending_space = false;
    for (std::size_t at = 0; at < name.size();) {
        const auto c = util::utf8_decode(name, at);
        if (c.valid && util::is_white_space(c.code_point)) {
            pending_space = true;
        } else {
            if (pending_space && !out.empty()) out += ' ';
            pending_space = false;
            out.append(name.substr(at, c.length));
        }
        at += c.length;
    }
    return out;
}

}  // namespace

std::string_view trim_start_white_space(std::string_view text) {
    std::size_t at = 0;
    while (at < text.size()) {
        const auto c = util::utf8_decode(text, at);
        if (!c.valid || !util::is_white_space(c.code_point)) break;
        at += c.length;
    }
    return text.substr(at);
}

std::string strip_comments(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::size_t at = 0;
    for (;;) {
        const auto open = text.find("/*", at);
        if (open == std::string_view::npos) {
            out.append(text.substr(at));
            return out;
        }
        out.append(text.substr(at, open - at));
        const auto close = text.find("*/", open + 2);
        if (close == std::string_view::npos) return out;
        at = close + 2;
    }
}

std::vector<std::string> extract_imports(std::string_view css) {
    constexpr std::string_view kImport = "@import";
    const std::string text = strip_comments(css);
    const std::string_view all = text;
    std::vector<std::string> targets;
    std::size_t found = all.find(kImport);
    while (found != std::string_view::npos) {
        const std::size_t start = found + kImport.size();
        found = all.find(kImport, start);
        std::string_view piece =
            all.substr(start, found == std::string_view::npos ? std::string_view::npos : found - start);
        piece = trim_start_white_space(piece);
        if (piece.starts_with("url(")) piece = trim_start_white_space(piece.substr(4));
        std::string_view target;
        if (!piece.empty() && (piece.front() == '"' || piece.front() == '\'')) {
            const auto end = piece.find(piece.front(), 1);
            target = piece.substr(1, end == std::string_view::npos ? std::string_view::npos : end - 1);
        } else {
            target = piece.substr(0, piece.find_first_of(" );"));
        }
        if (target.starts_with("https://")) targets.emplace_back(target);
    }
    return targets;
}

std::optional<std::size_t> matching_paren(std::string_view text, std::size_t start) {
    std::size_t depth = 1;
    for (std::size_t i = start; i < text.size(); ++i) {
        if (text[i] == '(') ++depth;
        if (text[i] == ')' && --depth == 0) return i;
    }
    return std::nullopt;
}

std::optional<CalcResult> eval_calc(std::string_view text) { return CalcReader(text).read(); }

std::string resolve_vars(std::string_view value, const Variables& variables, std::uint8_t depth,
                         std::vector<std::string>& visiting, std::uint32_t& budget) {
    constexpr std::string_view kVar = "var(";
    if (depth >= kMaxVarDepth) return {};
    const auto next_depth = static_cast<std::uint8_t>(depth + 1);
    std::string text(value);
    for (;;) {
        const auto start = text.find(kVar);
        if (start == std::string::npos) return text;
        if (text.size() > kMaxVarText || budget == 0) return {};
        --budget;
        const auto close = matching_paren(text, start + kVar.size());
        if (!close) return text;
        const auto [name, fallback] =
            split_reference(std::string_view(text).substr(start + kVar.size(), *close - start - kVar.size()));
        std::string replacement;
        if (const auto found = variables.find(name); found != variables.end()) {
            if (std::find(visiting.begin(), visiting.end(), name) == visiting.end()) {
                visiting.emplace_back(name);
                replacement = resolve_vars(found->second, variables, next_depth, visiting, budget);
                visiting.pop_back();
            }
        } else if (fallback) {
            replacement = resolve_vars(*fallback, variables, next_depth, visiting, budget);
        }
        text.replace(start, *close + 1 - start, replacement);
    }
}

std::string resolve_vars(std::string_view value, const Variables& variables) {
    std::vector<std::string> visiting;
    std::uint32_t budget = kVarBudget;
    return resolve_vars(value, variables, 0, visiting, budget);
}

std::vector<std::string> parse_font_list(std::string_view value, const Variables& variables) {
    const std::string text = resolve_vars(value, variables);
    std::vector<std::string> names;
    std::string current;
    auto end_name = [&] {
        std::string name = collapse_white_space(current);
        current.clear();
        if (!name.empty() && name.size() <= kMaxFontName && names.size() < kMaxFonts) names.push_back(std::move(name));
    };
    char quote = 0;
    for (const char c : text) {
        if (quote != 0) {
            if (c == quote)
                quote = 0;
            else
                current += c;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == ',') {
            end_name();
        } else {
            current += c;
        }
    }
    end_name();
    return names;
}

}  // namespace solvane::theme
