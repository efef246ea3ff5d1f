#include "store/services.hpp"

#include <cstdint>

#include <fmt/format.h>

#include "persistence/prefs_globals.hpp"

namespace kestrava::store {
namespace {

Services& connected() {
    static Services services;
    return services;
}

// Decodes one UTF-8 sequence at `at`; malformed bytes read as themselves.
char32_t next_code_point(std::string_view text, std::size_t& at) {
    auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
    std::uint8_t lead = byte(at);
    std::size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 1;
    if (at + length > text.size()) length = 1;
    char32_t cp = length == 1 ? lead : lead & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80) {
            length = 1;
            cp = lead;
            break;
        }
        cp = (cp << 6) | (byte(at + i) & 0x3F);
    }
    at += length;
    return cp;
}

}  // namespace

void connect_services(Services services) { connected() = services; }

void apply_account_locale(std::string_view locale) {
    if (connected().apply_account_locale) connected().apply_account_locale(locale);
}

std::string tr(std::string_view english) {
    if (connected().translate) return connected().translate(english);
    return std::string(english);
}

std::string emoji_image_code(std::string_view emoji) {
    if (connected().emoji_image_code) return connected().emoji_image_code(emoji);
    return plain_emoji_code(emoji);
}

std::string plain_emoji_code(std::string_view emoji) {
    std::string code;
    for (std::size_t at = 0; at < emoji.size();) {
        char32_t cp = next_code_point(emoji, at);
        if (cp == 0xFE0F) continue;
        if (!code.empty()) code += '-';
        code += fmt::format("{:x}", static_cast<std::uint32_t>(cp));
    }
    return code;
}

float color_saturation() { return prefs::COLOR_SATURATION.load(std::memory_order_relaxed); }

}  // namespace kestrava::store
