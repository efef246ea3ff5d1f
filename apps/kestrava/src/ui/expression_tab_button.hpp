#pragma once
// A tab of the expression picker's tab bar: its label in "bold" 14 on a
// rounded fill that shows whether it is current or under the pointer.

#include <string_view>

#include <imgui/imgui.h>

#include "ui/colors.hpp"

namespace kestrava::ui {

struct ExpressionTabColours {
    Color32 current_fill, hover_fill;               // the fills, corner radius 8
    Color32 current_text, hover_text, quiet_text;  // the label: current, hovered, neither
};

// The tab's width: its label's and 24 more.
float expression_tab_width(std::string_view label);

// The tab from `top_left` down to `bottom`, the label centred; true when
// it was clicked while another tab was current.
bool expression_tab_button(std::string_view label, ImVec2 top_left, float bottom, bool current,
                           const ExpressionTabColours& colours);

}  // namespace kestrava::ui
