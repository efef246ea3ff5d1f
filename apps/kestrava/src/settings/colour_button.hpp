#pragma once
// A button filled with a colour that opens the colour picker under it; one
// picker open at a time among the buttons that share a `ColourButtonPicking`.

#include <cstdint>
#include <optional>

#include <imgui/imgui.h>

#include "server_settings/colour_picker.hpp"

namespace kestrava::style {
struct Theme;
}

namespace kestrava::settings {

// Which of a row's buttons has its picker open, and the colour being picked.
struct ColourButtonPicking {
    std::optional<int> button;
    server_settings::ColourPick pick;
};

// A `size` button at the cursor filled with 0xRRGGBB; a click opens the
// picker under it (above it when the screen ends first, and kept inside the
// screen's width), a second click or one elsewhere closes it. True when the
// colour changed.
bool colour_button(const style::Theme& theme, int which, std::uint32_t& rgb, ColourButtonPicking& picking, ImVec2 size,
                   float rounding);

}  // namespace kestrava::settings
