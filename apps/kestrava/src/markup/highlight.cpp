#include "markup/highlight.hpp"

#include <algorithm>
#include <string>
#include <unordered_map>

#include <boost/container_hash/hash.hpp>

namespace kestrava::highlight {
namespace {

// The cache is emptied before a store finds it holding more than this.
constexpr std::size_t kCacheBound = 256;

bool is_ascii_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_non_ascii(char c) { return static_cast<unsigned char>(c) >= 0x80; }
bool is_word_byte(char c) { return is_ascii_letter(c) || is_digit(c) || c == '_' || is_non_ascii(c); }

bool contains(const std::vector<std::string_view>& list, std::string_view word) {
    return std::find(list.begin(), list.end(), word) != list.end();
}

class Scanner {
public:
    Scanner(const LanguageRules& rules, std::string_view code) : rules_(rules), code_(code) {}

    std::vector<Span> run() {
        while (pos_ < code_.size()) step();
        return std::move(spans_);
    }

private:
    void step() {
        const char c = code_[pos_];
        if (c == '\t' || c == '\r' || c == ' ') {
            ++pos_;
            return;
        }
        if (c == '\n') {
            ++pos_;
            line_start_ = true;
            return;
        }
        const bool at_line_start = line_start_;
        line_start_ = false;
        if (!rules_.block_start.empty() && ahead(rules_.block_start)) {
            const auto end = code_.find(rules_.block_end, pos_ + rules_.block_start.size());
            emit_to(end == std::string_view::npos ? code_.size() : end + rules_.block_end.size(), TokenClass::comment);
            return;
        }
        for (std::string_view marker : rules_.line_comments) {
            if (ahead(marker)) {
                emit_to(line_end(), TokenClass::comment);
                return;
            }
        }
        if (at_line_start && rules_.section_headers && c == '[') {
            emit_to(line_end(), TokenClass::tag);
            return;
        }
        if (at_line_start && rules_.preprocessor && c == '#') {
            emit_to(line_end(), TokenClass::meta);
            return;
        }
        if (rules_.rs_mode && (ahead("#[") || ahead("#!["))) {
            emit_to(attribute_end(), TokenClass::meta);
            return;
        }
        if (rules_.decorators && c == '@' && pos_ + 1 < code_.size() &&
            (is_ascii_letter(code_[pos_ + 1]) || code_[pos_ + 1] == '_' || is_non_ascii(code_[pos_ + 1]))) {
            emit_to(run_end(pos_ + 1, [](char b) { return is_word_byte(b) || b == '.'; }), TokenClass::meta);
            return;
        }
        if (rules_.shell_variables && c == '$') {
            shell_variable();
            return;
        }
        if (rules_.quotes.find(c) != std::string_view::npos) {
            string_literal(c);
            return;
        }
        if (is_digit(c) || (c == '.' && pos_ + 1 < code_.size() && is_digit(code_[pos_ + 1]))) {
            number();
            return;
        }
        if (is_ascii_letter(c) || c == '_' || is_non_ascii(c)) {
            word(at_line_start);
            return;
        }
        ++pos_;
    }

    bool ahead(std::string_view marker) const { return code_.substr(pos_).starts_with(marker); }

    std::size_t line_end() const {
        const auto feed = code_.find('\n', pos_);
        return feed == std::string_view::npos ? code_.size() : feed;
    }

    template <typename Pred>
    std::size_t run_end(std::size_t from, Pred pred) const {
        while (from < code_.size() && pred(code_[from])) ++from;
        return from;
    }

    // The next character after `from`, spaces and tabs skipped ('\0' at the end).
    char next_after(std::size_t from) const {
        from = run_end(from, [](char b) { return b == ' ' || b == '\t'; });
        return from < code_.size() ? code_[from] : '\0';
    }

    void emit_to(std::size_t end, TokenClass token) {
        spans_.push_back(Span{static_cast<std::uint32_t>(pos_), static_cast<std::uint32_t>(end), token});
        pos_ = end;
    }

    // "#[…]" or "#![…]" through the matching "]", or up to the line feed.
    std::size_t attribute_end() const {
        int depth = 0;
        for (std::size_t at = pos_; at < code_.size(); ++at) {
            const char b = code_[at];
            if (b == '\n') return at;
            if (b == '[') ++depth;
            if (b == ']' && --depth == 0) return at + 1;
        }
        return code_.size();
    }

