/*
 * Builds the friend and group dialogs on one shared layout and supplies the menu row and label
 * that belong to them. Each dialog body fills a DialogText, dialog_anatomy() paints it and reports
 * clicks, and the caller acts on the report; only the `silent` flag is changed in place. A body
 * that needs a row of its own reserves the height through `extra_height` and paints at the
 * reported point afterwards, so the two figures have to be kept in step. Widget ids are hashed
 * with ImGui's current id scope, so the calls belong inside a window.
 */
#include "friends/friend_dialogs.hpp"

#include <algorithm>

#include <imgui/imgui.h>

#include "i18n/i18n.hpp"
#include "store/store.hpp"
#include "style/theme.hpp"
#include "ui/buttons.hpp"
#include "ui/emoji_text.hpp"
#include "ui/fitted_text.hpp"
#include "ui/palette.hpp"
#include "ui/response.hpp"
#include "ui/text.hpp"

namespace kestrava::friends {
namespace {

using ui::Color32;
using ondrel::text::text_layout_types::TextFormat;

constexpr Color32 kDanger = Color32::from_rgb(0xD2, 0x2D, 0x39), kDangerHover = Color32::from_rgb(0xB4, 0x22, 0x2C);
constexpr Color32 kLeaveHover = Color32::from_rgb(0xA9, 0x23, 0x2E);
constexpr Color32 kFaintStroke{20, 20, 20, 40};

Color32 confirm_fill(ConfirmStyle style, bool hovered) {
    switch (style) {
        case ConfirmStyle::primary: return hovered ? kPrimaryHoverFill : kPrimaryFill;
        case ConfirmStyle::danger: return hovered ? kDangerHover : kDanger;
        case ConfirmStyle::leave: return hovered ? kLeaveHover : kDanger;
    }
    // Reached only by a value outside the enum. With no default case in the switch, a compiler can
    // warn about a new style that isn't handled.
    return kPrimaryFill;
}

// Joins the pieces into one layout job so that the bold name wraps as part of the sentence. Laid
// out separately, each piece would wrap on its own and the text after the name couldn't continue
// on its row.
ui::GalleyPtr body_text(const style::Theme& theme, const DialogText& text, float wrap) {
    ui::LayoutJob job;
    job.wrap.max_width = wrap;
    job.append(text.text, 0, TextFormat::simple(ui::default_font(text.text_size), theme.header_secondary));
    if (!text.bold.empty())
        job.append(text.bold, 0, TextFormat::simple(ui::family_font("bold", text.text_size), theme.header_secondary));
    if (!text.after.empty())
        job.append(text.after, 0, TextFormat::simple(ui::default_font(text.text_size), theme.header_secondary));
    return ui::layout_job(std::move(job));
}

// The 20 × 20 check box and its label; the whole row toggles.
void silent_row(const style::Theme& theme, ImVec2 at, bool& silent) {
    const std::string label(i18n::tr("Leave without notifying other members"));
    const auto font = ui::default_font(14);
    // The 32 is the 20-point box and a 12-point gap: a label 250 wide gives a clickable row of
    // 282, and 392 is the upper limit.
    const float width = std::min(ui::measure(label, font).x + 32, 392.0f);
    const ImVec2 max{at.x + width, at.y + 20};
    const ui::Response r = ui::interact(at, max, ImGui::GetID("leave_silent"), ui::Sense::click);
    ui::pointing_hand_on_hover(r);
    // Toggled before the box is painted, so the new state shows in the same frame as the click.
    if (r.clicked) silent = !silent;
    auto& list = *ImGui::GetWindowDrawList();
    const ImVec2 box_max{at.x + 20, at.y + 20};
    if (silent) {
        list.AddRectFilled(at, box_max, ui::imgui(kPrimaryFill), 4);
        list.AddLine({at.x + 5, at.y + 10}, {at.x + 9, at.y + 14}, ui::imgui(Color32::white()), 2);
        list.AddLine({at.x + 9, at.y + 14}, {at.x + 15, at.y + 6}, ui::imgui(Color32::white()), 2);
    } else {
        // The inset is half the 1.5 stroke, which keeps the outline's outer edge on the 20 × 20
        // box that the filled state covers.
        list.AddRect({at.x + 0.75f, at.y + 0.75f}, {box_max.x - 0.75f, box_max.y - 0.75f},
                     ui::imgui(theme.interactive_normal), 4, 0, 1.5f);
    }
    ui::paint_text(list, {at.x + 32, at.y + 10}, ui::Align2::left_center(), label, font, theme.header_secondary);
}

// A translated sentence around "{name}": the name goes in bold between its parts.
DialogText with_bold_name(DialogText text, std::string_view sentence, std::string_view name) {
    // "leave {name}? You" becomes "leave ", the bold name and "? You"; the 6 is the length of
    // "{name}". If a translation lacks the placeholder, find() gives npos, the whole sentence goes
    // into `text`, and the name isn't shown in the body. The name is never parsed, so braces in it
    // stay plain text.
    const auto at = sentence.find("{name}");
    text.text = std::string(sentence.substr(0, at));
    if (at != std::string_view::npos) {
        text.bold = std::string(name);
        text.after = std::string(sentence.substr(at + 6));
    }
    return text;
}

// Passes both ends because a string_view need not end in a null character. The id follows the
// translated label, so two buttons with the same label in one id scope would share it.
ImGuiID label_id(std::string_view label) { return ImGui::GetID(label.data(), label.data() + label.size()); }

}  // namespace

FooterClick footer_button(ImVec2 min, ImVec2 max, std::string_view label, ImGuiID id, const FooterButtonLook& look,
                          ui::Sense sense) {
    // A disabled button still registers its area, but only for hovering.
    const ui::Response r = ui::interact(min, max, id, look.enabled ? sense : ui::Sense::hover);
    Color32 fill = look.fill, text = look.text;
    if (look.enabled) {
        ui::pointing_hand_on_hover(r);
        if (r.hovered) fill = look.hovered_fill;
    } else {
        // The colours are premultiplied, so all four channels are halved together; lowering the
        // alpha alone would leave the colour too bright for its opacity. A red of 196 becomes 98.
        fill = Color32{static_cast<std::uint8_t>(fill.r / 2), static_cast<std::uint8_t>(fill.g / 2),
                       static_cast<std::uint8_t>(fill.b / 2), static_cast<std::uint8_t>(fill.a / 2)};
        text = Color32{64, 64, 64, 128};  // grey at half opacity, premultiplied
    }
    auto& list = *ImGui::GetWindowDrawList();
    list.AddRectFilled(min, max, ui::imgui(fill), 8);
    list.AddRect(min, max, ui::imgui(kFaintStroke), 8, 0, 1);
    ui::paint_box_label(list, min, max, std::string(label), ui::family_font("medium", 16), text);
    // Both flags are masked, so a caller needs no check of its own for a disabled button.
    return {.clicked = look.enabled && r.clicked, .keyboard = look.enabled && r.has_focus};
}

bool dialog_close_button(const style::Theme& theme, ImVec2 origin, float width) {
    const ImVec2 min{origin.x + width - 48, origin.y + 8}, max{origin.x + width - 8, origin.y + 48};
    const ui::Response close = ui::interact(min, max, ImGui::GetID("dialog_close"), ui::Sense::click);
    ui::pointing_hand_on_hover(close);
    auto& list = *ImGui::GetWindowDrawList();
    if (close.hovered) list.AddRectFilled(min, max, ui::imgui(theme.bg_hover), 8);
    ui::paint_text(list, close.center(), ui::Align2::center_center(), "\uE711", ui::family_font("icons", 14),
                   close.hovered ? theme.header_primary : theme.interactive_normal);
    return close.clicked;
}

DialogReport dialog_anatomy(const style::Theme& theme, float width, const DialogText& text) {
    DialogReport report;
    // The text is laid out before any space is claimed, because the block's height depends on how
    // many rows it wraps to.
    const auto galley = body_text(theme, text, width - 48);
    const float text_height = ui::galley_size(*galley).y;
    // The 144 is 56 above the text, 24 between it and the buttons, 40 for the buttons and 24
    // below. A text 40 high with 28 extra gives 212: the text ends at 96, the extra room at 124,
    // and the buttons run from 148 to 188.
    const float height = 144 + text_height + text.extra_height;
    const ui::Response block = ui::allocate({width, height}, ui::Sense::hover);
    auto& list = *ImGui::GetWindowDrawList();
    const ImVec2 o = block.min;
    const auto title_font = ui::family_font(text.title_family, 20);
    ui::paint_text_with_emoji(list, ui::truncate_to_width(text.title, title_font, text.title_width), title_font,
                              theme.header_primary, o.x + 24, o.y + 36);
    const bool close = dialog_close_button(theme, o, width);
    ui::paint_galley(list, {o.x + 24, o.y + 56}, galley);
    report.extra_x = o.x + 24;
    report.extra_y = o.y + 56 + text_height;

    // The margins of 24 and the gap of 8 come off first: a width of 440 gives two buttons of 192,
    // Cancel from 24 to 216 and the confirming one from 224 to 416.
    const float button_width = (width - 48 - 8) / 2;
    const float bottom = o.y + height - 24;
    const ImVec2 cancel_min{o.x + 24, bottom - 40}, cancel_max{cancel_min.x + button_width, bottom};
    const std::string_view cancel_label = i18n::tr("Cancel");
    const FooterClick cancel =
        footer_button(cancel_min, cancel_max, cancel_label, label_id(cancel_label),
                      {kCancelFill, kCancelHoverFill, theme.header_primary}, ui::Sense::click_and_focus);
    const ImVec2 confirm_min{cancel_max.x + 8, bottom - 40}, confirm_max{o.x + width - 24, bottom};
    // Translated only here, so callers pass the English key in `confirm`, marked but not yet
    // translated.
    const std::string_view confirm_label = i18n::tr_runtime(text.confirm);
    const FooterClick confirm = footer_button(
        confirm_min, confirm_max, confirm_label, label_id(confirm_label),
        {confirm_fill(text.style, false), confirm_fill(text.style, true), Color32::white(), text.confirm_enabled},
        ui::Sense::click_and_focus);
    // The `false` turns key repeat off: an Enter already held down when the dialog opens doesn't
    // confirm it, only a new press does.
    const bool enter = ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Enter), false) ||
                       ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_KeyPadEnter), false);
    report.close = close || cancel.clicked;
    // Enter counts only while the confirming button has the focus. `keyboard` is false for a
    // disabled button, so Enter can't get past `confirm_enabled`.
    report.confirm = confirm.clicked || (confirm.keyboard && enter);
    return report;
}

