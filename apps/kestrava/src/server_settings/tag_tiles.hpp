#pragma once
// The square tiles of the Server Tag page's choosers: 64 points, five to a
// row 72 apart, each holding a badge in its middle 32 points.

#include <cstddef>
#include <cstdint>
#include <optional>

#include <imgui/imgui.h>

#include "style/theme.hpp"
#include "ui/response.hpp"

namespace kestrava::server_settings {

inline constexpr float kTagTile = 64, kTagTilePitch = 72;
inline constexpr std::size_t kTagTilesPerRow = 5;

struct TileLook {
    bool selected = false;
    bool interactive = false;  // only then does it sense clicks
    bool enabled = false;      // the tag is on
};

// Tile k of a grid whose first tile is at `top_left`.
ImVec2 tag_tile_at(ImVec2 top_left, std::size_t k);
// The height of a grid of `tiles` tiles: rows of 64 with 8 between them.
float tag_grid_height(std::size_t tiles);
// Reserves a grid of `tiles` tiles at the layout cursor; returns its top left.
ImVec2 reserve_tag_grid(std::size_t tiles);

// The square at `min`, filled and outlined by its state, all at `opacity`.
ui::Response choice_tile(const style::Theme& theme, ImVec2 min, ImGuiID id, TileLook look, float opacity);
// A badge in the 32-point square in the middle of a tile.
void tile_badge(const ui::Response& tile, std::uint8_t badge, std::optional<std::uint32_t> primary,
                std::optional<std::uint32_t> secondary, float opacity);

}  // namespace kestrava::server_settings
