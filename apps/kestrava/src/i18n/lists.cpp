#include "i18n/lists.hpp"

#include <vector>

#include "i18n/i18n.hpp"
#include "i18n/icu_dates_module.hpp"

namespace kestrava::i18n {
namespace {

// English's pattern, without ICU: "A and B", "A, B, and C" ("A, B and C"
// without the serial comma).
std::string english_list(std::span<const std::string> items, ListKind kind, bool serial_comma = true) {
    const std::string_view word = kind == ListKind::all ? "and " : "or ";
    std::string out;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i > 0) {
            if (items.size() > 2 && (serial_comma || i + 1 < items.size())) out += ",";
            out += " ";
            if (i + 1 == items.size()) out += word;
        }
        out += items[i];
    }
    return out;
}

bool english_interface() {
    const auto language = current_language_code();
    return !language || language->starts_with("en");
}

}  // namespace

std::string join_names(std::span<const std::string> items) {
    return english_interface() ? english_list(items, ListKind::all, false) : join_list(items);
}

std::string join_list(std::span<const std::string> items, ListKind kind) {
    const auto language = current_language_code();
    if (english_interface()) return english_list(items, kind);
    std::string out;
    const auto* icu = icu_dates_module::loaded();
    if (icu && icu->join_list(std::vector<std::string>(items.begin(), items.end()), kind == ListKind::alternatives,
                              std::string(*language), out))
        return out;
    return english_list(items, kind);
}

}  // namespace kestrava::i18n
