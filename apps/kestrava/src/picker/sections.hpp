#pragma once
// The vertical layout of a picker's section list (a 33-point header, rows of
// square cells, a 6-point gap) and what of it a scrolled view shows.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <set>
#include <span>
#include <vector>

namespace kestrava::ui::expression {

inline constexpr float kSectionHeader = 33.0f;
inline constexpr float kSectionGap = 6.0f;

// What the layout needs of a section: its collapse key and item count.
struct SectionShape {
    std::uint64_t key = 0;
    std::size_t items = 0;
};

struct SectionLayout {
    std::vector<float> offsets;  // top of each section's header
    unsigned columns = 1;
    float cell = 8.0f;
    float height = 0.0f;
};

SectionLayout section_layout(std::span<const SectionShape> sections, unsigned columns,
                             const std::set<std::uint64_t>& collapsed, float width);

// Emoji grids: at least 6 columns of 48 points.
unsigned emoji_columns(float grid_width);

// The section at the top of a view whose top is `view_top`: the last whose
// header has reached it (1 point of slack), else 0.
std::size_t active_section(const SectionLayout& layout, float view_top);

// Whether section `index` overlaps the visible span.
bool section_visible(const SectionLayout& layout, std::size_t index, float view_top, float view_bottom);

// The rows of an expanded section that overlap the visible span: [first, last).
struct RowRange {
    std::size_t first = 0, last = 0;
};
RowRange visible_rows(const SectionLayout& layout, std::size_t index, std::size_t items, float view_top,
                      float view_bottom);

// Adds the key when absent, removes it when present.
void toggle_collapsed(std::set<std::uint64_t>& collapsed, std::uint64_t key);

// The scroll offset of a jump to section `index`; none when out of range.
std::optional<float> jump_offset(const SectionLayout& layout, std::size_t index);

}  // namespace kestrava::ui::expression
