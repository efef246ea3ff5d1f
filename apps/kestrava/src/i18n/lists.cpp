#include "i18n/lists.hpp"

#include <vector>

#include "i18n/i18n.hpp"
#include "i18n/icu_dates_module.hpp"

namespace kestrava::i18n {
namespace {

// English's pattern, without ICU: "A and B", "A, B, and C".
std::string english_list(std::span<const std::string> items, ListKind kind) {
    const std::string_view word = kind == ListKind::all ? "and " : "or ";
    std::string out;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i > 0) {
            if (items.size() > 2) out += ",";
            out += " ";
            if (i + 1 == items.size()) out += word;
        }
        out += items[i];
    }
    return out;
}

}  // namespace

std::string join_list(std::span<const std::string> items, ListKind kind) {
    const auto language = current_language_code();
    if (!language || language->starts_with("en")) return english_list(items, kind);
    std::string out;
    const auto* icu = icu_dates_module::loaded();
    if (icu && icu->join_list(std::vector<std::string>(items.begin(), items.end()), kind == ListKind::alternatives,
                              std::string(*language), out))
        return out;
    return english_list(items, kind);
}

}  // namespace kestrava::i18n
