#include "friends/friend_dialogs.hpp"

#include <imgui/imgui.h>

#include "i18n/i18n.hpp"
#include "style/theme.hpp"
#include "ui/response.hpp"
#include "ui/text.hpp"

namespace kestrava::friends {
namespace {

using ui::Color32;

constexpr Color32 kPrimary = Color32::from_rgb(0xC4, 0x51, 0x1F), kPrimaryHover = Color32::from_rgb(0xA9, 0x45, 0x19);
constexpr Color32 kDanger = Color32::from_rgb(0xD2, 0x2D, 0x39), kDangerHover = Color32::from_rgb(0xB4, 0x22, 0x2C);
constexpr Color32 kFaintStroke{20, 20, 20, 40};
constexpr Color32 kCancelFill{10, 10, 10, 30}, kCancelHover{20, 20, 20, 60};

bool footer_button(ImVec2 min, ImVec2 max, std::string_view label, Color32 fill, Color32 text, bool& keyboard) {
    const ImGuiID id = ImGui::GetID(label.data(), label.data() + label.size());
    const ui::Response r = ui::interact(min, max, id, ui::Sense::click_and_focus);
    ui::pointing_hand_on_hover(r);
    auto& list = *ImGui::GetWindowDrawList();
    list.AddRectFilled(min, max, ui::imgui(fill), 8);
    list.AddRect(min, max, ui::imgui(kFaintStroke), 8, 0, 1);
    ui::paint_text(list, {(min.x + max.x) / 2, (min.y + max.y) / 2}, ui::Align2::center_center(), std::string(label),
                   ui::family_font("medium", 16), text);
    keyboard = r.has_focus;
    return r.clicked;
}

}  // namespace

DialogReport dialog_anatomy(const style::Theme& theme, float width, const DialogText& text) {
    DialogReport report;
    const auto galley = ui::layout(text.text, ui::default_font(14), theme.header_secondary, width - 48);
    const float height = 144 + ui::galley_size(*galley).y;
    const ui::Response block = ui::allocate({width, height}, ui::Sense::hover);
    auto& list = *ImGui::GetWindowDrawList();
    const ImVec2 o = block.min;
    ui::paint_text(list, {o.x + 24, o.y + 36}, ui::Align2::left_center(), text.title, ui::family_font("bold", 20),
                   theme.header_primary);
    const ImVec2 close_min{o.x + width - 48, o.y + 8}, close_max{o.x + width - 8, o.y + 48};
    const ui::Response close = ui::interact(close_min, close_max, ImGui::GetID("dialog_close"), ui::Sense::click);
    ui::pointing_hand_on_hover(close);
    if (close.hovered) list.AddRectFilled(close_min, close_max, ui::imgui(theme.bg_hover), 8);
    ui::paint_text(list, close.center(), ui::Align2::center_center(), "\uE711", ui::family_font("icons", 14),
                   close.hovered ? theme.header_primary : theme.interactive_normal);
    ui::paint_galley(list, {o.x + 24, o.y + 56}, galley);

    const float button_width = (width - 48 - 8) / 2;
    const float bottom = o.y + height - 24;
    bool cancel_keys = false, confirm_keys = false;
    const ImVec2 cancel_min{o.x + 24, bottom - 40}, cancel_max{cancel_min.x + button_width, bottom};
    const bool cancel_hovered = ImGui::IsMouseHoveringRect(cancel_min, cancel_max);
    const bool cancel = footer_button(cancel_min, cancel_max, i18n::tr("Cancel"),
                                      cancel_hovered ? kCancelHover : kCancelFill, theme.header_primary, cancel_keys);
    const ImVec2 confirm_min{cancel_max.x + 8, bottom - 40}, confirm_max{o.x + width - 24, bottom};
    const bool hovered = ImGui::IsMouseHoveringRect(confirm_min, confirm_max);
    const bool danger = text.style == ConfirmStyle::danger;
    const Color32 fill = danger ? (hovered ? kDangerHover : kDanger) : (hovered ? kPrimaryHover : kPrimary);
    const bool confirm = footer_button(confirm_min, confirm_max, i18n::tr_runtime(text.confirm), fill,
                                       Color32::white(), confirm_keys);
    const bool enter = ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Enter), false) ||
                       ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_KeyPadEnter), false);
    report.close = close.clicked || cancel;
    report.confirm = confirm || (confirm_keys && enter);
    return report;
}

DialogReport accept_request_dialog(const style::Theme& theme, float width) {
    return dialog_anatomy(theme, width,
                          {.title = std::string(i18n::tr("Accept friend request?")),
                           .text = std::string(i18n::tr("This may be someone you don’t know. You don’t share any "
                                                        "mutual friends or small mutual servers with them.")),
                           .confirm = i18n::marked("Accept")});
}

}  // namespace kestrava::friends
