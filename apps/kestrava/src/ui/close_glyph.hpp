#pragma once
// Panels' small close buttons showing the icon font's close glyph. Each writes
// the close flag its panel owns and acts on; they differ in how they write it.

#include <string_view>

#include "ui/colors.hpp"

namespace kestrava::ui {

inline constexpr std::string_view kCloseGlyph = "\uE711";

namespace search {
// A 24 × 24 painted glyph; `close` becomes this frame's click (false without one).
void close_button(Color32 hover, Color32 normal, bool& close);
}  // namespace search

namespace quest_video {
// Its tooltip tells whether leaving now keeps the progress made so far.
std::string_view close_tooltip(bool goal_reached);
// A framed glyph button on a quiet fill; a click sets `close`, nothing clears it.
void close_button(Color32 glyph, bool goal_reached, bool& close);
// Its width, to end a row with it.
float close_button_width();
}  // namespace quest_video

namespace app_directory {
// A frameless glyph button; a click ORs into `close`.
void close_button(bool& close, Color32 glyph);
}  // namespace app_directory

}  // namespace kestrava::ui
