#pragma once
// Small drawing pieces the message body's cards share: a rounded frame drawn
// behind content of any height, a spinner, and text that acts as a link.

#include <functional>
#include <string>

#include <imgui/imgui.h>

#include "ui/response.hpp"
#include "ui/text.hpp"

namespace kestrava::chat {

using ondrel::Color32;

// The fixed outline of the body's cards (premultiplied).
inline constexpr Color32 kCardOutline{19, 18, 17, 31};

struct CardStyle {
    Color32 fill;
    Color32 outline = kCardOutline;
    float margin_x = 16;
    float margin_y = 16;
    float rounding = 8;
};

// Draws `content` inside a frame `width` wide at the layout cursor and the
// frame behind it; returns the frame's rectangle.
// `content` gets the width inside the margins.
ImVec4 framed_card(const CardStyle& style, float width, const std::function<void(float inner)>& content);

// A ring turning with the toolkit's clock, `size` across, centred on `centre`.
void paint_spinner(ImDrawList& list, ImVec2 centre, float size, Color32 color);

// Text at the layout cursor that senses clicks, with the pointing hand and an
// underline while hovered; true when clicked.
bool link_text(std::string text, const ui::FontId& font, Color32 color, ui::Id id = 0);

// One id from a name and two numbers, for widgets drawn once per message.
ui::Id widget_id(std::string_view name, std::uint64_t a, std::uint64_t b = 0);

}  // namespace kestrava::chat
