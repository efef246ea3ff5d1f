/*
 * Lays out and paints the badge choosers' tiles. A caller reserves the grid, places tile k from
 * the returned corner, draws it with choice_tile and hands that response to tile_badge, which
 * centres the badge on it.
 */
#include "server_settings/tag_tiles.hpp"

#include "server_settings/tag_data.hpp"
#include "server_tags/badge_paint.hpp"
#include "ui/colors.hpp"

namespace kestrava::server_settings {

namespace {

constexpr ui::Color32 kTileFill{12, 12, 11, 20}, kTileEdge{63, 63, 67, 112};
constexpr ui::Color32 kTileSelected = ui::Color32::from_rgb(0x74, 0x87, 0xF8);

}  // namespace

// Tiles fill a row before the next begins: tile 7 is in column 2 of row 1, 144 right and 72 down.
ImVec2 tag_tile_at(ImVec2 top_left, std::size_t k) {
    return {top_left.x + static_cast<float>(k % kTagTilesPerRow) * kTagTilePitch,
            top_left.y + static_cast<float>(k / kTagTilesPerRow) * kTagTilePitch};
}

// Rows round up: 11 tiles need 3, so 3 * 64 + 2 * 8 = 208. Zero is handled apart because rows - 1
// would wrap round.
float tag_grid_height(std::size_t tiles) {
    const std::size_t rows = (tiles + kTagTilesPerRow - 1) / kTagTilesPerRow;
    return rows == 0 ? 0.0f : static_cast<float>(rows) * kTagTile + static_cast<float>(rows - 1) * (kTagTilePitch - kTagTile);
}

ImVec2 reserve_tag_grid(std::size_t tiles) {
    const ImVec2 at = ImGui::GetCursorScreenPos();
    // No gap follows the last column: 5 * 72 - 8 = 352.
    ImGui::Dummy({kTagTilesPerRow * kTagTilePitch - (kTagTilePitch - kTagTile), tag_grid_height(tiles)});
    return at;
}

ui::Response choice_tile(const style::Theme& theme, ImVec2 min, ImGuiID id, TileLook look, float opacity) {
    const ImVec2 max{min.x + kTagTile, min.y + kTagTile};
    const ui::Response r = ui::interact(min, max, id, look.interactive ? ui::Sense::click : ui::Sense::hover);
    ImDrawList& list = *ImGui::GetWindowDrawList();
    list.AddRectFilled(min, max, ui::imgui(scale_colour(kTileFill, opacity)), 4);
    // A selected tile keeps its edge when hovered; with the tag off it gets the plain edge instead
    // of the accent.
    const ui::Color32 edge = look.selected ? (look.enabled ? kTileSelected : kTileEdge)
                             : look.interactive && r.hovered ? kTileEdge
                                                             : theme.border;
    list.AddRect({min.x + 0.5f, min.y + 0.5f}, {max.x - 0.5f, max.y - 0.5f}, ui::imgui(scale_colour(edge, opacity)), 4, 0, 1);
    if (look.interactive) ui::pointing_hand_on_hover(r);
    return r;
}

void tile_badge(const ui::Response& tile, std::uint8_t badge, std::optional<std::uint32_t> primary,
                std::optional<std::uint32_t> secondary, float opacity) {
    const ImVec2 c = tile.center();
    server_tags::paint_badge(*ImGui::GetWindowDrawList(), {c.x - 16, c.y - 16}, {c.x + 16, c.y + 16}, badge, primary,
                             secondary, opacity);
}

}  // namespace kestrava::server_settings
