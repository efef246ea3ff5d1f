#pragma once
// The boost pages' hand-painted look: the line icons, surfaces over the
// theme, gradients and shades, and the buttons and cards.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <imgui/imgui.h>

#include "style/theme.hpp"
#include "ui/colors.hpp"
#include "ui/response.hpp"

namespace kestrava::pages::boosts {

using ui::Color32;

// The theme values the boost pages read besides its named tokens.
inline constexpr Color32 kPink = Color32::from_rgb(0xFF, 0x4C, 0xD2);
inline constexpr Color32 kOrange = Color32::from_rgb(0xC4, 0x51, 0x1F);
inline constexpr Color32 kOrangeDark = Color32::from_rgb(169, 69, 25);  // hovered and pressed
// Dividers and outlines: the theme's border, (19, 18, 17, 31) in the built-in themes.
inline Color32 hairline(const style::Theme& theme) { return theme.border; }
// Raised or selected cards: the theme's surface colour (#26231F dark, #FFFFFF light,
// #0A0A0C onyx, #393A41 ash), saturated with the theme.
inline Color32 raised(const style::Theme& theme) { return theme.bg_surface; }
float panel_opacity(const style::Theme& theme);
float surface_level1(const style::Theme& theme);
float surface_level2(const style::Theme& theme);
// t·a + (1 − t)·b per channel, rounded.
Color32 mix(Color32 a, Color32 b, float t);
// The colour mixed with the theme's tint when it carries one.
Color32 with_tint(const style::Theme& theme, Color32 base);

// The named 24 × 24 icon tinted into the square at (x, y); nothing for a name
// outside the set.
void icon(ImDrawList& list, std::string_view name, Color32 tint, float x, float y, float size);
// The icon's SVG text; none for a name outside the set.
std::optional<std::string> icon_svg(std::string_view name);

// The level emblems (0..2), 64 × 64 pixel art.
std::string_view level_emblem_svg(std::size_t level);
void level_emblem(ImDrawList& list, std::size_t level, ImVec2 min, ImVec2 max);

void surface(ImDrawList& list, const style::Theme& theme, ImVec2 min, ImVec2 max, Color32 fill, float radius, float opacity);
void bottom_shade(ImDrawList& list, ImVec2 min, ImVec2 max, float opacity);
void hgradient(ImDrawList& list, ImVec2 min, ImVec2 max, Color32 left, Color32 right);
void edge_fade(const style::Theme& theme, ImDrawList& list, ImVec2 min, ImVec2 max, bool opaque_left);
void sheen(ImDrawList& list, ImVec2 min, ImVec2 max);
void vignette(ImDrawList& list, ImVec2 min, ImVec2 max, Color32 rgb, float radius, float inner, float outer);

// Button styles: 0 primary, 1 subtle, 2 and above danger.
struct ButtonLook {
    Color32 fill, outline;
};
ButtonLook button_look(std::uint8_t style, bool hovered, bool pressed, bool enabled);
ui::Response button_frame(ImDrawList& list, ImVec2 min, ImVec2 max, ui::Id id, std::uint8_t style, float opacity,
                          bool interactive);
ui::Response labelled_button(ImDrawList& list, const style::Theme& theme, ImVec2 min, ImVec2 max, ui::Id id,
                             std::uint8_t style, std::string_view label, bool interactive);
bool close_button(ImDrawList& list, const style::Theme& theme, ImVec2 min, ImVec2 max, ui::Id id);
float close_icon_size(float width);
void count_label(ImDrawList& list, ImVec2 min, ImVec2 max, std::string_view label, std::string_view icon_name,
                 std::uint32_t count, Color32 colour);

struct CardFrame {
    ImVec2 min, max;  // moved up by the hover lift
    ui::Response response;
    float hover = 0;
};
CardFrame card_frame(ImDrawList& list, const style::Theme& theme, ImVec2 min, ImVec2 max, ui::Id id, bool active,
                     bool warned);
Color32 card_outline(const style::Theme& theme, bool active, bool warned);

struct FooterButton {
    std::uint8_t kind = 2;  // 0 text, 1 "Enable" with a count, 2 none
    bool enabled_anyway = false;
    std::uint32_t count = 0;
    std::string text{};
};
struct FooterStatus {
    std::uint8_t kind = 0;  // 0 none, 1 ok, 2 warning
    std::string text{};
};
bool card_footer(ImDrawList& list, const style::Theme& theme, ImVec2 min, ImVec2 max, ui::Id id,
                 const std::optional<std::string>& cost_label, const FooterStatus& status, float hover,
                 const FooterButton& button, const std::optional<std::string>& tooltip);

}  // namespace kestrava::pages::boosts