    void shell_variable() {
        if (pos_ + 1 < code_.size() && code_[pos_ + 1] == '{') {
            const auto stop = code_.find_first_of("}\n", pos_ + 2);
            emit_to(stop == std::string_view::npos ? code_.size() : stop + 1, TokenClass::constant);
            return;
        }
        emit_to(run_end(pos_ + 1, is_word_byte), TokenClass::constant);
    }

    void string_literal(char quote) {
        const std::size_t start = pos_;
        if (rules_.rs_mode && quote == '\'') {
            const bool char_literal = (pos_ + 2 < code_.size() && code_[pos_ + 2] == '\'') ||
                                      (pos_ + 1 < code_.size() && code_[pos_ + 1] == '\\');
            if (!char_literal) {  // a lifetime or a label: no span
                pos_ = run_end(pos_ + 1, is_word_byte);
                return;
            }
        }
        const bool triple = quote != '`' && code_.substr(pos_, 3) == std::string(3, quote);
        const bool multi_line = quote == '`' || (rules_.rs_mode && quote == '"');
        std::size_t at = pos_ + (triple ? 3 : 1);
        std::size_t end = code_.size();
        while (at < code_.size()) {
            const char b = code_[at];
            if (b == '\\') {
                at += 2;
                continue;
            }
            if (triple) {
                if (code_.substr(at, 3) == std::string(3, quote)) {
                    end = at + 3;
                    break;
                }
            } else if (b == quote) {
                end = at + 1;
                break;
            } else if (b == '\n' && !multi_line) {
                end = at;
                break;
            }
            ++at;
        }
        end = std::min(end, code_.size());
        const bool key = rules_.key_mode && next_after(end) == ':';
        pos_ = start;
        emit_to(end, key ? TokenClass::key : TokenClass::string);
    }

    void number() {
        std::size_t at = pos_ + 1;
        while (at < code_.size()) {
            const char b = code_[at];
            if (is_ascii_letter(b) || is_digit(b) || b == '_' ||
                (b == '.' && at + 1 < code_.size() && is_digit(code_[at + 1]))) {
                ++at;
            } else {
                break;
            }
        }
        emit_to(at, TokenClass::number);
    }

    void word(bool first_on_line) {
        const std::size_t end =
            run_end(pos_, [this](char b) { return is_word_byte(b) || (rules_.key_mode && b == '-'); });
        const std::string_view text = code_.substr(pos_, end - pos_);
        const auto token = classify(text, end, first_on_line);
        previous_word_ = text;
        if (!token) {
            pos_ = end;
        } else if (token->second > end) {
            emit_to(token->second, token->first);
        } else {
            emit_to(end, token->first);
        }
    }

    // The word's class and where its span ends (past a macro's "!").
    std::optional<std::pair<TokenClass, std::size_t>> classify(std::string_view text, std::size_t end,
                                                               bool first_on_line) const {
        if (rules_.rs_mode && end < code_.size() && code_[end] == '!' &&
            !(end + 1 < code_.size() && code_[end + 1] == '=')) {
            return std::pair{TokenClass::builtin, end + 1};
        }
        if (rules_.key_mode && first_on_line) {
            const char next = next_after(end);
            if (next == ':' || (rules_.section_headers && next == '=')) return std::pair{TokenClass::key, end};
        }
        std::string lowered;
        std::string_view lookup = text;
        if (rules_.case_insensitive) {
            lowered = text;
            for (char& b : lowered) {
                if (b >= 'A' && b <= 'Z') b = static_cast<char>(b - 'A' + 'a');
            }
            lookup = lowered;
        }
        if (contains(rules_.keywords, lookup)) return std::pair{TokenClass::keyword, end};
        if (contains(rules_.constants, lookup)) return std::pair{TokenClass::constant, end};
        if (contains(rules_.types, lookup)) return std::pair{TokenClass::type, end};
        if (contains(rules_.builtins, lookup)) return std::pair{TokenClass::builtin, end};
        if (contains(rules_.definers, previous_word_) || (rules_.call_marking && next_after(end) == '(')) {
            return std::pair{TokenClass::function, end};
        }
        return std::nullopt;
    }

