/*
 * Draws two immediate-mode controls: a check box row that claims its own space in the layout, and
 * a push button painted into a rectangle the caller has worked out. Both settle the pointer's
 * input before painting, so the picture matches this frame's state, and both ignore clicks while
 * disabled. Neither keeps state between calls; the check box's value belongs to the caller.
 */
#include "server_settings/dialog_controls.hpp"

#include <algorithm>
#include <string>

#include "i18n/i18n.hpp"
#include "ui/fitted_text.hpp"
#include "ui/response.hpp"
#include "ui/text.hpp"

namespace kestrava::server_settings {

bool checkbox_row(const style::Theme& theme, bool& value, std::string_view english, bool enabled, float box) {
    const float opacity = enabled ? 1.0f : 0.5f;
    const std::string label(i18n::tr_runtime(english));
    const ui::FontId font = ui::default_font(16);
    const ImVec2 text = ui::measure(label, font);
    // The clickable area spans box, gap and label: a box of 24 with a label 100 by 20 claims 136
    // by 24.
    const ui::Response r = ui::allocate({box + 12 + text.x, std::max(box, text.y)}, enabled ? ui::Sense::click : ui::Sense::hover);
    if (enabled) ui::pointing_hand_on_hover(r);
    const bool flipped = enabled && r.clicked;
    if (flipped) value = !value;
    // A row out of view skips the painting but still reports its flip, because `value` has already
    // changed.
    if (!r.visible) return flipped;
    auto& list = *ImGui::GetWindowDrawList();
    const ImVec2 min{r.min.x, r.center().y - box / 2}, max{r.min.x + box, r.center().y + box / 2};
    if (value) {
        list.AddRectFilled(min, max, ui::imgui(ui::faded(theme.accent, opacity)), 4);
        // Scales the tick with the box. At 24, m is 0.8 and the three corners lie at (-4.8, 0),
        // (-1.6, 3.2) and (4.8, -4) from the centre.
        const float m = 0.8f * box / 24;
        const ImVec2 c{(min.x + max.x) / 2, (min.y + max.y) / 2};
        const ImVec2 tick[3] = {{c.x - 6 * m, c.y}, {c.x - 2 * m, c.y + 4 * m}, {c.x + 6 * m, c.y - 5 * m}};
        const ImU32 white = ui::imgui(ui::faded(ui::Color32::from_rgb(255, 255, 255), opacity));
        list.AddLine(tick[0], tick[1], white, 3 * m);
        list.AddLine(tick[1], tick[2], white, 3 * m);
        // Discs with half the line's width as radius (1.5m against 3m) round the tick's ends and
        // fill the notch at its bend.
        list.AddCircleFilled(tick[0], 1.5f * m, white);
        list.AddCircleFilled(tick[1], 1.5f * m, white);
        list.AddCircleFilled(tick[2], 1.5f * m, white);
    } else {
        list.AddRectFilled(min, max, ui::imgui(ui::faded(ui::Color32{0, 0, 0, 20}, opacity)), 4);
        list.AddRect(min, max, ui::imgui(ui::faded(ui::Color32{120, 116, 112, 255}, opacity)), 4, 0, 1);
    }
    ui::paint_text(list, {max.x + 12, r.center().y}, ui::Align2::left_center(), label, font,
                   enabled ? theme.header_primary : theme.text_muted);
    return flipped;
}

bool tag_dialog_button(const style::Theme& theme, ImVec2 min, ImVec2 max, const DialogButton& button) {
    // The key becomes part of the ImGui id, so buttons sharing an id scope need different keys.
    const std::string id = "ss_tag_btn" + std::string(button.key);
    // A disabled button skips the interaction, so its response is filled in by hand; hover and
    // click are also masked by `enabled` below.
    ui::Response r;
    r.min = min;
    r.max = max;
    r.visible = true;
    if (button.enabled) r = ui::interact(min, max, ImGui::GetID(id.c_str()), ui::Sense::click);
    const float opacity = button.enabled ? 1.0f : 0.5f;
    const bool hovered = button.enabled && r.hovered;
    ui::Color32 fill{19, 18, 17, 31}, outline = theme.border;
    if (button.primary) {
        fill = hovered ? ui::darkened(theme.accent, 0.82f) : theme.accent;
        outline = {20, 20, 20, 20};
    } else if (hovered) {
        fill = {25, 24, 23, 41};  // the warm grey of a hovered secondary control
    }
    auto& list = *ImGui::GetWindowDrawList();
    list.AddRectFilled(min, max, ui::imgui(ui::faded(fill, opacity)), 8);
    list.AddRect(min, max, ui::imgui(outline), 8, 0, 1);
    ui::paint_box_label(list, min, max, std::string(i18n::tr_runtime(button.label)), ui::family_font("medium", 16),
                        ui::faded(button.label_colour, opacity));
    if (hovered) ui::pointing_hand_on_hover(r);
    return button.enabled && r.clicked;
}

}  // namespace kestrava::server_settings
