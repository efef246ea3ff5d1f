#pragma once
// The square icon button of a profile card: "More" and the friend button over
// the banner (a dark disc), or the full profile's plain rounded square.

#include <cstdint>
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

// The full profile's filled button at the cursor: `icon` (a glyph of the icons
// font; the message glyph shows the program's speech bubble instead) and the
// translated `label` in white, on the profile's primary colour fitted for white
// text when its theme shows (`themed_primary`), else the program's orange.
ui::Response pill_button(ImGuiID id, std::optional<std::uint32_t> themed_primary, std::string_view icon,
                         std::string_view label);

}  // namespace kestrava::profile_hosts
