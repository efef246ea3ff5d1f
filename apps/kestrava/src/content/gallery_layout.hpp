#pragma once
// Where the tiles of a media gallery go: two, three or four pictures in one
// block, only the block's outer corners rounded, each picture covering its tile.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <imgui/imgui.h>

#include "content/chat_action.hpp"

namespace kestrava::content {

inline constexpr float kGalleryGap = 4;
inline constexpr float kGalleryCornerRadius = 4;
// At most this many tiles are drawn.
inline constexpr std::size_t kGalleryMaxTiles = 4;

struct MediaTile {
    std::string url;
    std::optional<std::string> proxy_url;
    std::optional<std::string> placeholder;
    std::optional<std::uint32_t> width;
    std::optional<std::uint32_t> height;
};

struct GalleryTile {
    Rect rect;
    // Rounding of the top-left, top-right, bottom-right and bottom-left corners.
    std::array<float, 4> corners{};
};

// The tiles of `count` pictures in the block `area` (count 0 gives none).
std::vector<GalleryTile> gallery_tiles(const Rect& area, std::size_t count);
// The corners a tile rounds (by kGalleryCornerRadius), as drawing flags.
ImDrawFlags rounded_corners(const GalleryTile& tile);

// The size a tile's picture is drawn at to cover the tile (natural size
// 400 × 300 when unknown), and the media viewer's record of a click on it.
struct CoverSize {
    float natural_width;
    float natural_height;
    float scale;
};
CoverSize cover_size(const MediaTile& tile, float tile_width, float tile_height);
MediaView tile_media_view(const MediaTile& tile);

}  // namespace kestrava::content
