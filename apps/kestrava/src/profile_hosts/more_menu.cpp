#include "profile_hosts/more_menu.hpp"

#include <imgui/imgui_internal.h>

#include <functional>

#include "account_menu/copy_entries.hpp"
#include "i18n/i18n.hpp"
#include "overlays/dialog_frame.hpp"
#include "ui/colors.hpp"
#include "ui/cursor.hpp"
#include "ui/response.hpp"
#include "ui/text.hpp"

namespace kestrava::profile_hosts {

namespace {

constexpr float kMenuWidth = 220.0f;
constexpr float kCopyWidth = 172.0f;

// A framed floating window; returns where it lies.
overlays::WindowRect floating(const char* id, ImVec2 pos, ImVec2 pivot, float width, const style::Theme& theme,
                              const std::function<void()>& body) {
    return overlays::framed_window(id, {.pos = pos, .pivot = pivot, .width = width, .height = std::nullopt, .padding = {6, 6}},
                                   {.fill = theme.bg_floating, .outline = theme.border, .rounding = 8.0f,
                                    .shadow_offset = 4.0f, .shadow_blur = 12.0f, .shadow_alpha = 100},
                                   body);
}

constexpr ui::Color32 kHoverFill{25, 24, 23, 41};

// A menu row: its label 8 points in, a chevron for a sub-menu.
ui::Response menu_row(const std::string& label, bool submenu, const style::Theme& theme, float size = 14.0f) {
    const ui::Response r = ui::allocate({ui::available_width(), 32.0f}, ui::Sense::click);
    ImDrawList& list = *ImGui::GetWindowDrawList();
    if (r.hovered) {
        ui::pointing_hand_on_hover(r);
        list.AddRectFilled(r.min, r.max, ui::imgui(kHoverFill), 4.0f);
    }
    const float y = r.center().y;
    ui::paint_text(list, {r.min.x + 8, y}, ui::Align2::left_center(), label, ui::default_font(size),
                   theme.interactive_normal);
    if (submenu)
        ui::paint_text(list, {r.max.x - 12, y}, ui::Align2::center_center(), "\U000F101C",
                       ui::family_font("icons", 16.0f), theme.interactive_normal);
    return r;
}

}  // namespace

SubMenuPlace sub_menu_place(float menu_left, float menu_right, float row_y, float width, float screen_width) {
    const float left = menu_right - 4.0f;
    if (left + width + 16.0f > screen_width) return {{menu_left + 4.0f, row_y - 9.0f}, {1.0f, 0.0f}};
    return {{left, row_y - 9.0f}, {0.0f, 0.0f}};
}

MoreMenuResult run_more_menu(ProfileMenu& menu, const MoreMenuInputs& in) {
    MoreMenuResult result;
    const overlays::WindowRect rect = floating("##profile_more", menu.anchor, {0, 0}, kMenuWidth, in.theme, [&] {
        const auto share = menu_row(std::string(i18n::tr("Share Profile")), false, in.theme);
        if (share.hovered) menu.sub = SubMenu::none;
        if (share.clicked) result.action.kind = MenuAction::Kind::share_profile;
        const auto copy = menu_row(std::string(i18n::tr("Copy User Info")), true, in.theme);
        if (copy.hovered || copy.clicked) {
            menu.sub = SubMenu::copy;
            menu.sub_y = copy.min.y;
        }
    });
    overlays::WindowRect sub_rect;
    if (menu.sub == SubMenu::copy) {
        const auto place = sub_menu_place(rect.min.x, rect.max.x, menu.sub_y, kCopyWidth, ImGui::GetIO().DisplaySize.x);
        sub_rect = floating("##profile_more_sub1", place.pos, place.pivot, kCopyWidth, in.theme, [&] {
            for (const auto& entry : account_menu::copy_entries(menu.user, in.banner)) {
                ImGui::PushID(entry.label.c_str());
                const auto r = menu_row(entry.label, false, in.theme, 13.0f);
                ImGui::PopID();
                if (r.clicked) result.action = {MenuAction::Kind::copy, entry.text, entry.notice};
            }
        });
    }
    const ImVec2 pointer = ImGui::GetIO().MousePos;
    const bool pressed = ImGui::IsMouseClicked(ImGuiMouseButton_Left) || ImGui::IsMouseClicked(ImGuiMouseButton_Right);
    const bool outside = pressed && !rect.contains(pointer) && !(menu.sub != SubMenu::none && sub_rect.contains(pointer));
    result.close = result.action.kind != MenuAction::Kind::none || in.escape ||
                   (outside && outside_press_counts(in.frame, menu.opened_frame));
    return result;
}

}  // namespace kestrava::profile_hosts
