#pragma once
// The rail's tiles: each claims a 72×48 slot with a 40×40 icon at its top and
// returns the slot's response; what a click does is the rail's.

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "ui/colors.hpp"
#include "ui/response.hpp"

namespace kestrava::style {
struct Theme;
}

namespace kestrava::nav {

inline constexpr float kTileWidth = 72.0f;
inline constexpr float kTileHeight = 48.0f;
inline constexpr float kPaintMargin = 240.0f;  // slots this far outside the clip still paint
inline constexpr std::string_view kHomeMarker = "\uE8BD";

struct RailItem {
    std::optional<std::string> icon_url;
    std::string label;
    std::uint32_t mentions = 0;
    bool selected = false;
    bool unread = false;
    bool voice = false;
};

struct MiniIcon {
    std::optional<std::string> url;
    std::string name;
};

// Whether a slot at `min` lies within the clip rectangle grown by the paint margin.
bool slot_near_clip(ImVec2 min);

ui::Response rail_item(const style::Theme& theme, const RailItem& item);
ui::Response folder_tile(const style::Theme& theme, ui::Color32 colour, std::span<const MiniIcon> icons,
                         bool unread, std::uint32_t mentions, float pixels_per_point);
ui::Response add_server_button(const style::Theme& theme);
// The side pill left of a tile whose icon is centred at `icon_centre_y`.
void side_pill(const style::Theme& theme, float left, float icon_centre_y, float half_height);

}  // namespace kestrava::nav
