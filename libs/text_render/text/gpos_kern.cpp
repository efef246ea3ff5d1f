/*
 * Looks up a pair adjustment by walking GPOS from the feature list to the lookups and on to the
 * pair subtables, and stops at the first subtable that matches. Each offset counts from the start
 * of the table that holds it, so every level gets its own sub-reader. Reads give optionals, and a
 * missing value ends the current step. Within a subtable the left glyph must pass the coverage
 * test before the right glyph is tried, through a list of pairs or a class matrix. No state
 * outlives a call, so each query repeats the whole walk.
 */
#include "text_render/text/gpos_kern.hpp"

#include <bit>

#include "text_render/text/font_tables.hpp"

namespace ondrel::text::font {

namespace {

using font_tables::Reader;

// Gives the glyph's position in the coverage table, which the caller uses as an index into its
// pair sets. Both searches are binary and rely on ascending entries; an unsorted table can miss a
// glyph, but the loop still ends.
std::optional<std::uint16_t> coverage_index(const Reader& coverage, std::uint16_t glyph) {
    const auto format = coverage.u16(0);
    const auto count = coverage.u16(2);
    if (!format || !count) return std::nullopt;
    if (*format == 1) {
        std::size_t lo = 0, hi = *count;
        while (lo < hi) {
            const std::size_t mid = (lo + hi) / 2;
            const auto g = coverage.u16(4 + mid * 2);
            if (!g) return std::nullopt;
            if (*g == glyph) return static_cast<std::uint16_t>(mid);
            if (*g < glyph) lo = mid + 1;
            else hi = mid;
        }
        return std::nullopt;
    }
    if (*format == 2) {
        std::size_t lo = 0, hi = *count;
        while (lo < hi) {
            const std::size_t mid = (lo + hi) / 2;
            // Range records are six bytes each after a four-byte header, so record 1 has its
            // fields at 10, 12 and 14. For a range 10 to 20 with start index 5, glyph 12 yields 5
            // + 2 = 7.
            const auto start = coverage.u16(4 + mid * 6), end = coverage.u16(6 + mid * 6),
                       start_index = coverage.u16(8 + mid * 6);
            if (!start || !end || !start_index) return std::nullopt;
            if (glyph < *start) hi = mid;
            else if (glyph > *end) lo = mid + 1;
            else return static_cast<std::uint16_t>(*start_index + (glyph - *start));
        }
    }
    return std::nullopt;
}

// Class 0 is the answer for a glyph that is not listed as well as for a table that cannot be read,
// so callers cannot tell these apart.
std::uint16_t glyph_class(const Reader& class_def, std::uint16_t glyph) {
    const auto format = class_def.u16(0);
    if (format == 1) {
        const auto start = class_def.u16(2), count = class_def.u16(4);
        // The lower bound is tested before the difference is used, since a negative difference
        // would become a huge offset. With start 30 and count 5, glyphs 30 to 34 are read and 35
        // falls into class 0.
        if (!start || !count || glyph < *start || glyph - *start >= *count) return 0;
        return class_def.u16(6 + static_cast<std::size_t>(glyph - *start) * 2).value_or(0);
    }
    if (format == 2) {
        const auto count = class_def.u16(2).value_or(0);
        std::size_t lo = 0, hi = count;
        while (lo < hi) {
            const std::size_t mid = (lo + hi) / 2;
            const auto start = class_def.u16(4 + mid * 6), end = class_def.u16(6 + mid * 6),
                       cls = class_def.u16(8 + mid * 6);
            if (!start || !end || !cls) return 0;
            if (glyph < *start) hi = mid;
            else if (glyph > *end) lo = mid + 1;
            else return *cls;
        }
    }
    return 0;
}

// Each set bit stands for one two-byte field, so format 0x0005 takes 4 bytes and format 0 takes
// none.
std::size_t value_record_size(std::uint16_t format) { return static_cast<std::size_t>(std::popcount(format)) * 2; }

// X advance of a value record, 0 when its format has none.
std::int16_t x_advance(const Reader& at, std::size_t offset, std::uint16_t format) {
    if (!(format & 0x0004)) return 0;
    // Fields are stored in bit order, so only those of the two lower bits can precede the advance.
    // Format 0x0005 skips 2 bytes, format 0x0004 none.
    const std::size_t skip = static_cast<std::size_t>(std::popcount(static_cast<unsigned>(format & 0x0003))) * 2;
    // The stored word is signed: 0xFFCE becomes -50, which pulls the pair together.
    return static_cast<std::int16_t>(at.u16(offset + skip).value_or(0));
}

// The caller acts differently on each result: no_match moves on to the next subtable, matched ends
// the whole search, and malformed drops the rest of the current lookup.
enum class PairResult { no_match, matched, malformed };

// Writes `out` only when it returns matched. Only the first glyph's value record is read; the
// second one matters just for the record size.
PairResult pair_adjustment(const Reader& sub, std::uint16_t left, std::uint16_t right, std::int16_t& out) {
    const auto format = sub.u16(0), coverage_offset = sub.u16(2), vf1 = sub.u16(4), vf2 = sub.u16(6);
    if (!format || !coverage_offset || !vf1 || !vf2) return PairResult::malformed;
    const auto coverage = sub.sub(*coverage_offset);
    if (!coverage) return PairResult::malformed;
    const auto index = coverage_index(*coverage, left);
    if (!index) return PairResult::no_match;
    const std::size_t size1 = value_record_size(*vf1), size2 = value_record_size(*vf2);
    if (*format == 1) {
        const auto pair_set_count = sub.u16(8);
        if (!pair_set_count) return PairResult::malformed;
        if (*index >= *pair_set_count) return PairResult::no_match;
        const auto pair_set_offset = sub.u16(10 + std::size_t{*index} * 2);
        if (!pair_set_offset) return PairResult::malformed;
        if (*pair_set_offset == 0) return PairResult::no_match;
        const auto pair_set = sub.sub(*pair_set_offset);
        if (!pair_set) return PairResult::malformed;
        const auto count = pair_set->u16(0).value_or(0);
        // A record is the second glyph's id followed by both value records. With 2 bytes for the
        // first and none for the second it is 4 bytes long, so record 3 starts at 2 + 3 * 4 = 14.
        const std::size_t record = 2 + size1 + size2;
        for (std::size_t i = 0; i < count; ++i) {
            const auto second = pair_set->u16(2 + i * record);
            if (!second) return PairResult::malformed;
            if (*second == right) {
                out = x_advance(*pair_set, 2 + i * record + 2, *vf1);
                return PairResult::matched;
            }
        }
        return PairResult::no_match;
    }
    if (*format == 2) {
        const auto cd1 = sub.u16(8), cd2 = sub.u16(10), count1 = sub.u16(12), count2 = sub.u16(14);
        if (!cd1 || !cd2 || !count1 || !count2) return PairResult::malformed;
        const auto class_def1 = sub.sub(*cd1), class_def2 = sub.sub(*cd2);
        if (!class_def1 || !class_def2) return PairResult::malformed;
        const std::uint16_t c1 = glyph_class(*class_def1, left), c2 = glyph_class(*class_def2, right);
        // Class 0 is an ordinary row and column here, so a covered left glyph can match a right
        // glyph that no class lists.
        if (c1 >= *count1 || c2 >= *count2) return PairResult::no_match;
        // The matrix is stored row by row, one row per left class. With c1 = 2, count2 = 5, c2 = 3
        // and 2 bytes per cell, the cell lies at 16 + 13 * 2 = 42.
        const std::size_t record = 16 + (std::size_t{c1} * *count2 + c2) * (size1 + size2);
        // x_advance turns a failed read into 0, so the bounds are checked here to keep a truncated
        // matrix from passing as a match.
        if (record + size1 + size2 > sub.size()) return PairResult::malformed;
        out = x_advance(sub, record, *vf1);
        return PairResult::matched;
    }
    return PairResult::malformed;
}

}  // namespace

std::optional<std::int16_t> gpos_kern(std::span<const std::uint8_t> font, std::uint16_t left, std::uint16_t right) {
    const auto gpos = font_tables::find_table(font, 0x47504F53);  // 'GPOS'
    if (!gpos) return std::nullopt;
    const auto feature_list_offset = gpos->u16(6), lookup_list_offset = gpos->u16(8);
    if (!feature_list_offset || !lookup_list_offset) return std::nullopt;
    const auto features = gpos->sub(*feature_list_offset);
    const auto lookups = gpos->sub(*lookup_list_offset);
    if (!features || !lookups) return std::nullopt;
    const auto feature_count = features->u16(0).value_or(0);
    const auto lookup_count = lookups->u16(0).value_or(0);
    bool saw_kern = false;

    for (std::size_t f = 0; f < feature_count; ++f) {
        const auto tag = features->u32(2 + f * 6);
        const auto offset = features->u16(6 + f * 6);
        if (!tag || !offset) break;
        const auto feature = features->sub(*offset);
        // This test precedes the tag test, so an unreadable feature of any tag ends the scan. A
        // "kern" feature met earlier still counts through saw_kern.
        if (!feature || !feature->u16(2)) break;
        if (*tag != 0x6B65726E) continue;  // 'kern'
        saw_kern = true;
        const auto index_count = feature->u16(2).value_or(0);
        for (std::size_t k = 0; k < index_count; ++k) {
            const auto lookup_index = feature->u16(4 + k * 2);
            if (!lookup_index || *lookup_index >= lookup_count) continue;
            const auto lookup_offset = lookups->u16(2 + std::size_t{*lookup_index} * 2);
            if (!lookup_offset || *lookup_offset == 0) continue;
            const auto lookup = lookups->sub(*lookup_offset);
            if (!lookup || lookup->size() < 6) continue;
            const auto type = lookup->u16(0).value_or(0);
            const auto flag = lookup->u16(2).value_or(0);
            const auto sub_count = lookup->u16(4).value_or(0);
            // Checks the whole offset array once, before the loop. Three subtables with flag
            // 0x0010 set need 6 + 6 + 2 = 14 bytes.
            const std::size_t needed = 6 + std::size_t{sub_count} * 2 + ((flag & 0x0010) ? 2 : 0);
            if (needed > lookup->size()) continue;
            for (std::size_t s = 0; s < sub_count; ++s) {
                auto sub = lookup->sub(lookup->u16(6 + s * 2).value_or(0));
                std::uint16_t sub_type = type;
                if (sub && type == 9) {  // extension: resolve to the real subtable
                    const auto ext_type = sub->u16(2);
                    const auto ext_offset = sub->u32(4);
                    if (!ext_type || !ext_offset) break;
                    sub_type = *ext_type;
                    // The 32-bit offset counts from the extension subtable itself, not from the
                    // lookup.
                    sub = sub->sub(*ext_offset);
                }
                if (!sub) break;
                if (sub_type != 2) continue;
                std::int16_t value = 0;
                const auto result = pair_adjustment(*sub, left, right, value);
                // A matched value of 0 also returns here, so later subtables cannot override it,
                // and values of several lookups are never added up.
                if (result == PairResult::matched) return value;
                if (result == PairResult::malformed) break;
            }
        }
    }
    return saw_kern ? std::optional<std::int16_t>(0) : std::nullopt;
}

}  // namespace ondrel::text::font
