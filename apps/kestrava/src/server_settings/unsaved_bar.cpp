/*
 * Draws the bar that warns of unsaved changes, with its Save and Reset buttons, and turns clicks
 * into work on the draft. The caller supplies the rectangle and the time. The time since the last
 * warning gives a sideways shift, and while that shift exists the bar is also painted in the
 * danger colour. Drawing merely reports clicks; the outer function queues the save as an action
 * and resets the draft directly. While a save is pending neither button reports a click.
 */
#include "server_settings/unsaved_bar.hpp"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <string>

#include "i18n/i18n.hpp"
#include "ui/buttons.hpp"
#include "ui/colors.hpp"
#include "ui/modal.hpp"
#include "ui/settings_rows.hpp"
#include "ui/text.hpp"

namespace kestrava::server_settings {

// The bar is 52 high, ends 20 above the window's bottom and sticks out 10 beyond the column on
// both sides.
BarRect unsaved_bar_rect(float column_x, float column_width, float window_bottom) {
    return {{column_x - 10, window_bottom - 72}, {column_x + column_width + 10, window_bottom - 20}};
}

std::optional<float> unsaved_bar_shake(double since) {
    // The condition is written as a negated range so that NaN, like a negative or finished time,
    // gives no shake.
    if (!(since >= 0 && since < 0.9)) return std::nullopt;
    // A swing of up to 7 pixels that fades evenly to nothing: after 0.45 seconds the factor is
    // 0.5, so it reaches 3.5 at most.
    return static_cast<float>(7.0 * (1.0 - since / 0.9) * std::sin(45.0 * since));
}

UnsavedBarClicks unsaved_bar_plain(const style::Theme& theme, bool saving, const BarRect& rect, std::optional<float> shake) {
    UnsavedBarClicks clicks;
    const float shift = shake.value_or(0);
    const ImVec2 min{rect.min.x + shift, rect.min.y}, max{rect.max.x + shift, rect.max.y};
    auto& list = *ImGui::GetWindowDrawList();
    // The bar and its shadow reach outside the column, where the window's own clip rectangle could
    // cut them off.
    list.PushClipRectFullScreen();
    ui::PanelLook look;
    look.fill = ui::imgui(shake ? theme.danger : theme.bg_secondary);
    look.border = ui::imgui(theme.border);
    look.rounding = 8;
    look.shadow_offset = 6;
    look.shadow_blur = 20;
    look.shadow_alpha = 120;
    ui::paint_panel(list, min, max, look);
    const ui::Color32 white = ui::Color32::from_rgb(255, 255, 255);
    ui::paint_text(list, {min.x + 16, (min.y + max.y) / 2}, ui::Align2::left_center(),
                   std::string(i18n::tr("Careful — you have unsaved changes!")), ui::family_font("bold", 15),
                   shake ? white : theme.header_primary);
    list.PopClipRect();
    const std::string_view save_label = saving ? i18n::marked("Saving…") : i18n::marked("Save Changes");
    const float save_width = ui::button_width(save_label);
    // The buttons are placed by moving the layout cursor. It is put back at the end, so the bar
    // takes no room in the page's layout.
    const ImVec2 before = ImGui::GetCursorScreenPos();
    // Placed from the right edge by its measured width, because the label, and with it the width,
    // changes while saving. The shifted corner makes the button shake with the bar.
    ImGui::SetCursorScreenPos({max.x - 10 - save_width, min.y + 8});
    clicks.save = ui::settings::button(theme, save_label, ui::settings::SettingsButtonKind::success, !saving).clicked && !saving;
    const ImVec2 reset_size = ui::measure(i18n::tr("Reset"), ui::family_font("bold", 14));
    const float reset_width = reset_size.x + 8;
    // Reset stands on the bar's middle line, as its message does (the label is 12 taller than its text).
    ImGui::SetCursorScreenPos({max.x - 10 - save_width - 4 - reset_width, (min.y + max.y - reset_size.y - 12) / 2});
    ImGui::BeginDisabled(saving);
    clicks.reset = ui::bold_label(i18n::marked("Reset"), shake ? white : theme.text_normal).clicked && !saving;
    ImGui::EndDisabled();
    ImGui::SetCursorScreenPos(before);
    return clicks;
}

// A save can consist of several requests of different kinds. The bar stays busy until none of the
// five is pending.
bool save_busy(const Draft& draft) {
    using enum PendingKind::Tag;
    return std::ranges::any_of(std::initializer_list{ServerSave, TagSave, RoleSave, ChannelSave, OverwriteSave},
                               [&](auto tag) { return draft.pending_of(tag); });
}

void unsaved_bar(const style::Theme& theme, Draft& draft, Actions& actions, const BarRect& rect, double now) {
    // The shake follows from the time of the last warning, so setting that time anew starts it
    // again.
    const auto clicks = unsaved_bar_plain(theme, save_busy(draft), rect, unsaved_bar_shake(now - draft.unsaved_warning_at));
    if (clicks.save) actions.push_back(act::Save{});
    if (clicks.reset) draft.reset();
}

}  // namespace kestrava::server_settings
