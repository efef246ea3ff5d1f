#pragma once
// The GIF tab's grid: two masonry columns of GIF tiles (only the visible
// ones drawn), with the hovered tile's favourite star; and the tab's frame
// of search row and grid over the host's rectangles.

#include <chrono>
#include <cstdint>
#include <functional>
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

// How tiles play: the auto-play setting, the frame source and the redraw timer.
struct GifPlayback {
    bool auto_play = true;
    float pixels_per_point = 1;
    // The frame to show now of a sized animation URI, or none.
    std::function<std::optional<std::string>(std::string_view uri)> frame;
    // Whether the animation cache already took the URI up.
    std::function<bool(std::string_view uri)> is_animated;
    std::function<void(std::chrono::milliseconds)> redraw_after;
};

// The animation decoded for a tile: "@thumb=" and its pixel size, each side
// rounded up to a multiple of 32 (at least 32, at most 400).
std::string sized_animation_uri(std::string_view anim_uri, float width, float height, float pixels_per_point);

// The tile the pointer rests on and since when (the input clock, seconds).
struct GifRest {
    std::optional<std::size_t> tile;
    double since = 0;
};
inline constexpr double kRestBeforePlay = 0.14;
// The hovered tile this frame: another tile or a scroll restarts the wait.
// True when it has rested long enough to play.
bool rest_plays(GifRest& rest, std::size_t hovered, bool scrolled, double now);

// The frame of a playing tile, or none; the sized URI is added to `used`.
// While the view scrolls no animation starts that the cache has not taken up.
std::optional<std::string> playing_frame(const GifPlayback& playback, std::string_view anim_uri, float width,
                                         float height, bool scrolling, std::vector<std::string>& used);

struct GifTabRects {
    Rect search, body;
};

// One frame of the GIF tab over a list of tiles; `is_favourite` marks starred tiles
// (none: favourites unknown, so no star).
std::optional<GifAction> gif_tab(const PickerColors& colors, const GifTabRects& rects, std::span<const GifTile> tiles,
                                 GifSearch& search, Instant now,
                                 const std::function<bool(std::string_view)>* is_favourite, bool focus);

// The masonry grid in a scroll area over `body`; `salt` tells the grids apart.
// Hovered tiles (every visible one with auto-play) play; the animations they
// asked for are added to `used`.
std::optional<GifAction> gif_grid_scroll(const PickerColors& colors, const Rect& body, std::span<const GifTile> tiles,
                                         const std::function<bool(std::string_view)>* is_favourite, std::string_view salt,
                                         const GifPlayback& playback = {}, std::vector<std::string>* used = nullptr);

}  // namespace kestrava::ui::expression
