#include "profile_hosts/popout.hpp"

#include <imgui/imgui_internal.h>

#include "i18n/i18n.hpp"
#include "overlays/dialog_frame.hpp"
#include "ui/avatar.hpp"
#include "ui/buttons.hpp"
#include "ui/colors.hpp"
#include "ui/cursor.hpp"
#include "ui/text.hpp"
#include "ui/text_edit.hpp"

namespace kestrava::profile_hosts {

namespace {

constexpr float kWidth = 300.0f;
constexpr float kBanner = 60.0f;
constexpr float kAvatar = 80.0f;
constexpr float kInset = 16.0f;

std::string shown_name(const discord::model::User& user) {
    return user.global_name && !user.global_name->empty() ? *user.global_name : user.username;
}

// The round "…" button in the banner's corner; true when clicked.
bool more_button(ImVec2 centre, const style::Theme& theme) {
    ImGui::SetCursorScreenPos({centre.x - 14, centre.y - 14});
    const bool clicked = ImGui::InvisibleButton("##profile_more", {28, 28});
    const bool hovered = ImGui::IsItemHovered();
    if (hovered) ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
    ImDrawList& list = *ImGui::GetWindowDrawList();
    list.AddCircleFilled(centre, 14, IM_COL32(0, 0, 0, hovered ? 160 : 110));
    for (const float dx : {-5.0f, 0.0f, 5.0f}) list.AddCircleFilled({centre.x + dx, centre.y}, 1.8f, ui::imgui(theme.header_primary));
    return clicked;
}

void section_title(std::string_view title, const style::Theme& theme) {
    ImGui::Dummy({0, 6});
    ui::label(std::string(title), ui::family_font("bold", 12.0f), theme.header_secondary);
}

}  // namespace

bool popout_closes(bool may_close, bool escape, bool pressed_outside, std::uint64_t frame, std::uint64_t opened_frame) {
    if (!may_close) return false;
    return escape || (pressed_outside && outside_press_counts(frame, opened_frame));
}

void card_body(const PopoutInputs& in, std::string& text, PopoutOutcome& out);

PopoutOutcome run_popout(const PopoutInputs& in, std::string& text) {
    PopoutOutcome out;
    const ImVec2 screen = ImGui::GetIO().DisplaySize;
    const ImVec2 at{std::clamp(in.popout.anchor.x, 8.0f, std::max(8.0f, screen.x - kWidth - 8.0f)),
                    std::clamp(in.popout.anchor.y, 8.0f, std::max(8.0f, screen.y - 420.0f))};
    const auto card = overlays::framed_window(
        "##user_popout", {.pos = at, .pivot = {0, 0}, .width = kWidth, .height = std::nullopt, .padding = {0, 0}},
        {.fill = in.theme.bg_floating, .outline = in.theme.border, .rounding = 8.0f, .shadow_offset = 8.0f,
         .shadow_blur = 24.0f, .shadow_alpha = 140},
        [&] { card_body(in, text, out); });
    const bool pressed = ImGui::IsMouseClicked(ImGuiMouseButton_Left) || ImGui::IsMouseClicked(ImGuiMouseButton_Right);
    out.pressed_outside = pressed && !card.contains(ImGui::GetIO().MousePos);
    return out;
}

void card_body(const PopoutInputs& in, std::string& text, PopoutOutcome& out) {
    const auto& user = in.popout.user;
    ImDrawList& list = *ImGui::GetWindowDrawList();
    const ImVec2 top = ImGui::GetCursorScreenPos();
    list.AddRectFilled(top, {top.x + kWidth, top.y + kBanner}, ui::imgui(in.theme.accent), 8.0f,
                       ImDrawFlags_RoundCornersTop);
    const ImVec2 avatar_min{top.x + kInset, top.y + kBanner - kAvatar / 2};
    list.AddCircleFilled({avatar_min.x + kAvatar / 2, avatar_min.y + kAvatar / 2}, kAvatar / 2 + 5,
                         ui::imgui(in.theme.bg_floating));
    ui::avatar(list, avatar_min, {avatar_min.x + kAvatar, avatar_min.y + kAvatar}, user.avatar_or_default(128),
               shown_name(user));
    if (more_button({top.x + kWidth - 24, top.y + 22}, in.theme))
        out.open_menu = ImVec2{top.x + kWidth - 10, top.y + 38};

    ImGui::SetCursorScreenPos({top.x + kInset, top.y + kBanner + kAvatar / 2 + 12});
    ImGui::BeginGroup();
    ImGui::PushTextWrapPos(top.x + kWidth - kInset);
    ui::label(shown_name(user), ui::family_font("bold", 20.0f), in.theme.header_primary);
    ui::label(user.username, ui::default_font(14.0f), in.theme.header_secondary);
    if (in.custom_status && !in.custom_status->empty()) {
        ImGui::Dummy({0, 4});
        ui::wrapped(std::string(*in.custom_status), ui::default_font(14.0f), in.theme.text_normal);
    }
    if (!in.own && !user.bot) {
        section_title(i18n::tr("Note"), in.theme);
        const bool known = in.note && !in.note->empty();
        ui::wrapped(known ? std::string(*in.note) : std::string(i18n::tr("Click to add a note")),
                    ui::default_font(13.0f), known ? in.theme.text_normal : in.theme.text_muted);
    }
    ImGui::Dummy({0, 10});
    if (in.own) {
        if (ui::button(in.palette, ui::ButtonKind::secondary, i18n::tr("Edit Custom Status")).clicked)
            out.edit_custom_status = true;
    } else {
        if (in.friend_of_mine &&
            ui::button(in.palette, ui::ButtonKind::danger, i18n::tr("Remove Friend")).clicked)
            out.remove_friend = true;
        ImGui::Dummy({0, 6});
        ui::TextEditOptions box;
        box.hint = i18n::tr_args("Message @{name}", {{"name", shown_name(user)}});
        box.width = kWidth - 2 * kInset;
        box.font = ui::default_font(14.0f);
        box.colors.text = in.theme.header_primary;
        const ImVec2 at = ImGui::GetCursorScreenPos();
        list.AddRectFilled({at.x - 4, at.y - 4}, {at.x + box.width + 4, at.y + 26}, ui::imgui(in.theme.input_bg), 6.0f);
        if (ui::text_edit("profile_dm", text, box).submitted) out.send = true;
    }
    ImGui::PopTextWrapPos();
    ImGui::EndGroup();
    ImGui::Dummy({kWidth, kInset});
}

}  // namespace kestrava::profile_hosts
