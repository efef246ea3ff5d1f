/*
 * Parses ids and lower-cases text for the picker, with no state of its own.
 */
#include "picker/text_rules.hpp"

#include <charconv>

#include <unicode/locid.h>
#include <unicode/unistr.h>

namespace kestrava::ui::expression {

std::optional<std::uint64_t> decimal_id(std::string_view text) {
    if (text.starts_with('+')) text.remove_prefix(1);
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Comparing `end` rejects partly read text such as "4x2". A minus sign or a second plus fails
    // in from_chars, which accepts neither for an unsigned value.
    if (text.empty() || error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::string lower_ascii(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

std::string lower_unicode(std::string_view text) {
    auto unicode = icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<std::int32_t>(text.size())));
    std::string lowered;
    unicode.toLower(icu::Locale::getRoot()).toUTF8String(lowered);
    return lowered;
}

bool contains_lower(std::string_view text, std::string_view query) {
    // Only `text` is lowered here: a query with capital ASCII letters never matches, and an empty
    // one matches everything.
    return lower_ascii(text).find(query) != std::string::npos;
}

}  // namespace kestrava::ui::expression
