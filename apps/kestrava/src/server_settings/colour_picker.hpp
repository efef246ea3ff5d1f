#pragma once
// A free colour picker: a saturation and brightness square beside a hue bar,
// in a pop-out under the swatch that opened it, painted on ImGui's draw list.

#include <array>
#include <cstdint>
#include <optional>

#include <imgui/imgui.h>

namespace kestrava::style {
struct Theme;
}

namespace kestrava::server_settings {

// The colour being picked, each part 0..1. The hue is kept apart from the
// colour so that dragging to grey or black does not lose it.
struct ColourPick {
    float hue = 0, saturation = 0, value = 0;
};

// 0xRRGGBB from its three bytes, and back.
std::uint32_t packed_rgb(const std::array<std::uint8_t, 3>& rgb);
std::array<std::uint8_t, 3> unpacked_rgb(std::uint32_t rgb);

// 0xRRGGBB as hue, saturation and brightness.
ColourPick pick_of(std::uint32_t rgb);
// The pick as 0xRRGGBB.
std::uint32_t rgb_of(const ColourPick& pick);
// Follows a colour set elsewhere (a swatch, the hex field), keeping the hue
// when the colour is grey.
void follow_colour(ColourPick& pick, std::uint32_t rgb);
// The pointer at (x, y), 0..1 across and down the square: saturation grows
// to the right and brightness upwards.
void pick_in_square(ColourPick& pick, float x, float y);
// The pointer at `y`, 0..1 down the hue bar.
void pick_hue(ColourPick& pick, float y);

// The pop-out's size in points.
ImVec2 colour_picker_size();

struct ColourPickerReport {
    std::optional<std::uint32_t> picked;  // the colour moved this frame
    bool close = false;                   // a press outside the pop-out and the opener
};
// The pop-out with its top-left at (x, y); `opener` is the swatch's rectangle
// (min x, min y, max x, max y), whose own clicks toggle the pop-out.
// `over_current_layer`: above the current layer whatever its order (a page
// drawn in a scroll area of a window).
ColourPickerReport colour_picker_popout(const style::Theme& theme, float x, float y, const float (&opener)[4],
                                        ColourPick& pick, bool over_current_layer = false);

}  // namespace kestrava::server_settings
