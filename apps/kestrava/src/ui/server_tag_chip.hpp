#pragma once
// A user's server tag as a small clickable chip, on profiles and server cards.

#include <optional>
#include <string>
#include <string_view>

#include <imgui/imgui.h>

#include "discord/model/user.hpp"
#include "style/theme.hpp"

namespace kestrava::ui {

// The chip's width: 9, a 16-point badge when it has one, the tag at 12 points, 9.
float server_tag_chip_width(std::string_view tag, bool badge);
// The tag as a chip; true when clicked.
// The server whose tag the user shows: the newer record, else the older one;
// only an explicit false hides it.
std::optional<discord::model::Id> shown_tag_server(const discord::model::User& me);
bool server_tag_chip(std::string_view tag, const std::optional<std::string>& badge, ImU32 outline, const style::Theme& theme);

}  // namespace kestrava::ui
