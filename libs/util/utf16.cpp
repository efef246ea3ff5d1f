#include "util/utf16.hpp"

#include <cstddef>
#include <cstdint>

#include "util/utf8.hpp"

namespace util {

std::string utf8_from_utf16be(std::string_view bytes) {
    const auto unit = [&](std::size_t i) {
        return static_cast<std::uint32_t>((static_cast<unsigned char>(bytes[i]) << 8) | static_cast<unsigned char>(bytes[i + 1]));
    };
    const auto high = [](std::uint32_t u) { return u >= 0xD800 && u <= 0xDBFF; };
    const auto low = [](std::uint32_t u) { return u >= 0xDC00 && u <= 0xDFFF; };
    std::string out;
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        std::uint32_t cp = unit(i);
        if (high(cp) && i + 3 < bytes.size() && low(unit(i + 2))) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (unit(i + 2) - 0xDC00);
            i += 2;
        }
        utf8_append(out, static_cast<char32_t>(cp));  // a lone surrogate is written as U+FFFD
    }
    return out;
}

}  // namespace util
