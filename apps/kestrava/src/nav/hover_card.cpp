/*
 * Paints the card beside a hovered rail tile straight into ImGui draw lists. rail_tooltip decides
 * whether the card shows, places its area beside the tile and stacks the title, the counts and the
 * voice rows by moving the ImGui cursor, so the order of the calls is the order on screen. The two
 * row painters draw at the cursor and also claim the space they used, which is what lets the frame
 * grow around them. No state is kept here between frames; the card's last height is read back
 * through its area id.
 */
#include "nav/hover_card.hpp"

#include <algorithm>

#include <imgui/imgui.h>

#include "nav/paint.hpp"
#include "style/theme.hpp"
#include "ui/avatar.hpp"
#include "ui/drawn_text.hpp"
#include "ui/layers.hpp"
#include "ui/tooltip.hpp"
#include "i18n/digit_groups.hpp"
#include "i18n/i18n.hpp"

namespace kestrava::nav {

namespace {

constexpr Color32 kDarkCardFill{17, 15, 14, 255};

// The card's fixed near-black suits dark themes; a light theme's dark texts need its floating fill.
Color32 card_fill(const style::Theme& theme) { return theme.light ? theme.bg_floating : kDarkCardFill; }
// Names the area and looks up its last rectangle, so both uses must stay the same. Every tile
// shares it, so the height read back can belong to another tile's card.
constexpr std::string_view kCardId = "##rail_card";
constexpr float kCardWidth = 220.0f;

// Walks x from left to right: 8 for a dot, 6 of gap, the text's painted width, then 6 before the
// next item.
void member_count_line(const style::Theme& theme, std::uint64_t online, std::uint64_t members) {
    const auto font = ui::family_font("proportional", 12);
    auto& list = *ImGui::GetWindowDrawList();
    const ImVec2 start = ImGui::GetCursorScreenPos();
    float x = start.x;
    const float cy = start.y + 8;
    const auto item = [&](Color32 dot, const std::string& text) {
        list.AddCircleFilled({x + 4, cy}, 3.5f, col(dot));
        x += 8 + 6;
        const ImVec4 rect = ui::paint_text(list, {x, cy}, ui::Align2::left_center(), text, font, theme.text_muted);
        x = rect.z + 6;
    };
    // A zero online count is left out, because guild_member_counts also gives 0 when it knows only
    // the total.
    if (online != 0) item({76, 181, 155, 255}, i18n::tr_count("{n} Online", "n", online));
    item(theme.text_muted, i18n::tr_count("{n} Members", "n", members));
    // Draw list calls don't move the ImGui cursor; this claims the painted width and a 16 high
    // line for the layout.
    ImGui::Dummy({x - start.x, 16});
}

// The width is worked out before painting because the slot has to be allocated first. Avatars are
// 24 wide but step by 18, so neighbours overlap by 6.
void avatar_row(const style::Theme& theme, const VoiceRow& row) {
    const Color32 ring = card_fill(theme);
    const AvatarRowLayout layout = avatar_row_layout(row.people.size(), row.places);
    const auto chip_font = ui::family_font("bold", 12);
    // At least 24, the height of the row, so a short chip is not narrower than an avatar.
    const float chip_width = layout.chip.empty() ? 0 : std::max(ui::measure(layout.chip, chip_font).x + 16, 24.0f);
    const float shown = static_cast<float>(layout.shown);
    // The glyph takes 28. Three avatars without a chip need 28 + 54 + 6 = 88: the last starts at
    // 64 and is 24 wide. With a chip, the chip starts where the next avatar would.
    const float width = layout.chip.empty() ? 28 + std::max(shown * 18 + 6, 0.0f) : 28 + shown * 18 + chip_width;
    const ui::Response slot = ui::allocate({width, 24}, ui::Sense::hover);
    auto& list = *ImGui::GetWindowDrawList();
    const float cy = (slot.min.y + slot.max.y) / 2;
    text_at(list, {slot.min.x + 10, cy}, ui::Align2::center_center(), row.glyph, "icons", 20,
            theme.interactive_normal);
    float x = slot.min.x + 28;
    for (std::size_t i = 0; i < layout.shown; ++i, x += 18) {
        // A disc of the card's own colour, 2 larger in radius than the avatar, cuts a gap out of
        // the avatar before it. This relies on painting from left to right.
        if (i > 0) list.AddCircleFilled({x + 12, cy}, 14, col(ring));
        ui::avatar(list, {x, slot.min.y}, {x + 24, slot.min.y + 24}, row.people[i].avatar_url, row.people[i].name);
    }
    if (!layout.chip.empty()) {
        const float left = layout.shown == 0 ? slot.min.x + 28 : x;
        // The same 2 wide gap around the chip, painted before the chip's own fill.
        list.AddRectFilled({left - 2, slot.min.y - 2}, {left + chip_width + 2, slot.max.y + 2}, col(ring), 14);
        list.AddRectFilled({left, slot.min.y}, {left + chip_width, slot.max.y}, col(theme.bg_tertiary), 12);
        const ui::PaintedBox box({left, slot.min.y}, {left + chip_width, slot.max.y});
        ui::paint_text(list, {left + chip_width / 2, cy}, ui::Align2::center_center(), layout.chip, chip_font,
                       theme.text_normal);
    }
}

}  // namespace

void rail_tooltip(const ui::Response& tile, const style::Theme& theme, const std::string& title,
                  std::span<const VoiceRow> rows,
                  std::optional<std::pair<std::uint64_t, std::uint64_t>> member_counts) {
    if (title.empty() || !tile.hovered || !ui::tooltip_may_show(tile.id)) return;
    const ImVec2 anchor{tile.center().x + 38, tile.center().y};
    const auto previous = ui::previous_area_rect(kCardId);
    // The height is known only after a layout, so the last rectangle (y top, w bottom) serves for
    // centring; 40 stands in when there is none. A rectangle from 100 to 180 puts the top 40 above
    // the tile's centre.
    const float height = previous ? previous->w - previous->y : 40.0f;
    ui::AreaOptions options;
    options.order = ui::Order::tooltip;
    options.keyboard = ui::Keyboard::never;
    ui::area(kCardId, {anchor.x, anchor.y - height / 2}, options, [&] {
        framed({12, 8}, 0, [&] {
            ui::label(title, ui::family_font("proportional", 16), theme.header_primary);
            if (member_counts) {
                ImGui::Dummy({0, 4});
                member_count_line(theme, member_counts->first, member_counts->second);
            }
            for (const auto& row : rows) {
                ImGui::Dummy({0, 8});
                avatar_row(theme, row);
            }
            // Has no height; it only keeps the content at least this wide, and a longer title or
            // row can still widen it.
            ImGui::Dummy({kCardWidth, 0});
        }, [&](ImDrawList& list, ImVec2 min, ImVec2 max) {
            // The shadow is the card's shape moved down by 4, and must come before the fill that
            // covers the rest of it.
            list.AddRectFilled({min.x, min.y + 4}, {max.x, max.y + 4}, IM_COL32(0, 0, 0, 90), 8);
            list.AddRectFilled(min, max, col(card_fill(theme)), 8);
            list.AddRect(min, max, col(theme.border), 8);
            const float cy = (min.y + max.y) / 2;
            // Painted after the border and reaching 1 into the card, so the border line does not
            // cut the pointer off from the fill.
            list.AddTriangleFilled({min.x - 5, cy}, {min.x + 1, cy - 6}, {min.x + 1, cy + 6}, col(card_fill(theme)));
        });
    });
}

}  // namespace kestrava::nav
