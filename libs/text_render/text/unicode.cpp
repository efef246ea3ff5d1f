/*
 * Decodes UTF-8 and works out the display order of mixed left-to-right and right-to-left text,
 * with FriBidi supplying the character data and embedding levels. bidi_levels yields one level per
 * code point, and visual_order turns such levels into a permutation of indices. The two are
 * separate steps, so levels can be found for a whole paragraph and the order for each row.
 */
#include "text_render/text/unicode.hpp"

#include <algorithm>
#include <numeric>

#include <fribidi.h>

#include "util/utf8.hpp"

namespace ondrel::text::unicode {

std::vector<char32_t> code_points(std::string_view text) {
    std::vector<char32_t> out;
    // The byte count is an upper bound on the number of code points, so the vector doesn't grow in
    // the loop.
    out.reserve(text.size());
    for (std::size_t pos = 0; pos < text.size();) out.push_back(util::utf8_next(text, pos));
    return out;
}

// Classes without a case of their own, such as LRE and PDF, come back as Other.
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
    // The base direction is always left to right and isn't detected from the text. If FriBidi
    // fails, every level becomes 0, which leaves the text in its stored order.
    FriBidiParType base = FRIBIDI_PAR_LTR;
    if (fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), n, &base, levels.data()) == 0) {
        std::ranges::fill(levels, FriBidiLevel{0});
    }

    std::vector<std::uint8_t> out(text.size());
    std::uint8_t previous = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const FriBidiCharType t = types[i];
        // Rule X9 of the Unicode bidirectional algorithm drops these characters. They take the
        // level of the character before them, or 0 at the start, so they don't split a run.
        const bool removed_by_x9 = t == FRIBIDI_TYPE_RLE || t == FRIBIDI_TYPE_LRE || t == FRIBIDI_TYPE_RLO ||
                                   t == FRIBIDI_TYPE_LRO || t == FRIBIDI_TYPE_PDF || t == FRIBIDI_TYPE_BN;
        out[i] = removed_by_x9 ? previous : static_cast<std::uint8_t>(levels[i]);
        previous = out[i];
    }
    return out;
}

// Entry v of the result is the index of the item shown at position v. From the highest level down
// to the lowest odd one, each stretch at or above that level is reversed. Levels 0 1 1 2 2 0 give
// 0 1 2 4 3 5 after level 2 and 0 3 4 2 1 5 after level 1, so the inner left-to-right pair reads
// forwards again.
std::vector<std::size_t> visual_order(const std::vector<std::uint8_t>& levels) {
    std::vector<std::size_t> order(levels.size());
    std::iota(order.begin(), order.end(), 0);
    if (levels.empty()) return order;
    const std::uint8_t highest = *std::ranges::max_element(levels);
    std::uint8_t lowest_odd = 255;
    for (auto l : levels) {
        if (l & 1) lowest_odd = std::min(lowest_odd, l);
    }
    // Without an odd level nothing runs right to left, and the order stays as it is.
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
