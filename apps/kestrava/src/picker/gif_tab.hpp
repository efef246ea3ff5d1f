#pragma once
// The GIF tab's grid: two masonry columns of GIF tiles (only the visible
// ones drawn), with the hovered tile's favourite star; and the tab's frame
// of search row and grid over the host's rectangles.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "picker/gifs.hpp"
#include "picker/section_view.hpp"

namespace kestrava::ui::expression {

struct TileRect {
    float x = 0, y = 0, width = 0, height = 0;
    bool operator==(const TileRect&) const = default;
};

struct Masonry {
    std::vector<TileRect> tiles;
    float height = 0;
};

// Column width floor((width − 6) / 2); each tile to the shorter column, 60 to 320 high.
Masonry gif_masonry(std::span<const GifTile> tiles, float width);

struct GifAction {
    enum class Kind { Send, ToggleFavourite } kind = Kind::Send;
    std::size_t tile = 0;
};

struct GifTabRects {
    Rect search, body;
};

// One frame of the GIF tab over a list of tiles; `is_favourite` marks starred tiles
// (none: favourites unknown, so no star).
std::optional<GifAction> gif_tab(const PickerColors& colors, const GifTabRects& rects, std::span<const GifTile> tiles,
                                 GifSearch& search, Instant now,
                                 const std::function<bool(std::string_view)>* is_favourite, bool focus);

// The masonry grid in a scroll area over `body`; `salt` tells the grids apart.
std::optional<GifAction> gif_grid_area(const PickerColors& colors, const Rect& body, std::span<const GifTile> tiles,
                                       const std::function<bool(std::string_view)>* is_favourite, std::string_view salt);

}  // namespace kestrava::ui::expression