DialogReport accept_request_dialog(const style::Theme& theme, float width) {
    return dialog_anatomy(theme, width,
                          {.title = std::string(i18n::tr("Accept friend request?")),
                           .text = std::string(i18n::tr("This may be someone you don’t know. You don’t share any "
                                                        "mutual friends or small mutual servers with them.")),
                           .confirm = i18n::marked("Accept")});
}

// The username goes in twice by different routes: tr_args() puts it into the title,
// with_bold_name() into the body. The designated initialisers must keep the order in which
// DialogText declares its fields.
DialogReport remove_dialog(const style::Theme& theme, float width, std::string_view username) {
    return dialog_anatomy(theme, width,
                          with_bold_name({.title = i18n::tr_args("Remove '{name}'", {{"name", std::string(username)}}),
                                          .text = {},
                                          .confirm = i18n::marked("Remove Friend"),
                                          .style = ConfirmStyle::danger,
                                          .title_family = "medium",
                                          .text_size = 16},
                                         i18n::tr("Are you sure you want to remove {name} from your friends?"), username));
}

DialogReport leave_dialog(const style::Theme& theme, float width, std::string_view name, bool& silent) {
    const auto report = dialog_anatomy(
        theme, width,
        with_bold_name({.title = i18n::tr_args("Leave '{name}'", {{"name", std::string(name)}}),
                        .text = {},
                        .confirm = i18n::marked("Leave Group"),
                        .style = ConfirmStyle::leave,
                        .title_family = "medium",
                        .text_size = 16,
                        .title_width = 360,
                        .extra_height = 28},
                       i18n::tr("Are you sure you want to leave {name}? You won't be able to rejoin this group unless "
                                "you are re-invited."),
                       name));
    // The row starts 12 below the text and is 20 high, so it ends at 32, 4 past the reserved 28,
    // and leaves 20 of the usual 24 above the buttons. Changing either figure moves that gap.
    silent_row(theme, {report.extra_x, report.extra_y + 12}, silent);
    return report;
}

bool remove_friend_menu(const ui::Palette& palette) {
    // At least 128 wide, wider where a translation needs it.
    ImGui::Dummy({std::max(128.0f, ui::menu_item_width(i18n::marked("Remove Friend"), false)), 0});
    return ui::menu_item(palette, std::nullopt, i18n::marked("Remove Friend"), std::nullopt, false, true).clicked;
}

// A missing nickname and an empty one count the same. The returned key is still English, so the
// caller has to translate it.
std::optional<std::string_view> nickname_menu_label(const Store& store, discord::model::Id user) {
    const auto found = store.relationships.find(user);
    if (found == store.relationships.end() || found->second.type != discord::model::RelationshipType::friend_)
        return std::nullopt;
    const auto& nickname = found->second.nickname;
    return nickname && !nickname->empty() ? i18n::marked("Change Friend Nickname") : i18n::marked("Add Friend Nickname");
}

}  // namespace kestrava::friends
