#include "i18n/digit_groups.hpp"

#include <vector>

#include "i18n/catalogue.hpp"
#include "i18n/icu_dates_module.hpp"

namespace kestrava::i18n {
namespace {

std::string english_groups(std::uint64_t n) {
    const std::string digits = std::to_string(n);
    std::string grouped;
    grouped.reserve(digits.size() + digits.size() / 3);
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) grouped.push_back(',');
        grouped.push_back(digits[i]);
    }
    return grouped;
}

}  // namespace

std::string digit_groups(std::uint64_t n) {
    // No language groups fewer than four digits: those are drawn without loading ICU,
    // which keeps it off the first frame's path.
    if (n < 1000) return std::to_string(n);
    const auto language = current_language_code();
    if (!language || language->starts_with("en")) return english_groups(n);
    std::string grouped;
    const auto* icu = icu_dates_module::loaded();
    if (icu && icu->group_digits(n, std::string(*language), grouped)) return grouped;
    return english_groups(n);
}

std::string tr_count(std::string_view key, std::string_view name, std::uint64_t n, std::initializer_list<Arg> more) {
    std::vector<Arg> args;
    args.reserve(more.size() + 1);
    args.emplace_back(name, n);  // the plain digits choose the form
    args.insert(args.end(), more.begin(), more.end());
    // With no language chosen the English forms are en-US's: the key alone
    // is the plural wording ("1 files").
    std::size_t language = current_language();
    if (language >= kLanguageCount) language = resolve_language("en-US").value_or(language);
    const std::string_view pattern = translation_template(builtin_catalogue(), language, key, args);
    args.front().value = digit_groups(n);
    return fill_placeholders(pattern, args);
}

}  // namespace kestrava::i18n