    const LanguageRules& rules_;
    std::string_view code_;
    std::size_t pos_ = 0;
    bool line_start_ = true;
    std::string_view previous_word_;
    std::vector<Span> spans_;
};

struct CacheKey {
    std::string tag;
    std::string code;
    bool operator==(const CacheKey&) const = default;
};

struct CacheKeyHash {
    std::size_t operator()(const CacheKey& key) const {
        std::size_t seed = std::hash<std::string>{}(key.tag);
        boost::hash_combine(seed, std::hash<std::string>{}(key.code));
        return seed;
    }
};

using Cache = std::unordered_map<CacheKey, std::vector<Span>, CacheKeyHash>;

Cache& thread_cache() {
    thread_local Cache cache;
    return cache;
}

}  // namespace

std::vector<Span> scan(const LanguageRules& rules, std::string_view code) { return Scanner(rules, code).run(); }

std::vector<Span> scan_diff(std::string_view code) {
    std::vector<Span> spans;
    std::size_t start = 0;
    while (start < code.size()) {
        auto feed = code.find('\n', start);
        if (feed == std::string_view::npos) feed = code.size();
        const std::string_view line = code.substr(start, feed - start);
        std::optional<TokenClass> token;
        if (line.starts_with("+++") || line.starts_with("---") || line.starts_with("@@")) {
            token = TokenClass::meta;
        } else if (line.starts_with('+')) {
            token = TokenClass::added;
        } else if (line.starts_with('-')) {
            token = TokenClass::removed;
        }
        if (token) spans.push_back(Span{static_cast<std::uint32_t>(start), static_cast<std::uint32_t>(feed), *token});
        start = feed + 1;
    }
    return spans;
}

std::vector<Span> scan_markup(std::string_view code) {
    std::vector<Span> spans;
    const auto span = [&](std::size_t from, std::size_t to, TokenClass token) {
        spans.push_back(Span{static_cast<std::uint32_t>(from), static_cast<std::uint32_t>(to), token});
    };
    std::size_t at = 0;
    while (at < code.size()) {
        if (code.substr(at).starts_with("<!--")) {
            const auto close = code.find("-->", at);
            const std::size_t end = close == std::string_view::npos ? code.size() : close + 3;
            span(at, end, TokenClass::comment);
            at = end;
            continue;
        }
        if (code[at] != '<') {
            ++at;
            continue;
        }
        ++at;
        if (at < code.size() && (code[at] == '/' || code[at] == '!' || code[at] == '?')) ++at;
        const std::size_t name_start = at;
        while (at < code.size() && (is_ascii_letter(code[at]) || is_digit(code[at]) || code[at] == ':' || code[at] == '-')) {
            ++at;
        }
        if (at > name_start) span(name_start, at, TokenClass::tag);
        while (at < code.size() && code[at] != '>') {
            const char b = code[at];
            if (b == '"' || b == '\'') {
                const auto close = code.find(b, at + 1);
                const std::size_t end = close == std::string_view::npos ? code.size() : close + 1;
                span(at, end, TokenClass::string);
                at = end;
            } else if (is_ascii_letter(b)) {
                const std::size_t from = at;
                while (at < code.size() && (is_ascii_letter(code[at]) || is_digit(code[at]) || code[at] == '-' ||
                                            code[at] == ':' || code[at] == '_')) {
                    ++at;
                }
                span(from, at, TokenClass::key);
            } else {
                ++at;
            }
        }
        if (at < code.size()) ++at;  // past the ">"
    }
    return spans;
}

std::optional<std::vector<Span>> cache_get(std::string_view tag, std::string_view code) {
    const auto& cache = thread_cache();
    const auto found = cache.find(CacheKey{std::string(tag), std::string(code)});
    if (found == cache.end()) return std::nullopt;
    return found->second;
}

void cache_put(std::string_view tag, std::string_view code, const std::vector<Span>& spans) {
    auto& cache = thread_cache();
    if (cache.size() > kCacheBound) cache.clear();
    cache.insert_or_assign(CacheKey{std::string(tag), std::string(code)}, spans);
}

std::vector<Span> highlight(std::string_view tag, std::string_view code) {
    if (auto cached = cache_get(tag, code)) return std::move(*cached);
    std::vector<Span> spans;
    const std::string name = normalized_tag(tag);
    if (name == "diff" || name == "patch") {
        spans = scan_diff(code);
    } else if (name == "html" || name == "xml" || name == "svg" || name == "vue" || name == "xhtml") {
        spans = scan_markup(code);
    } else if (const LanguageRules* rules = language_for(name)) {
        spans = scan(*rules, code);
    }
    cache_put(tag, code, spans);
    return spans;
}

}  // namespace kestrava::highlight
