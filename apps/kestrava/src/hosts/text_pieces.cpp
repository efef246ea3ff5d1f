#include "hosts/text_pieces.hpp"

#include "util/utf8.hpp"

namespace kestrava::hosts {

std::string_view trimmed(std::string_view text) {
    constexpr std::string_view kSpace = " \t\r\n\f\v";
    const auto first = text.find_first_not_of(kSpace);
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(kSpace) - first + 1);
}

std::string_view first_chars(std::string_view text, std::size_t count) { return util::utf8_prefix(text, count); }

}  // namespace kestrava::hosts
