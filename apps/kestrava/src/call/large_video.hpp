#pragma once
// The parts the call views' large pictures share (a watched stream's viewer
// and a focused camera): the picture fitted into its black box, the name
// badge in its bottom-left corner and the name it shows.

#include <imgui/imgui.h>

#include <string>

#include "call/video_grid.hpp"

namespace kestrava::call_ui {

// Fills `box` black (corners 12) and paints the picture of `width` × `height`
// pixels into it at the largest scale that shows it whole, centred (corners 8).
void paint_fitted_video(ImDrawList& list, ondrel::TextureId texture, float width, float height, const Box& box);

// A name in "bold" 12.5 on a black badge 8 points inside the box's bottom-left corner.
void name_badge(ImDrawList& list, const Box& box, const std::string& name);

// A person of a call by name: their nickname in the channel's server (a
// friend nickname in a private call), else their global name, else their
// user name; empty when the store does not know them.
std::string call_person_name(call::Host& host, Id channel, Id user);

}  // namespace kestrava::call_ui
