#pragma once
// The cardinal plural rule of each interface language, shared by the program,
// which picks a plural form by it, and the catalogue builder, which checks
// that a counted text has a form for every category the rule gives.

#include <cstdint>
#include <string_view>

namespace kestrava::i18n {

// The cardinal plural category of a count for a language's base code ("ru",
// "pt" …); i18n::plural_category is this rule.
constexpr std::string_view rule_category(std::string_view base, std::uint64_t n) {
    const auto in = [](std::uint64_t v, std::uint64_t low, std::uint64_t high) { return v >= low && v <= high; };
    const std::uint64_t m10 = n % 10, m100 = n % 100;
    const bool few_slavic = in(m10, 2, 4) && !in(m100, 12, 14);
    if (base == "ja" || base == "ko" || base == "zh" || base == "th" || base == "vi" || base == "id") return "other";
    if (base == "ru" || base == "uk") return m10 == 1 && m100 != 11 ? "one" : few_slavic ? "few" : "many";
    if (base == "pl") return n == 1 ? "one" : few_slavic ? "few" : "many";
    if (base == "hr") return m10 == 1 && m100 != 11 ? "one" : few_slavic ? "few" : "other";
    if (base == "cs") return n == 1 ? "one" : in(n, 2, 4) ? "few" : "other";
    if (base == "lt") {
        if (in(m100, 11, 19)) return "other";
        return m10 == 1 ? "one" : m10 != 0 ? "few" : "other";
    }
    if (base == "ro") return n == 0 ? "few" : n == 1 ? "one" : in(m100, 1, 19) ? "few" : "other";
    const bool millions = n != 0 && n % 1'000'000 == 0;
    if (base == "fr" || base == "pt") return n <= 1 ? "one" : millions ? "many" : "other";
    if (base == "es" || base == "it") return n == 1 ? "one" : millions ? "many" : "other";
    if (base == "hi") return n <= 1 ? "one" : "other";
    return n == 1 ? "one" : "other";
}

// The categories a counted text needs in a language: every one its rule gives
// for some count, and "other", the form for a value that is not a count.
struct PluralCategories {
    bool one = false, few = false, many = false;
    // Only "other": the language words every count alike.
    constexpr bool single() const { return !one && !few && !many; }
};
constexpr PluralCategories plural_categories(std::string_view base) {
    PluralCategories used;
    // Every rule repeats its pattern within the first 200 counts, except the
    // millions of French, Portuguese, Spanish and Italian.
    for (std::uint64_t n = 0; n <= 200; ++n) {
        const std::string_view category = rule_category(base, n);
        used.one |= category == "one";
        used.few |= category == "few";
        used.many |= category == "many";
    }
    used.many |= rule_category(base, 1'000'000) == "many";
    return used;
}

}  // namespace kestrava::i18n
