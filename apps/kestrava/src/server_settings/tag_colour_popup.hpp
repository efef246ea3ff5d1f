#pragma once
// The Server Tag page's custom colour pop-up: per colour a swatch, a
// saturation and value square over a hue bar (drawn as meshes of vertex
// colours), and a hexadecimal field.

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "server_settings/draft.hpp"
#include "style/theme.hpp"

namespace kestrava::server_settings {

using Rgb = std::array<std::uint8_t, 3>;

// sRGB bytes and linear light.
float srgb_to_linear(std::uint8_t byte);
std::uint8_t linear_to_srgb(float x);
Rgb hsv_to_rgb(const Hsv& hsv);
// The picker follows a colour it does not already encode; black and greys keep its hue.
void sync_hsv(Hsv& hsv, const Rgb& colour);
// The hue at a point of the bar: 0 to 0.999 (1 would be red again).
float hue_at(float x, float left, float width);

// The preset pair the tag's colours are, if any (the secondary counts only for two-colour badges).
std::optional<std::size_t> chosen_preset(const TagForm& tag, bool two_colours);

struct TagColourInputs {
    TagForm& tag;
    std::array<std::string, 2>& hex_text;
    std::array<Hsv, 2>& hsv;
    bool two_colours = false;
};
// The pop-up's contents: "Custom Colours", then the Primary and (two colours) Accent columns.
void custom_colours(const style::Theme& theme, TagColourInputs inputs);

}  // namespace kestrava::server_settings
