#pragma once
// Pictures of the badge views: a badge image fitted into a rectangle, and
// the program's own badge artwork served under its address.

#include <string_view>

#include <imgui/imgui.h>

#include "ui/image_loader.hpp"

namespace kestrava::profile_hosts {

// The image at `url` for `size` points: the program's artwork for its own
// badge's address, else what the image loader has.
ui::ImageResult badge_image(std::string_view url, ImVec2 size);

// The image fitted into the rectangle, its aspect kept and centred; over the
// whole rectangle until its size is known; nothing until it is loaded.
void paint_image_fit(ImDrawList& list, std::string_view url, ImVec2 min, ImVec2 max, ImU32 tint = IM_COL32_WHITE);

}  // namespace kestrava::profile_hosts
