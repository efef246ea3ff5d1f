/*
 * Paints the rows of the navigation column: list_row for entries with unread marks, mentions,
 * counts and buttons, and nav_entry_row for plain entries. Each allocates its slot first, because
 * the hover state from that decides the colours, then paints the background before the glyph and
 * text. In list_row the right edge is settled before the name, which is cut to whatever is left.
 * The buttons themselves are not painted here; the row only keeps room for them.
 */
#include "nav/list_row.hpp"

#include <algorithm>
#include <string>

#include <imgui/imgui.h>

#include "i18n/i18n.hpp"
#include "nav/paint.hpp"
#include "style/theme.hpp"
#include "ui/emoji_text.hpp"

namespace kestrava::nav {

namespace {

// The order is the rule: selected beats muted, and muted beats unread, so a muted row neither
// brightens for unread messages nor on hover.
Color32 row_colour(const style::Theme& theme, const ListRowLook& look, bool hovered) {
    if (look.selected) return theme.interactive_active;
    if (look.muted) return theme.interactive_muted;
    if (look.unread) return theme.header_primary;
    return hovered ? theme.interactive_hover : theme.interactive_normal;
}

Color32 overlay(const style::Theme& theme) {
    return at_factor({158, 150, 143, 255}, theme.light ? 0.24f : 0.2f);
}

struct CountPill {
    std::string count, limit;
    float w0 = 0, w1 = 0;
    // The 2 is the gap between the halves, where the slanted edge runs.
    float width() const { return w0 + w1 + 2; }
};

// The minimum widths keep short numbers from shrinking the pill: texts 12 and 14 wide give halves
// of 28 and 20, so 50 in all.
CountPill count_pill(const ListRowExtras& extras) {
    const auto font = ui::family_font("medium", 12);
    CountPill pill{std::to_string(extras.count), std::to_string(extras.limit)};
    pill.w0 = std::max(ui::measure(pill.count, font).x + 8, 28.0f);
    pill.w1 = std::max(ui::measure(pill.limit, font).x + 6, 20.0f);
    return pill;
}

void paint_count_pill(ImDrawList& list, const style::Theme& theme, const CountPill& pill, float right, float cy) {
    const float left = right - pill.width();
    const ImU32 line = col(overlay(theme));
    list.AddRectFilled({left, cy - 10}, {right, cy + 10}, col(theme.bg_secondary_alt), 10);
    list.PathClear();
    // With y pointing down, this arc runs from the bottom through the left to the top. The next
    // two points add the top edge and a slant back to the lower left, and the outline must stay
    // convex for the fill.
    list.PathArcTo({left + 10, cy}, 9, 3.14159265f / 2, 3.14159265f * 3 / 2);
    list.PathLineTo({left + pill.w0 + 1, cy - 9});
    list.PathLineTo({left + pill.w0 - 5, cy + 9});
    list.PathFillConvex(line);
    list.AddRect({left, cy - 10}, {right, cy + 10}, line, 10);
    const auto font = ui::family_font("medium", 12);
    const Color32 text = theme.light ? theme.text_muted : Color32{181, 186, 193, 255};
    ui::paint_text(list, {left + pill.w0 / 2, cy}, ui::Align2::center_center(), pill.count, font, text);
    ui::paint_text(list, {left + pill.w0 + 2 + pill.w1 / 2, cy}, ui::Align2::center_center(), pill.limit, font, text);
}

}  // namespace

// The cases must match what list_row paints, or the name would run under it. Two buttons take 2 *
// 20 + 9 = 49; otherwise the count pill, the mention badge or a small margin decides.
float list_row_reserve(bool buttons_shown, const ListRowExtras& extras, const ListRowLook& look, float pill_width) {
    if (buttons_shown) return 20.0f * extras.button_count + 9;
    if (extras.show_count && !look.selected && look.mentions == 0) return pill_width + 12;
    return look.mentions > 0 ? 30.0f : 4.0f;
}

ListRowOutcome list_row(const style::Theme& theme, float height, const ListRowLook& look, std::string_view glyph,
                        std::string_view name, const ListRowExtras& extras) {
    ListRowOutcome out;
    out.response = ui::allocate({ui::available_width(), height}, ui::Sense::click);
    const ui::Response& row = out.response;
    ui::pointing_hand_on_hover(row);
    auto& list = *ImGui::GetWindowDrawList();
    const ImVec2 inner_min{row.min.x + 8, row.min.y + 1}, inner_max{row.max.x - 8, row.max.y - 1};
    const float cy = (inner_min.y + inner_max.y) / 2;
    if (look.selected)
        list.AddRectFilled(inner_min, inner_max, col(theme.bg_selected), 8);
    else if (row.hovered)
        list.AddRectFilled(inner_min, inner_max, col(theme.bg_hover), 8);
    const Color32 colour = row_colour(theme, look, row.hovered);
    // An icon is centred at 18 and an ordinary character starts at 10; either way the name starts
    // at 36.
    if (is_private_use_glyph(glyph))
        text_at(list, {inner_min.x + 18, cy}, ui::Align2::center_center(), glyph, "icons", 20, colour);
    else
        text_at(list, {inner_min.x + 10, cy}, ui::Align2::left_center(), glyph, "proportional", 16, colour);

    // Buttons, mention badge and count pill share the right edge, so at most one of them shows:
    // buttons win over mentions, and mentions over the pill.
    const bool buttons = extras.button_count > 0 && (look.selected || row.hovered);
    const bool pill_shown = extras.show_count && !look.selected && look.mentions == 0 && !buttons;
    const CountPill pill = extras.show_count ? count_pill(extras) : CountPill{};
    const float reserve = list_row_reserve(buttons, extras, look, pill.width());
    // The strip of extra_width left of the reserve is handed back to the caller. With the inner
    // edge at 232, a reserve of 49 and an extra of 20, it spans 163 to 183, and the name must end
    // by 163.
    out.free_min = {inner_max.x - reserve - extras.extra_width, row.min.y};
    out.free_max = {inner_max.x - reserve, row.max.y};

    const bool bold = look.unread && !look.muted;
    const auto font = ui::family_font(bold ? "bold" : "medium", 16);
    // A narrow column could make this negative, hence the floor of 0.
    const float name_width = std::max(0.0f, out.free_min.x - (inner_min.x + 36));
    ui::paint_text_with_emoji(list, ui::truncate_to_width(name, font, name_width), font, colour, inner_min.x + 36, cy);
    // Centred on the row's left edge, so half of the mark lies outside the row.
    if (look.unread && !look.selected && !look.muted)
        list.AddRectFilled({row.min.x - 4, cy - 4}, {row.min.x + 4, cy + 4}, col(theme.header_primary), 4);
    count_badge(list, buttons ? 0 : look.mentions, {inner_max.x - 16, cy});
    // Ends 8 inside the edge while the reserve adds 12, which leaves 4 between the pill and the
    // strip beside it.
    if (pill_shown) paint_count_pill(list, theme, pill, inner_max.x - 8, cy);
    return out;
}

// Uses the same insets and text offsets as list_row, so the two kinds of row line up. The label is
// a catalogue key translated here, and it is not cut to the width. Selection wins over hover in
// fill and colour.
ui::Response nav_entry_row(const style::Theme& theme, std::string_view glyph, std::string_view label, bool selected) {
    const ui::Response row = ui::allocate({ui::available_width(), 34}, ui::Sense::click);
    ui::pointing_hand_on_hover(row);
    ImDrawList& list = *ImGui::GetWindowDrawList();
    const ImVec2 inner_min{row.min.x + 8, row.min.y + 1}, inner_max{row.max.x - 8, row.max.y - 1};
    if (selected || row.hovered) list.AddRectFilled(inner_min, inner_max, col(selected ? theme.bg_selected : theme.bg_hover), 8);
    const Color32 colour = selected ? theme.interactive_active : row.hovered ? theme.interactive_hover : theme.interactive_normal;
    const float cy = (inner_min.y + inner_max.y) / 2;
    text_at(list, {inner_min.x + 18, cy}, ui::Align2::center_center(), glyph, "icons", 20, colour);
    text_at(list, {inner_min.x + 36, cy}, ui::Align2::left_center(), i18n::tr_runtime(label), selected ? "bold" : "medium",
            16, colour);
    return row;
}

}  // namespace kestrava::nav
