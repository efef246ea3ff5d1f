/*
 * Stacks a picker's sections into one column and answers scroll questions from the resulting
 * numbers. section_layout runs first; the other layout functions take its result and index into
 * its offsets, so an index has to mean the same section throughout. Offsets start at 0 at the top
 * of the content, and the view's top and bottom must be given in those same coordinates.
 */
#include "picker/sections.hpp"

#include <algorithm>
#include <cmath>

namespace kestrava::ui::expression {
namespace {

// Rounds up: 13 items in 6 columns give (13 + 5) / 6 = 3 rows, and 0 items give 0. The columns
// must not be 0, which section_layout ensures for the layouts it builds.
std::size_t row_count(std::size_t items, unsigned columns) { return (items + columns - 1) / columns; }

float section_bottom(const SectionLayout& layout, std::size_t index) {
    return index + 1 < layout.offsets.size() ? layout.offsets[index + 1] : layout.height;
}

}  // namespace

SectionLayout section_layout(std::span<const SectionShape> sections, unsigned columns,
                             const std::set<std::uint64_t>& collapsed, float width) {
    SectionLayout layout;
    layout.columns = std::max(columns, 1u);
    // The floor of 8 keeps the cell above zero even at width 0, as visible_rows divides by it.
    layout.cell = std::max(8.0f, std::floor(width / static_cast<float>(layout.columns)));
    float y = 0.0f;
    layout.offsets.reserve(sections.size());
    for (const SectionShape& section : sections) {
        layout.offsets.push_back(y);
        y += kSectionHeader;
        if (!collapsed.contains(section.key))
            y += static_cast<float>(row_count(section.items, layout.columns)) * layout.cell;
        y += kSectionGap;
    }
    layout.height = y;
    return layout;
}

unsigned emoji_columns(float grid_width) {
    return std::max(6u, static_cast<unsigned>(std::max(0.0f, std::floor(grid_width / 48.0f))));
}

std::size_t active_section(const SectionLayout& layout, float view_top) {
    std::size_t active = 0;
    for (std::size_t i = 0; i < layout.offsets.size(); ++i)
        if (layout.offsets[i] <= view_top + 1.0f) active = i;
    return active;
}

bool section_visible(const SectionLayout& layout, std::size_t index, float view_top, float view_bottom) {
    return layout.offsets[index] <= view_bottom && section_bottom(layout, index) >= view_top;
}

RowRange visible_rows(const SectionLayout& layout, std::size_t index, std::size_t items, float view_top,
                      float view_bottom) {
    const float rows_top = layout.offsets[index] + kSectionHeader;
    const std::size_t rows = row_count(items, layout.columns);
    const float first = std::floor((view_top - rows_top) / layout.cell);
    const float last = std::ceil((view_bottom - rows_top) / layout.cell);
    RowRange range;
    // With a header at 0, cells of 48 and a view from 100 to 200, the rows start at 33, so first =
    // floor(67 / 48) = 1 and last = ceil(167 / 48) = 4. Clamping comes before the cast because
    // converting a negative float to an unsigned type is undefined.
    range.first = static_cast<std::size_t>(std::clamp(first, 0.0f, static_cast<float>(rows)));
    range.last = static_cast<std::size_t>(std::clamp(last, 0.0f, static_cast<float>(rows)));
    range.first = std::min(range.first, range.last);
    return range;
}

void toggle_collapsed(std::set<std::uint64_t>& collapsed, std::uint64_t key) {
    if (!collapsed.erase(key)) collapsed.insert(key);
}

std::optional<float> jump_offset(const SectionLayout& layout, std::size_t index) {
    if (index >= layout.offsets.size()) return std::nullopt;
    return layout.offsets[index];
}

}  // namespace kestrava::ui::expression
