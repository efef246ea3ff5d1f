#pragma once
// Small painters the navigation panels share: colours at a factor, the rail
// outline filled, the red count pills and the fixed colours of the column.

#include <cstdint>
#include <functional>
#include <string_view>

#include <imgui/imgui.h>

#include "style/theme.hpp"
#include "ui/colors.hpp"
#include "ui/text.hpp"

namespace kestrava::nav {

using ui::Color32;

inline constexpr Color32 kBadgeRed{210, 45, 57, 255};
inline constexpr Color32 kFixedAccent{196, 81, 31, 255};
// The faint warm veil of hovered rows, resting tiles and cancel buttons.
inline constexpr Color32 kWarmVeil{19, 18, 17, 31};

// The current window's draw list.
inline ImDrawList& draw_list() { return *ImGui::GetWindowDrawList(); }

ImU32 col(Color32 colour);
// Every channel × f, rounded, at most 255.
Color32 at_factor(Color32 colour, float f);
// An opaque 0xRRGGBB colour.
Color32 opaque_rgb(std::uint32_t rgb);

// The rail's rounded-square outline over [min, max], filled.
void fill_outline(ImDrawList& list, ImVec2 min, ImVec2 max, Color32 colour);

// The mention badge with its bottom-right corner at `anchor`, a ring cut out
// around it in the rail's background.
void mention_badge(ImDrawList& list, std::uint32_t count, ImVec2 anchor, const style::Theme& theme);
// The rail's background at `point`: its colour, or under a gradient theme the gradient's there.
Color32 rail_background_at(const style::Theme& theme, ImVec2 point);
// A server's badge: a ten-lobed rosette with a vertical gradient and its glyph
// (kind 0 community, 1 boosted community, 2 verified; kNoBadge draws nothing).
inline constexpr std::uint8_t kNoBadge = 255;
void paint_guild_badge(ImDrawList& list, std::uint8_t kind, ImVec2 centre);
// The dark ellipse behind a banner's header text: strongest at its middle
// near the top of `min`..`max`, fading out over its outer band; nothing for
// `opacity` <= 0.
void paint_header_shade(ImDrawList& list, ImVec2 min, ImVec2 max, float opacity);
// The list's count pill centred at `centre`.
void count_badge(ImDrawList& list, std::uint32_t count, ImVec2 centre);

// Content laid out inside a frame that is painted under it once its size is
// known: `margin` (x, y) around the content, `min_width` at least; `paint`
// gets the frame's rectangle. The area's size takes in the whole frame.
void framed(ImVec2 margin, float min_width, const std::function<void()>& content,
            const std::function<void(ImDrawList&, ImVec2, ImVec2)>& paint);

// Text anchored at a point in a named family ("medium", "bold", "icons" …).
void text_at(ImDrawList& list, ImVec2 pos, ui::Align2 anchor, std::string_view text, std::string_view family,
             float size, Color32 colour);
// The GUI id of a repeated widget: a fixed key and the item's number.
ImGuiID keyed_id(std::string_view key, std::uint64_t n);

// Icon-font glyphs are private-use code points.
bool is_private_use_glyph(std::string_view text);

}  // namespace kestrava::nav
