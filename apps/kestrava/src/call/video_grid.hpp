#pragma once
// The people of one call as a grid of tiles inside a rectangle, and what a
// click on them does. Rebuilt from the App every frame; a channel of
// thousands builds tiles only for the rows that show.

#include <cstddef>
#include <functional>
#include <utility>
#include <optional>
#include <string>
#include <vector>

#include "call/call_tiles.hpp"

namespace kestrava::style {
struct Theme;
}

namespace kestrava::call_ui {

inline constexpr float kGridGap = 12;
inline constexpr float kScrollTileWidth = 200;
inline constexpr float kScrollTileHeight = 112.5f;
inline constexpr float kInviteReserve = 64;

struct Box {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool operator==(const Box&) const = default;
};

// Where n tiles go in `area`. The scrolling grid's tiles are placed from
// the area's top without the scroll offset.
struct GridLayout {
    bool scrolling = false;
    std::size_t columns = 1;
    float tile_width = 0, tile_height = 0;
    float content_height = 0;  // the scrolling grid's
    std::vector<Box> tiles{};
    std::optional<Box> invite{};
};
GridLayout grid_layout(Box area, std::size_t n, bool offer_invite);

// A participant's camera picture and its size in pixels: the own camera's
// preview for the own user, else the picture received from them; none
// without one.
struct CameraPicture {
    ondrel::TextureId texture{};
    float width = 16, height = 9;
};
std::optional<CameraPicture> camera_picture(call::Host& host, Id user);

// The empty state's line: how many people without video are hidden.
std::string hidden_people_text(std::size_t hidden);

// With at most 8 tiles left, the profiles of the people whose records are
// known are wished for (fetched after the frame's layout, each once).
inline constexpr std::size_t kMostTilesForProfiles = 8;
void wish_profiles(call::Host& host, const std::vector<CallTile>& tiles, std::size_t tiles_left,
                   std::optional<Id> guild);

// What a primary click on a tile does.
enum class TileClick { focus_stream, watch_stream, toggle_camera_focus, open_popout, none };
TileClick primary_click(bool stream_watched_here, const CallTile& tile);

struct GridResult {
    bool invite = false;          // "Invite to Voice" was clicked
    std::size_t tiles_built = 0;  // tile records made this frame
    std::vector<std::pair<Id, Box>> shown{};  // each built tile's user and rectangle on screen
};
// Called with every grid drawn (tests watch the grid through it).
void set_grid_hook(std::function<void(const GridResult&)> hook);
GridResult video_grid(call::Host& host, const style::Theme& theme, Box area, Id channel, std::optional<Id> guild,
                      bool offer_invite);

}  // namespace kestrava::call_ui
