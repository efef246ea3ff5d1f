// Plural forms by count and the filling of {name} placeholders.
#include <fmt/format.h>

#include <charconv>
#include <cmath>
#include <limits>

#include "i18n/catalogue.hpp"
#include "i18n/i18n.hpp"
#include "i18n/plural_rule.hpp"

namespace kestrava::i18n {
namespace {

const Arg* find_arg(std::span<const Arg> args, std::string_view name) {
    for (const Arg& arg : args)
        if (arg.name == name) return &arg;
    return nullptr;
}

// The text with grouping characters (space, apostrophe, comma, U+00A0, U+202F) removed.
std::string ungrouped(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == ' ' || c == '\'' || c == ',') continue;
        if (text.substr(i, 2) == "\xC2\xA0") {
            ++i;
            continue;
        }
        if (text.substr(i, 3) == "\xE2\x80\xAF") {
            i += 2;
            continue;
        }
        out.push_back(c);
    }
    return out;
}

std::string_view template_for(std::string_view entry, std::string_view key, std::span<const Arg> args,
                              std::string_view base) {
    const std::string_view rest = entry.substr(1);
    const std::string_view count_name = rest.substr(0, rest.find(kFormMark));
    if (const Arg* arg = find_arg(args, count_name)) {
        if (const auto count = read_count(arg->value)) {
            if (auto exact = plural_form(entry, fmt::format("={}", *count))) return *exact;
            if (auto form = plural_form(entry, plural_category(base, *count))) return *form;
        }
    }
    return plural_form(entry, "other").value_or(key);
}

}  // namespace

Arg::Arg(std::string_view n, double v) : name(n), value(fmt::format("{}", v)) {}

std::optional<std::uint64_t> read_count(std::string_view raw) {
    const std::string text = ungrouped(raw);
    std::string_view digits = text;
    if (digits.starts_with('+')) digits.remove_prefix(1);
    if (!digits.empty() && digits.find_first_not_of("0123456789") == std::string_view::npos) {
        std::uint64_t value = 0;
        const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
        if (error == std::errc() && end == digits.data() + digits.size()) return value;
    }
    // A decimal number such as "2.0"; a leading '+' is allowed, a lone sign is not.
    std::string_view number = text;
    if (number.starts_with('+') && number.size() > 1 && number[1] != '-') number.remove_prefix(1);
    double value = 0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    if (error != std::errc() || end != number.data() + number.size() || number.empty()) return std::nullopt;
    if (!std::isfinite(value) || value < 0 || std::trunc(value) != value) return std::nullopt;
    if (value >= 18446744073709551615.0) return std::numeric_limits<std::uint64_t>::max();
    return static_cast<std::uint64_t>(value);
}

std::string_view plural_category(std::string_view base, std::uint64_t n) { return rule_category(base, n); }

std::string fill_placeholders(std::string_view pattern, std::span<const Arg> args) {
    std::string out;
    out.reserve(pattern.size() + 16);
    std::size_t i = 0;
    while (i < pattern.size()) {
        const std::size_t open = pattern.find('{', i);
        if (open == std::string_view::npos) {
            out.append(pattern.substr(i));
            break;
        }
        out.append(pattern.substr(i, open - i));
        const std::size_t close = pattern.find('}', open + 1);
        const Arg* arg = close == std::string_view::npos ? nullptr
                                                         : find_arg(args, pattern.substr(open + 1, close - open - 1));
        if (arg) {
            out.append(arg->value);
            i = close + 1;
        } else {
            out.push_back('{');
            i = open + 1;
        }
    }
    return out;
}

std::string_view translation_template(const Catalogue& catalogue, std::size_t language, std::string_view key,
                                      std::span<const Arg> args) {
    const auto text = catalogue.lookup(language, key);
    if (!text) return key;
    if (text->front() != kPluralMark) return *text;
    const std::string_view code = kLanguageCodes[language];
    return template_for(*text, key, args, code.substr(0, code.find('-')));
}

std::string translate_args(const Catalogue& catalogue, std::size_t language, std::string_view key,
                           std::span<const Arg> args) {
    return fill_placeholders(translation_template(catalogue, language, key, args), args);
}

}  // namespace kestrava::i18n
