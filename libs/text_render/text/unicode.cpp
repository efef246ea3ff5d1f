#include "text_render/text/unicode.hpp"

#include <algorithm>
#include <numeric>

#include <fribidi.h>

namespace ondrel::text::unicode {

char32_t next_char(std::string_view s, std::size_t& pos) {
    const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(s[i]); };
    const std::uint8_t b0 = byte(pos);
    std::size_t len = 1;
    char32_t c = b0;
    if (b0 >= 0xF0) len = 4, c = b0 & 0x07;
    else if (b0 >= 0xE0) len = 3, c = b0 & 0x0F;
    else if (b0 >= 0xC0) len = 2, c = b0 & 0x1F;
    else if (b0 >= 0x80) {
        ++pos;
        return 0xFFFD;
    }
    if (pos + len > s.size()) {
        pos = s.size();
        return 0xFFFD;
    }
    for (std::size_t i = 1; i < len; ++i) {
        const std::uint8_t b = byte(pos + i);
        if ((b & 0xC0) != 0x80) {
            pos += i;
            return 0xFFFD;
        }
        c = c << 6 | (b & 0x3F);
    }
    pos += len;
    return c;
}

void append_utf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

std::vector<char32_t> code_points(std::string_view text) {
    std::vector<char32_t> out;
    out.reserve(text.size());
    for (std::size_t pos = 0; pos < text.size();) out.push_back(next_char(text, pos));
    return out;
}

bool is_white_space(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

BidiClass bidi_class(char32_t c) {
    switch (fribidi_get_bidi_type(c)) {
        case FRIBIDI_TYPE_LTR: return BidiClass::L;
        case FRIBIDI_TYPE_RTL: return BidiClass::R;
        case FRIBIDI_TYPE_AL: return BidiClass::AL;
        case FRIBIDI_TYPE_NSM: return BidiClass::NSM;
        case FRIBIDI_TYPE_RLE: return BidiClass::RLE;
        case FRIBIDI_TYPE_RLI: return BidiClass::RLI;
        case FRIBIDI_TYPE_RLO: return BidiClass::RLO;
        default: return BidiClass::Other;
    }
}

std::vector<std::uint8_t> bidi_levels(const std::vector<char32_t>& text) {
    const auto n = static_cast<FriBidiStrIndex>(text.size());
    std::vector<FriBidiCharType> types(text.size());
    std::vector<FriBidiBracketType> brackets(text.size());
    std::vector<FriBidiLevel> levels(text.size());
    const auto* chars = reinterpret_cast<const FriBidiChar*>(text.data());
    fribidi_get_bidi_types(chars, n, types.data());
    fribidi_get_bracket_types(chars, n, types.data(), brackets.data());
    FriBidiParType base = FRIBIDI_PAR_LTR;
    if (fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), n, &base, levels.data()) == 0) {
        std::ranges::fill(levels, FriBidiLevel{0});
    }

    std::vector<std::uint8_t> out(text.size());
    std::uint8_t previous = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const FriBidiCharType t = types[i];
        const bool removed_by_x9 = t == FRIBIDI_TYPE_RLE || t == FRIBIDI_TYPE_LRE || t == FRIBIDI_TYPE_RLO ||
                                   t == FRIBIDI_TYPE_LRO || t == FRIBIDI_TYPE_PDF || t == FRIBIDI_TYPE_BN;
        out[i] = removed_by_x9 ? previous : static_cast<std::uint8_t>(levels[i]);
        previous = out[i];
    }
    return out;
}

std::vector<std::size_t> visual_order(const std::vector<std::uint8_t>& levels) {
    std::vector<std::size_t> order(levels.size());
    std::iota(order.begin(), order.end(), 0);
    if (levels.empty()) return order;
    const std::uint8_t highest = *std::ranges::max_element(levels);
    std::uint8_t lowest_odd = 255;
    for (auto l : levels) {
        if (l & 1) lowest_odd = std::min(lowest_odd, l);
    }
    if (lowest_odd == 255) return order;
    // Levels in visual order move with the glyphs as runs are reversed.
    std::vector<std::uint8_t> visual_levels = levels;
    for (int level = highest; level >= lowest_odd; --level) {
        for (std::size_t i = 0; i < order.size();) {
            if (visual_levels[i] < level) {
                ++i;
                continue;
            }
            std::size_t j = i;
            while (j < order.size() && visual_levels[j] >= level) ++j;
            std::reverse(order.begin() + static_cast<std::ptrdiff_t>(i), order.begin() + static_cast<std::ptrdiff_t>(j));
            std::reverse(visual_levels.begin() + static_cast<std::ptrdiff_t>(i),
                         visual_levels.begin() + static_cast<std::ptrdiff_t>(j));
            i = j;
        }
    }
    return order;
}

}  // namespace ondrel::text::unicode
