#pragma once
// The square icon button of a profile card: "More" and the friend button over
// the banner (a dark disc), or the full profile's plain rounded square.

#include <optional>
#include <string_view>

#include <imgui/imgui.h>

#include "ui/response.hpp"

namespace kestrava::profile_hosts {

enum class IconButtonStyle : unsigned char { overlay, plain };

// The button over [min, max] under `id`: the glyph of the icons font, or
// without one the built-in person-with-a-check picture; `tooltip` is the
// translated text shown on hover. The caller reads the click from the answer;
// an inert button (one whose click does nothing) shows no pointing hand.
ui::Response icon_button(ImVec2 min, ImVec2 max, ImGuiID id, std::optional<std::string_view> glyph,
                         std::string_view tooltip, IconButtonStyle style, bool inert = false);

}  // namespace kestrava::profile_hosts
