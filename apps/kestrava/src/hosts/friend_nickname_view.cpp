/*
 * Draws the friend nickname dialog and reports whether to save or close. The shared dialog frame
 * comes first and returns where its extra area begins; the label, field and reset link are then
 * placed there by fixed offsets. The caller owns the text, which is edited in place, and acts on
 * the returned flags.
 */
#include "hosts/friend_nickname_view.hpp"

#include <imgui/imgui.h>

#include "friends/friend_dialogs.hpp"
#include "i18n/i18n.hpp"
#include "style/controls.hpp"
#include "style/theme.hpp"
#include "ui/framed_field.hpp"
#include "ui/response.hpp"
#include "ui/text.hpp"
#include "ui/text_edit.hpp"

namespace kestrava::hosts {
namespace {

using ui::Color32;

// Black at 31 of 255, about 12 percent, so the field darkens what lies beneath it.
constexpr Color32 kFieldFill{0, 0, 0, 31};
constexpr Color32 kReset = Color32::from_rgb(0x63, 0x73, 0xF4), kResetLight = Color32::from_rgb(0x46, 0x4C, 0xD5);
// Under the description: the label, the field and the reset link (points from the text's end).
constexpr float kLabelTop = 20, kFieldTop = 48, kFieldHeight = 40, kResetTop = 100;
// The height asked of the dialog, 118, leaves 18 below kResetTop for the link.
constexpr float kBelowText = 262 - 144;

}  // namespace

NicknameBodyOutput friend_nickname_body(const style::Theme& theme, std::string& text, const NicknameBodyInput& input) {
    NicknameBodyOutput out;
    const friends::DialogReport dialog = friends::dialog_anatomy(
        theme, input.width,
        {.title = std::string(input.had_nickname ? i18n::tr("Change Friend Nickname") : i18n::tr("Add Friend Nickname")),
         .text = std::string(i18n::tr("Find a friend faster with a personal nickname. It will only be visible to you "
                                      "in your direct messages.")),
         .confirm = i18n::marked("Save"),
         .confirm_enabled = !input.saving,
         .extra_height = kBelowText});
    // The field below moves the cursor, so the position after the dialog is kept here and restored
    // at the end; the caller's layout goes on from there.
    const ImVec2 after_block = ImGui::GetCursorScreenPos();
    auto& list = *ImGui::GetWindowDrawList();
    const float x = dialog.extra_x, top = dialog.extra_y;
    const float field_width = input.width - 48;
    ui::paint_text(list, {x, top + kLabelTop}, ui::Align2::left_top(), std::string(i18n::tr("Friend Nickname")),
                   ui::family_font("medium", 16), theme.header_primary);

    const std::string salt = "friend_nickname_field";
    // Made from the same salt the field gets, so that focus requests reach it. Change the two
    // together.
    const ImGuiID field_id = ImGui::GetID(salt.c_str());
    if (input.focus) ui::focus_text_edit(field_id);
    const ImVec2 box_min{x, top + kFieldTop};
    ui::TextEditOptions options;
    // An empty global name counts as none, and the username takes its place.
    options.hint = input.user.global_name && !input.user.global_name->empty() ? *input.user.global_name
                                                                               : input.user.username;
    options.colors.text = theme.text_normal;
    options.colors.hint = theme.text_muted;
    options.colors.caret = theme.header_primary;
    ImGui::SetCursorScreenPos(box_min);
    const auto edited = ui::framed_field(salt, text, options,
                                         {.width = field_width,
                                          .height = kFieldHeight,
                                          .padding = {12, 0},
                                          .centre_line = true,
                                          .fill = ui::imgui(kFieldFill),
                                          .border = {.colour = ui::imgui(style::control_colours(theme).outline)},
                                          .focus = {.colour = ui::imgui(theme.text_link), .over = false},
                                          .painter = &list})
                            .edit;

    const std::string reset(i18n::tr("Reset Friend Nickname"));
    const auto reset_font = ui::family_font("medium", 14);
    // The clickable area is measured from the translated text, so it fits the link in each
    // language.
    const ImVec2 reset_min{x, top + kResetTop}, reset_max{x + ui::measure(reset, reset_font).x,
                                                         top + kResetTop + ui::measure(reset, reset_font).y};
    const ui::Response link = ui::interact(reset_min, reset_max, ImGui::GetID("friend_nickname_reset"), ui::Sense::click);
    ui::pointing_hand_on_hover(link);
    ui::paint_text(list, reset_min, ui::Align2::left_top(), reset, reset_font, theme.light ? kResetLight : kReset);
    if (link.clicked) {
        text.clear();  // nothing is sent until Save
        // The click moved the focus to the link; this returns it to the field for typing a new
        // name.
        ui::focus_text_edit(field_id);
    }
    ImGui::SetCursorScreenPos(after_block);

    out.close = dialog.close;
    // The field can be submitted without the Save button, so disabling the button is not enough:
    // the saving test here keeps a second save from being reported while one is under way.
    out.save = !input.saving && (dialog.confirm || edited.submitted);
    return out;
}

}  // namespace kestrava::hosts
