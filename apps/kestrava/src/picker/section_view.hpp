#pragma once
// What the picker's tabs draw alike: colours, the search box, section icons,
// the rail of sections, the scrolled grid of section headers and cells (only
// what is visible) and the preview footer.

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <imgui/imgui.h>

#include "picker/picker_state.hpp"
#include "picker/section.hpp"
#include "picker/sections.hpp"
#include "ui/colors.hpp"
#include "ui/palette.hpp"

namespace kestrava::ui::expression {

// The theme's colours the picker paints with.
struct PickerColors {
    Color32 bg_panel;
    Color32 bg_sunken;  // bg_secondary mixed 30% toward black: the rail, search box, footer and tone list
    Color32 bg_hover, bg_selected, border;
    Color32 text_normal, text_muted, header_primary, header_secondary;
    Color32 interactive_normal, interactive_hover, accent;
    static PickerColors from(const Palette& palette);
};

// The glyph on a locked cell.
inline constexpr std::string_view kLock = "\uE72E";

// A rectangle's corners as ImGui points.
inline ImVec2 top_left(const Rect& r) { return {r.left, r.top}; }
inline ImVec2 bottom_right(const Rect& r) { return {r.right, r.bottom}; }

// A colour mixed 30% toward opaque black.
Color32 panel_dark(Color32 c);

// An image loaded for its rectangle; a muted square while it loads or failed.
void paint_picker_image(ImDrawList& list, std::string_view uri, ImVec2 min, ImVec2 max, float rounding, Color32 waiting);

void paint_section_icon(ImDrawList& list, const PickerColors& colors, ImVec2 min, ImVec2 max, const SectionIcon& icon,
                        Color32 glyph_colour);

struct SearchOutcome {
    bool changed = false;
    bool enter = false;  // Enter pressed as the box lost the focus
};
// The search box at the top of a tab; the hint is already translated.
SearchOutcome search_field(const PickerColors& colors, const Rect& box, std::string& text, std::string_view hint,
                           std::string_view salt, bool focus);

// What a grid keeps between frames.
struct SectionGridMemory {
    std::set<std::uint64_t> collapsed;
    std::size_t active = 0;
    std::optional<std::size_t> jump;
    std::optional<std::size_t> rail_followed;
    float rail_offset = 0;    // where the rail stood in the last frame
    float scroll_offset = 0;  // where the grid was left
};

// The rail's offset that brings 40-point row `row` into a viewport of
// `viewport` points now at `offset`, moving it no further than needed;
// none while the row is wholly in view.
std::optional<float> rail_follow_offset(std::size_t row, float offset, float viewport);

struct RailEntry {
    const SectionIcon* icon = nullptr;
    std::string_view title;
    bool locked = false;
};
template <class Item>
std::vector<RailEntry> rail_entries(std::span<const Section<Item>> sections) {
    std::vector<RailEntry> out;
    out.reserve(sections.size());
    for (const auto& s : sections) out.push_back({&s.icon, s.title, s.locked});
    return out;
}

// The rail: one 40-point row per section, following the active section. Returns a clicked row.
std::optional<std::size_t> section_rail(const PickerColors& colors, const Rect& rail, std::span<const RailEntry> entries,
                                        SectionGridMemory& memory);

// Paints one cell of section `section` at `min`, `cell` points square.
using CellPainter = std::function<void(std::size_t section, std::size_t item, ImVec2 min, float cell)>;

struct GridHeader {
    const SectionIcon* icon = nullptr;
    std::string_view title;
    std::uint64_t key = 0;
    std::size_t items = 0;
};
template <class Item>
std::vector<GridHeader> grid_headers(std::span<const Section<Item>> sections) {
    std::vector<GridHeader> out;
    out.reserve(sections.size());
    for (const auto& s : sections) out.push_back({&s.icon, s.title, s.key, s.items.size()});
    return out;
}

// The scrolled grid: headers that collapse on a click and the visible cells.
// Returns a header's key to toggle, if one was clicked.
std::optional<std::uint64_t> section_grid(const PickerColors& colors, const Rect& grid, std::span<const GridHeader> headers,
                                          const SectionLayout& layout, std::optional<std::size_t> jump,
                                          SectionGridMemory& memory, const CellPainter& paint_cell);

// The footer under a tab: an optional image, a name, an optional second line
// and an optional icon at its right end.
void paint_preview_footer(const PickerColors& colors, const Rect& footer, std::optional<std::string_view> image,
                          std::string_view name, std::string_view second_line, const SectionIcon* icon = nullptr);

// A message centred under the search row when a tab has nothing to show,
// its lines wrapped to the body's width.
void paint_empty_message(const PickerColors& colors, const Rect& body, std::string_view text);

}  // namespace kestrava::ui::expression
