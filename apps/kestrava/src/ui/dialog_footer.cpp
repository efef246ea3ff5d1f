/*
 * Draws a dialog's buttons as translated labels over an optional fill. footer_buttons measures
 * both before drawing, since their places are counted back from the row's right edge, then passes
 * each to footer_button, which takes the space, paints and reports the click. footer_button_here
 * takes the same path for one button at the cursor.
 */
#include "ui/dialog_footer.hpp"

#include <algorithm>
#include <string>

#include "i18n/i18n.hpp"
#include "ui/drawn_text.hpp"
#include "ui/response.hpp"

namespace kestrava::ui {
namespace {

constexpr float kFooterGap = 8.0f;
constexpr float kFooterTextMargin = 12.0f;

bool footer_button(const FooterButton& button, ImVec2 top_left, ImVec2 size) {
    ImGui::SetCursorScreenPos(top_left);
    const Response r = allocate(size, button.enabled ? Sense::click : Sense::hover);
    if (button.pointing_hand && button.enabled) pointing_hand_on_hover(r);
    if (r.visible) {
        const float opacity = button.enabled ? 1.0f : 0.5f;
        ImDrawList& list = *ImGui::GetWindowDrawList();
        if (button.fill) list.AddRectFilled(r.min, r.max, imgui(faded(*button.fill, opacity)), button.rounding);
        // Has to stay a named object: until the block ends, note_drawn_galley compares letters
        // with this rectangle.
        const PaintedBox box(r.min, r.max);
        paint_text(list, r.center(), Align2::center_center(), std::string(i18n::tr(button.label)), button.font,
                   faded(button.text, opacity));
    }
    return button.enabled && r.clicked;
}

}  // namespace

ImVec2 footer_button_size(const FooterButton& button) {
    const ImVec2 text = measure(i18n::tr(button.label), button.font);
    // The margin widens only the width: a label 50 wide with the default minimum gives 74 by 36.
    return {std::max(button.min_size.x, text.x + 2 * kFooterTextMargin), std::max(button.min_size.y, text.y)};
}

bool footer_button_here(const FooterButton& button) {
    return footer_button(button, ImGui::GetCursorScreenPos(), footer_button_size(button));
}

FooterClicks footer_buttons(std::string_view id, float width, const FooterButton& first, const FooterButton& second) {
    const ImVec2 start = ImGui::GetCursorScreenPos();
    const ImVec2 first_size = footer_button_size(first);
    const ImVec2 second_size = footer_button_size(second);
    const float height = std::max(first_size.y, second_size.y);
    // With start.x 0, width 300 and buttons 80 and 60 wide, the first lands at 220 and the second
    // at 152. Nothing shrinks to fit: at width 100 the second would start at -48.
    const float first_x = start.x + width - first_size.x;
    const float second_x = first_x - kFooterGap - second_size.x;
    ImGui::PushID(id.data(), id.data() + id.size());
    FooterClicks clicks;
    clicks.first = footer_button(first, {first_x, start.y + (height - first_size.y) / 2}, first_size);
    clicks.second = footer_button(second, {second_x, start.y + (height - second_size.y) / 2}, second_size);
    ImGui::PopID();
    // The row's full height below the buttons.
    ImGui::SetCursorScreenPos(start);
    // The buttons moved the cursor, so one item covering the whole row is submitted from its
    // start.
    ImGui::Dummy({width, height});
    return clicks;
}

}  // namespace kestrava::ui
