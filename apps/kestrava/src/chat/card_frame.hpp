#pragma once
// Small drawing pieces the message body's cards share: the rounded card (from
// the widgets), a spinner, and text that acts as a link.

#include <functional>
#include <string>

#include <imgui/imgui.h>

#include "ui/card.hpp"
#include "ui/response.hpp"
#include "ui/text.hpp"

namespace kestrava::chat {

using ondrel::Color32;

using ui::CardStyle;
using ui::framed_card;
using ui::kCardOutline;

// A ring turning with the toolkit's clock, `size` across, centred on `centre`.
void paint_spinner(ImDrawList& list, ImVec2 centre, float size, Color32 color);

// Text at the layout cursor that senses clicks, with the pointing hand and an
// underline while hovered; true when clicked.
// `pointing_hand` false: underlined while hovered, but no hand (a link that leads nowhere yet).
bool link_text(std::string text, const ui::FontId& font, Color32 color, ui::Id id = 0, bool pointing_hand = true);
// The same link, answering with its whole response (hover as well as click).
ui::Response link_response(std::string text, const ui::FontId& font, Color32 color, ui::Id id = 0,
                           bool pointing_hand = true);

// One id from a name and two numbers, for widgets drawn once per message.
ui::Id widget_id(std::string_view name, std::uint64_t a, std::uint64_t b = 0);

}  // namespace kestrava::chat
