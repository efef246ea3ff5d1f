/*
 * Measures and draws one tab, keeping no state: the caller says which tab is current and switches
 * when `expression_tab_button` returns true. The width comes from the label alone, so a row of
 * tabs can be laid out before drawing.
 */
#include "ui/expression_tab_button.hpp"

#include <string>

#include "ui/fitted_text.hpp"
#include "ui/response.hpp"
#include "ui/text.hpp"

namespace kestrava::ui {
namespace {

// Shared by measuring and painting, so that the width always matches the label drawn.
FontId tab_font() { return family_font("bold", 14); }

}  // namespace

float expression_tab_width(std::string_view label) { return measure(label, tab_font()).x + 24; }

bool expression_tab_button(std::string_view label, ImVec2 top_left, float bottom, bool current,
                           const ExpressionTabColours& colours) {
    const ImVec2 bottom_right{top_left.x + expression_tab_width(label), bottom};
    ImGui::PushID("expr_tab");
    // The id comes from the label, so tabs in one ID scope need different labels.
    const Response tab = interact(top_left, bottom_right, ImGui::GetID(label.data(), label.data() + label.size()), Sense::click);
    ImGui::PopID();
    pointing_hand_on_hover(tab);
    ImDrawList& list = *ImGui::GetWindowDrawList();
    Color32 text = colours.quiet_text;
    if (current) {
        list.AddRectFilled(tab.min, tab.max, imgui(colours.current_fill), 8.0f);
        text = colours.current_text;
    } else if (tab.hovered) {
        list.AddRectFilled(tab.min, tab.max, imgui(colours.hover_fill), 8.0f);
        text = colours.hover_text;
    }
    paint_box_label(list, tab.min, tab.max, std::string(label), tab_font(), text, 6);
    return tab.clicked && !current;
}

}  // namespace kestrava::ui
