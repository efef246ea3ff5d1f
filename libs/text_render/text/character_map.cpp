#include "text_render/text/character_map.hpp"

#include <optional>

#include "text_render/text/font_tables.hpp"

namespace ondrel::text::font_file {

namespace {

using font_tables::Reader;

// What one subtable says of a character.
enum class Listing { listed, absent, unknown };

// Platform and encoding pairs FreeType reads as Unicode.
bool is_unicode_map(std::uint16_t platform, std::uint16_t encoding) {
    if (platform == 0 || platform == 2) return true;  // Unicode, ISO 10646
    return platform == 3 && (encoding == 1 || encoding == 10);  // Windows BMP, full repertoire
}

// Format 4: segments of 16-bit codes, looked at one by one (FreeType reads
// unsorted and overlapping ones too); any segment holding `c` may map it.
Listing segment_listing(const Reader& map, char32_t c) {
    const auto seg_count_x2 = map.u16(6);
    if (!seg_count_x2) return Listing::unknown;
    const std::size_t segments = *seg_count_x2 / 2;
    const std::size_t ends = 14, starts = ends + segments * 2 + 2;
    for (std::size_t i = 0; i < segments; ++i) {
        const auto end = map.u16(ends + i * 2), start = map.u16(starts + i * 2);
        if (!end || !start) return Listing::unknown;
        if (c >= *start && c <= *end) return Listing::listed;
    }
    return Listing::absent;
}

// Format 12: groups of 32-bit codes. FreeType uses such a map only when its
// groups ascend without overlapping, so a binary search finds what it finds.
Listing group_listing(const Reader& map, char32_t c) {
    const auto groups = map.u32(12);
    if (!groups || *groups > (map.size() - 16) / 12) return Listing::unknown;
    std::size_t lo = 0, hi = *groups;  // the first group starting after `c` lies in [lo, hi]
    while (lo < hi) {
        const std::size_t mid = lo + (hi - lo) / 2;
        const auto start = map.u32(16 + mid * 12);
        if (!start) return Listing::unknown;
        if (*start <= c) lo = mid + 1;
        else hi = mid;
    }
    if (lo == 0) return Listing::absent;
    const auto end = map.u32(16 + (lo - 1) * 12 + 4);
    if (!end) return Listing::unknown;
    return c <= *end ? Listing::listed : Listing::absent;
}

Listing subtable_listing(const Reader& map, char32_t c) {
    switch (map.u16(0).value_or(0xFFFF)) {
        case 4: return segment_listing(map, c);
        case 12: return group_listing(map, c);
        default: return Listing::unknown;
    }
}

}  // namespace

bool may_map_character(std::span<const std::uint8_t> font, std::uint32_t index, char32_t c) {
    const auto cmap = font_tables::find_table(font, 0x636D6170, index);  // 'cmap'
    if (!cmap) return true;
    const auto count = cmap->u16(2);
    if (!count) return true;
    bool any_unicode = false;
    for (std::size_t i = 0; i < *count; ++i) {
        const auto platform = cmap->u16(4 + i * 8), encoding = cmap->u16(6 + i * 8);
        const auto offset = cmap->u32(8 + i * 8);
        if (!platform || !encoding || !offset) return true;
        if (!is_unicode_map(*platform, *encoding)) continue;
        const auto map = cmap->sub(*offset);
        if (!map) return true;
        if (map->u16(0) == 14) continue;  // variation sequences: not where a character's glyph is found
        any_unicode = true;
        if (subtable_listing(*map, c) != Listing::absent) return true;
    }
    return !any_unicode;
}

}  // namespace ondrel::text::font_file
