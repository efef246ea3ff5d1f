#pragma once
// Tooltips that appear once the pointer has rested on a widget for the hover
// delay. A tooltip ends when its target is pressed or something opens in
// front while the target is hovered (a pop-up, menu or dialog the press or a
// key opened), and it does not come back while the pointer stays on the
// target: only after the pointer left it and returned.

#include <functional>
#include <string>
#include <string_view>

#include "ui/memory.hpp"
#include "ui/response.hpp"

namespace kestrava::ui {

inline constexpr float kTooltipDelay = 0.5f;  // seconds

// Shows `content` in a tooltip layer beside the pointer once `response` has
// been hovered for the delay; true when shown this frame.
bool tooltip_on_hover(const Response& response, const std::function<void()>& content, float delay = kTooltipDelay);
bool tooltip_text_on_hover(const Response& response, const std::string& text, float delay = kTooltipDelay);
// A text in a tooltip layer beside the pointer this frame, without a delay,
// for a target the caller found hovered: the last item laid out and the text
// stand for the target.
void tooltip_text(std::string_view text);

// Whether the tooltip of `target`, hovered in this pass, may show. Every
// tooltip asks it in each pass its target is hovered; a pass that does not
// ask means the pointer left the target.
bool tooltip_may_show(Id target);

}  // namespace kestrava::ui
