#include "login/token_id.hpp"

#include <algorithm>
#include <charconv>

#include "util/base64.hpp"
#include "util/login_tag.hpp"
#include "util/utf8.hpp"

namespace kestrava::accounts {
namespace {

// Unpadded base64 of the standard alphabet, non-zero trailing bits refused.
std::optional<std::string> decode_unpadded(std::string_view text) {
    if (text.size() % 4 == 1) return std::nullopt;
    std::string padded(text);
    padded.append((4 - text.size() % 4) % 4, '=');
    return util::base64_decode(padded);
}

std::optional<std::string> decode_segment(std::string_view segment) {
    if (auto bytes = decode_unpadded(segment)) return bytes;
    // The URL-safe alphabet: "-" and "_" in place of "+" and "/".
    if (segment.find_first_of("+/") != std::string_view::npos) return std::nullopt;
    std::string standard(segment);
    std::replace(standard.begin(), standard.end(), '-', '+');
    std::replace(standard.begin(), standard.end(), '_', '/');
    return decode_unpadded(standard);
}

std::optional<std::uint64_t> decimal(std::string_view text) {
    if (text.starts_with('+')) text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    return value;
}

}  // namespace

std::optional<discord::model::Id> user_id_from_token(std::string_view token) {
    std::string_view segment = token.substr(0, token.find('.'));
    while (segment.ends_with('=')) segment.remove_suffix(1);
    const auto bytes = decode_segment(segment);
    if (!bytes || !util::utf8_valid(*bytes)) return std::nullopt;
    const auto id = decimal(*bytes);
    if (!id) return std::nullopt;
    return discord::model::Id(*id);
}

std::string token_tag(std::string_view token) { return util::login_tag(token); }

}  // namespace kestrava::accounts
