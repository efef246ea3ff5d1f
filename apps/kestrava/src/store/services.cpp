#include "store/services.hpp"

#include <atomic>
#include <cstdint>

#include <fmt/format.h>

#include "util/utf8.hpp"

namespace kestrava::store {
namespace {

Services& connected() {
    static Services services;
    return services;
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

std::size_t language() { return connected().language ? connected().language() : 0; }

std::string plain_emoji_code(std::string_view emoji) {
    std::string code;
    for (std::size_t at = 0; at < emoji.size();) {
        // Malformed bytes read as themselves.
        const util::Utf8Char c = util::utf8_decode(emoji, at, util::Utf8Replacement::per_byte);
        const char32_t cp = c.valid ? c.code_point : static_cast<unsigned char>(emoji[at]);
        at += c.length;
        if (cp == 0xFE0F) continue;
        if (!code.empty()) code += '-';
        code += fmt::format("{:x}", static_cast<std::uint32_t>(cp));
    }
    return code;
}

namespace {
std::atomic<float> saturation{1.0f};
}  // namespace

void set_color_saturation(float value) { saturation.store(value, std::memory_order_relaxed); }

float color_saturation() { return saturation.load(std::memory_order_relaxed); }

}  // namespace kestrava::store
