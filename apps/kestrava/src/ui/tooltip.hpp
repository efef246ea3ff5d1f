#pragma once
// Tooltips that appear once the pointer has rested on a widget for the hover delay.

#include <functional>
#include <string>
#include <string_view>

#include "ui/response.hpp"

namespace kestrava::ui {

inline constexpr float kTooltipDelay = 0.5f;  // seconds

// Shows `content` in a tooltip layer beside the pointer once `response` has
// been hovered for the delay; true when shown this frame.
bool tooltip_on_hover(const Response& response, const std::function<void()>& content, float delay = kTooltipDelay);
bool tooltip_text_on_hover(const Response& response, const std::string& text, float delay = kTooltipDelay);
// A text in a tooltip layer beside the pointer this frame, without a delay.
void tooltip_text(std::string_view text);

}  // namespace kestrava::ui
