/*
 * Paints the rail's tiles in immediate mode, anew on each call and without keeping state of its
 * own. Each tile function claims its slot first and only then may return early, so layout and
 * clicks are the same for a tile that is too far off to paint. Painting runs from back to front:
 * the icon's fill or picture, then the pill at the rail's edge, then whatever badge the tile has.
 * Positions derive from the slot through icon_of, in points.
 */
#include "nav/tiles.hpp"

#include <imgui/imgui.h>

#include "nav/paint.hpp"
#include "nav/rail_model.hpp"
#include "style/theme.hpp"
#include "ui/avatar.hpp"
#include "ui/fitted_text.hpp"
#include "ui/glyphs.hpp"
#include "ui/image_loader.hpp"
#include "ui/image_url.hpp"
#include "util/utf8.hpp"

namespace kestrava::nav {

namespace {

struct Icon {
    ImVec2 min;
    ImVec2 max;
    ImVec2 centre() const { return {(min.x + max.x) / 2, (min.y + max.y) / 2}; }
};

// Centred across the slot and flush with its top: a slot from x 0 to 72 gives an icon from 16 to
// 56, and the 8 points left below it are the gap to the next tile.
Icon icon_of(const ui::Response& slot) {
    const float cx = (slot.min.x + slot.max.x) / 2;
    return {{cx - 20, slot.min.y}, {cx + 20, slot.min.y + 40}};
}

// A tile without a picture at rest: a dark veil on a dark theme; on a light
// one the theme's page colour, which stands out from a light rail and from a
// folder's tint, where a veil leaves the tile faint.
Color32 resting_tile_fill(const style::Theme& theme) {
    return theme.light ? theme.bg_primary : Color32{29, 27, 26, 46};
}

}  // namespace

bool slot_near_clip(ImVec2 min) {
    const ImVec2 clip_min = draw_list().GetClipRectMin();
    const ImVec2 clip_max = draw_list().GetClipRectMax();
    // Both comparisons are strict. With the clip's top at 0, a slot at y -287 ends at -239 and
    // still paints, while one at -288 ends at exactly -240 and does not.
    return min.y + kTileHeight > clip_min.y - kPaintMargin && min.y < clip_max.y + kPaintMargin;
}

void side_pill(const style::Theme& theme, float left, float icon_centre_y, float half_height) {
    if (half_height <= 0) return;
    // Half of it lies left of the rail, outside the enclosing window's padding clip.
    auto& list = draw_list();
    // The false replaces the current clip instead of intersecting with it, which would cut off the
    // left half. The vertical bounds are still taken from the current clip, so a pill scrolled
    // past the top or bottom stays hidden.
    list.PushClipRect({left - 4, list.GetClipRectMin().y}, {left + 4, list.GetClipRectMax().y}, false);
    list.AddRectFilled({left - 4, icon_centre_y - half_height}, {left + 4, icon_centre_y + half_height},
                       col(theme.header_primary), 4);
    list.PopClipRect();
}

ui::Response rail_item(const style::Theme& theme, const RailItem& item) {
    const ui::Response slot = ui::allocate({kTileWidth, kTileHeight}, ui::Sense::click);
    ui::pointing_hand_on_hover(slot);
    if (!slot_near_clip(slot.min)) return slot;
    auto& list = draw_list();
    const Icon icon = icon_of(slot);
    const bool active = item.selected || slot.hovered;
    // A tile with a URL whose picture was not painted gets the plain fill alone; the label is only
    // for tiles without a URL.
    const bool painted = item.icon_url && ui::paint_rail_icon(list, icon.min, icon.max, *item.icon_url);
    if (!painted) {
        fill_outline(list, icon.min, icon.max, active ? theme.accent : resting_tile_fill(theme));
        if (!item.icon_url) {
            const Color32 label = active ? Color32::white() : theme.text_normal;
            // The home marker, U+E8BD, is itself a private use code point, so it has to be tested
            // before the general glyph branch.
            if (item.label == kHomeMarker)
                ui::paint_icon_glyph(list, icon.centre(), ui::kProductMarkGlyph, 24, label);
            else if (is_private_use_glyph(item.label))
                text_at(list, icon.centre(), ui::Align2::center_center(), item.label, "icons", 20, label);
            else
                ui::paint_shrunk_box_label(list, icon.min, icon.max, std::string(item.label),
                                           ui::family_font("medium", item.label.size() < 3 ? 16.0f : 14.0f), label, 9, 4);
        }
    }
    // Centred on the icon, not the slot: 20 points below the slot's top rather than 24.
    side_pill(theme, slot.min.x, icon.centre().y, pill_half_height(item.selected, slot.hovered, item.unread));
    mention_badge(list, item.mentions, icon.max, theme);
    if (item.voice) {
        const ImVec2 dot{icon.max.x - 8, icon.min.y + 8};
        // The larger disc takes the rail's colour at this very spot and goes first, so the smaller
        // one leaves a 2-point ring that seems cut out of the icon.
        list.AddCircleFilled(dot, 10, col(rail_background_at(theme, dot)));
        list.AddCircleFilled(dot, 8, col({28, 27, 29, 255}));
        text_at(list, dot, ui::Align2::center_center(), "\U000F1010", "icons", 11, Color32::white());
    }
    return slot;
}

ui::Response folder_tile(const style::Theme& theme, Color32 colour, std::span<const MiniIcon> icons,
                         bool unread, std::uint32_t mentions, float pixels_per_point) {
    const ui::Response slot = ui::allocate({kTileWidth, kTileHeight}, ui::Sense::click);
    if (!slot_near_clip(slot.min)) return slot;
    auto& list = draw_list();
    const Icon icon = icon_of(slot);
    fill_outline(list, icon.min, icon.max, at_factor(colour, 0.4f));
    // The mini icons are 15 points wide, so the size asked for follows the display: 30 pixels at 2
    // pixels per point, before cdn_icon_size picks from it.
    const std::uint32_t mini = cdn_icon_size(pixels_per_point * 15);
    for (std::size_t i = 0; i < icons.size() && i < 4; ++i) {
        // Two columns and two rows, with 4 points of margin and 2 between the icons (4 + 15 + 2 =
        // 21). Icon 3 lands at column 1, row 1, so 21 points right and 21 down.
        const float x = icon.min.x + (i % 2 == 0 ? 4.0f : 21.0f);
        const float y = icon.min.y + 4 + 17.0f * static_cast<float>(i / 2);
        const ImVec2 centre{x + 7.5f, y + 7.5f};
        bool painted = false;
        if (icons[i].url) {
            const auto image = ui::load_image(ui::with_size_param(*icons[i].url, mini), {15, 15});
            if (image.state == ui::ImageState::ready) {
                ui::paint_texture(list, image, {x, y}, {x + 15, y + 15}, 7.5f);
                painted = true;
            }
        }
        // An icon whose URL is set but whose image is not ready leaves its place empty; the
        // initial is drawn only when there is no URL.
        if (!painted && !icons[i].url) {
            list.AddCircleFilled(centre, 7.5f, col(theme.bg_primary));
            // Takes the whole first UTF-8 sequence, so a multi-byte letter is not split. An empty
            // name gives length 0 and draws no letter.
            const std::size_t first = icons[i].name.empty() ? 0 : util::utf8_sequence_length(icons[i].name, 0);
            text_at(list, centre, ui::Align2::center_center(), std::string_view(icons[i].name).substr(0, first),
                    "proportional", 9, theme.header_primary);
        }
    }
    side_pill(theme, slot.min.x, icon.centre().y, folder_pill_half_height(slot.hovered, unread));
    mention_badge(list, mentions, icon.max, theme);
    return slot;
}

ui::Response add_server_button(const style::Theme& theme) {
    const ui::Response slot = ui::allocate({kTileWidth, kTileHeight}, ui::Sense::click);
    ui::pointing_hand_on_hover(slot);
    if (!slot_near_clip(slot.min)) return slot;
    auto& list = draw_list();
    const Icon icon = icon_of(slot);
    fill_outline(list, icon.min, icon.max, slot.hovered ? kFixedAccent : kWarmVeil);
    const ImVec2 c = icon.centre();
    ui::paint_icon_glyph(list, c, ui::kAddCircleGlyph, 20, theme.text_normal);
    if (slot.hovered) side_pill(theme, slot.min.x, c.y, 10);
    return slot;
}

}  // namespace kestrava::nav
