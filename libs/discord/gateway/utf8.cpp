#include "discord/gateway/utf8.hpp"

#include <cstdint>
#include <cstring>

#include "util/utf8.hpp"

namespace discord::gateway {

bool is_valid_utf8(std::string_view text) {
    std::size_t at = 0;
    while (at < text.size()) {
        // ASCII runs dominate JSON: test eight bytes at a time.
        if (text.size() - at >= 8) {
            std::uint64_t block;
            std::memcpy(&block, text.data() + at, 8);
            if ((block & 0x8080808080808080ull) == 0) {
                at += 8;
                continue;
            }
        }
        const std::size_t length = util::utf8_sequence_length(text, at);
        if (length == 0) return false;
        at += length;
    }
    return true;
}

std::string_view first_chars(std::string_view text, std::size_t count) {
    std::size_t offset = 0;
    for (std::size_t chars = 0; offset < text.size() && chars < count; ++chars) {
        ++offset;
        while (offset < text.size() && (static_cast<unsigned char>(text[offset]) & 0xC0) == 0x80) ++offset;
    }
    return text.substr(0, offset);
}

}  // namespace discord::gateway
