/*
 * Splits a block into at most four tiles and rounds a tile's corner where it meets a corner of the
 * block. gallery_tiles stores the radii clockwise from the top left, and rounded_corners turns
 * that same order into ImGui flags, so the two must agree on it. cover_size works out the scale at
 * which a picture fills its tile, and tile_media_view borrows its fallback size.
 */
#include "content/gallery_layout.hpp"

#include <algorithm>
#include <cmath>

namespace kestrava::content {
namespace {

// Within half a pixel counts as the same corner.
bool near(float a, float b) { return std::fabs(a - b) <= 0.5f; }

}  // namespace

ImDrawFlags rounded_corners(const GalleryTile& tile) {
    const ImDrawFlags flags[] = {ImDrawFlags_RoundCornersTopLeft, ImDrawFlags_RoundCornersTopRight,
                                 ImDrawFlags_RoundCornersBottomRight, ImDrawFlags_RoundCornersBottomLeft};
    ImDrawFlags out = 0;
    for (std::size_t i = 0; i < tile.corners.size(); ++i)
        if (tile.corners[i] > 0) out |= flags[i];
    // No flag at all would mean every corner to the drawing calls.
    return out == 0 ? ImDrawFlags_RoundCornersNone : out;
}

std::vector<GalleryTile> gallery_tiles(const Rect& area, std::size_t count) {
    const float left = area.min.x, top = area.min.y;
    const float width = area.max.x - area.min.x, height = area.max.y - area.min.y;
    const float hw = (width - kGalleryGap) / 2;
    const float hh = (height - kGalleryGap) / 2;
    // In a block 404 wide with the gap of 4, hw is 200 and the right column starts at left + 204,
    // so it ends on the block's right edge.
    const float right_x = left + hw + kGalleryGap;
    const auto rect = [](float x, float y, float w, float h) { return Rect{{x, y}, {x + w, y + h}}; };

    std::vector<Rect> rects;
    if (count == 2) {
        rects = {rect(left, top, hw, height), rect(right_x, top, hw, height)};
    } else if (count == 3) {
        rects = {rect(left, top, hw, height), rect(right_x, top, hw, hh), rect(right_x, top + hh + kGalleryGap, hw, hh)};
    } else if (count >= kGalleryMaxTiles) {
        // Larger counts get this same grid, so there can be fewer tiles than pictures.
        rects = {rect(left, top, hw, hh), rect(right_x, top, hw, hh), rect(left, top + hh + kGalleryGap, hw, hh),
                 rect(right_x, top + hh + kGalleryGap, hw, hh)};
    } else if (count == 1) {
        rects = {area};
    }

    std::vector<GalleryTile> tiles;
    for (const Rect& r : rects) {
        const auto round_if = [](bool outer) { return outer ? kGalleryCornerRadius : 0.0f; };
        tiles.push_back(GalleryTile{r,
                                    {round_if(near(r.min.x, area.min.x) && near(r.min.y, area.min.y)),
                                     round_if(near(r.max.x, area.max.x) && near(r.min.y, area.min.y)),
                                     round_if(near(r.max.x, area.max.x) && near(r.max.y, area.max.y)),
                                     round_if(near(r.min.x, area.min.x) && near(r.max.y, area.max.y))}});
    }
    return tiles;
}

CoverSize cover_size(const MediaTile& tile, float tile_width, float tile_height) {
    const float natural_width = static_cast<float>(tile.width.value_or(400));
    const float natural_height = static_cast<float>(tile.height.value_or(300));
    // The floor of 1 keeps a recorded size of 0 from dividing by zero.
    const float by_width = tile_width / std::max(natural_width, 1.0f);
    const float by_height = tile_height / std::max(natural_height, 1.0f);
    // The larger ratio covers the tile: 400 × 300 in a 200 × 200 tile gives 0.5 and 0.667, so the
    // picture is drawn 267 × 200 and overhangs sideways.
    const float scale = std::isnan(by_height) ? by_width : std::max(by_width, by_height);
    return {natural_width, natural_height, scale};
}

MediaView tile_media_view(const MediaTile& tile) {
    // The zero tile size affects just the scale, which is not read here.
    const CoverSize size = cover_size(tile, 0, 0);
    return MediaView{tile.proxy_url.value_or(tile.url), tile.url, std::nullopt, true, size.natural_width,
                     size.natural_height};
}

}  // namespace kestrava::content
