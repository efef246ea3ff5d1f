#include "profile_hosts/popout.hpp"

#include <imgui/imgui_internal.h>

#include <algorithm>

#include <boost/json/value.hpp>

#include "discord/model/user_name.hpp"
#include "friends/friend_dialogs.hpp"
#include "i18n/i18n.hpp"
#include "overlays/dialog_frame.hpp"
#include "store/store.hpp"
#include "ui/avatar.hpp"
#include "ui/buttons.hpp"
#include "ui/colors.hpp"
#include "ui/host_frames.hpp"
#include "ui/cursor.hpp"
#include "ui/text.hpp"
#include "ui/text_edit.hpp"

namespace kestrava::profile_hosts {

namespace {

constexpr float kWidth = 300.0f;
constexpr float kBanner = 60.0f;
constexpr float kAvatar = 80.0f;
constexpr float kInset = 16.0f;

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

ui::Color32 role_colour(const RoleChip& role, const style::Theme& theme) {
    if (!role.color) return theme.text_normal;
    return ui::Color32::from_rgb(static_cast<std::uint8_t>(role.color >> 16), static_cast<std::uint8_t>(role.color >> 8),
                                 static_cast<std::uint8_t>(role.color));
}

// One role row; a click reports it.
bool role_row(const RoleChip& role, std::string_view mark, const style::Theme& theme) {
    ImGui::PushID(static_cast<int>(role.id.get() ^ (role.id.get() >> 32)));
    const auto row = ui::label(std::string(mark) + role.name, ui::default_font(13.0f), role_colour(role, theme),
                               mark.empty() ? ui::Sense::hover : ui::Sense::click);
    if (!mark.empty()) ui::pointing_hand_on_hover(row);
    ImGui::PopID();
    return row.clicked;
}

void roles_section(const MemberRoles& roles, const PopoutInputs& in, PopoutOutcome& out);

}  // namespace

namespace {

// The member's roles (a click on "×" takes one away) and, unfolded, the roles to give.
void roles_section(const MemberRoles& roles, const PopoutInputs& in, PopoutOutcome& out) {
    section_title(i18n::tr("Roles"), in.theme);
    for (const auto& role : roles.shown)
        if (role_row(role, role.removable ? "\u00d7 " : "", in.theme)) out.role_change = std::pair{role.id, false};
    if (roles.addable.empty()) return;
    ImGuiStorage& storage = *ImGui::GetStateStorage();
    const ImGuiID unfolded = ImGui::GetID("##add_role");
    const auto add = ui::label(std::string(i18n::tr("Add Role")), ui::family_font("bold", 13.0f), in.theme.text_link,
                               ui::Sense::click);
    ui::pointing_hand_on_hover(add);
    if (add.clicked) storage.SetBool(unfolded, !storage.GetBool(unfolded));
    if (!storage.GetBool(unfolded)) return;
    for (const auto& role : roles.addable)
        if (role_row(role, "+ ", in.theme)) out.role_change = std::pair{role.id, true};
}

}  // namespace

MemberRoles member_roles(const Store& store, discord::model::Id guild, discord::model::Id user) {
    MemberRoles out;
    const auto server = store.guilds.find(guild);
    if (server == store.guilds.end()) return out;
    constexpr std::uint64_t kManageRoles = 0x10000000;
    const bool owner = store.me && server->second.owner_id == store.me->id;
    const bool manage = (store.guild_permissions(guild) & kManageRoles) != 0;
    // My highest role's position bounds what I may hand out.
    std::int32_t mine = -1;
    if (const auto my = store.my_roles.find(guild); my != store.my_roles.end())
        for (const auto& role : server->second.roles)
            if (std::ranges::find(my->second, role.id) != my->second.end()) mine = std::max(mine, role.position);
    const auto editable = [&](const discord::model::Role& role) {
        return manage && !role.managed && role.id != guild && (owner || role.position < mine);
    };
    std::vector<discord::model::Id> held;
    if (const auto member = store.members.find(GuildUser{guild, user}); member != store.members.end())
        held = member->second.roles;
    std::vector<const discord::model::Role*> ordered;
    for (const auto& role : server->second.roles) ordered.push_back(&role);
    std::ranges::stable_sort(ordered, std::greater<>(), &discord::model::Role::position);
    for (const auto* role : ordered) {
        if (role->id == guild) continue;
        const bool has = std::ranges::find(held, role->id) != held.end();
        if (has) out.shown.push_back({role->id, role->name, role->color, editable(*role)});
        else if (editable(*role)) out.addable.push_back({role->id, role->name, role->color, true});
    }
    return out;
}

std::vector<std::string> bot_command_names(const boost::json::value& index, discord::model::Id bot) {
    std::vector<std::string> names;
    const auto* object = index.if_object();
    if (!object) return names;
    const std::string bot_id = bot.to_string();
    const auto text_of = [](const boost::json::value* v) {
        return v && v->is_string() ? std::string(v->get_string()) : std::string();
    };
    // The bot's application: its own id, or the application whose bot it is.
    std::vector<std::string> apps{bot_id};
    if (const auto* list = object->if_contains("applications"); list && list->is_array())
        for (const auto& app : list->get_array()) {
            const auto* entry = app.if_object();
            if (!entry) continue;
            const auto* owner = entry->if_contains("bot");
            if (owner && owner->is_object() && text_of(owner->get_object().if_contains("id")) == bot_id)
                apps.push_back(text_of(entry->if_contains("id")));
        }
    const auto* commands = object->if_contains("application_commands");
    if (!commands || !commands->is_array()) return names;
    for (const auto& command : commands->get_array()) {
        const auto* entry = command.if_object();
        if (!entry || std::ranges::find(apps, text_of(entry->if_contains("application_id"))) == apps.end()) continue;
        auto name = text_of(entry->if_contains("name"));
        if (!name.empty() && std::ranges::find(names, name) == names.end()) names.push_back(std::move(name));
    }
    return names;
}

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
        ui::profile_popout_frame(in.theme).look,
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
               discord::model::display_name(user));
    ImGui::SetCursorScreenPos(avatar_min);
    if (ImGui::InvisibleButton("##profile_avatar", {kAvatar, kAvatar})) out.open_avatar = true;
    if (ImGui::IsItemHovered()) ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
    if (more_button({top.x + kWidth - 24, top.y + 22}, in.theme))
        out.open_menu = ImVec2{top.x + kWidth - 10, top.y + 38};

    ImGui::SetCursorScreenPos({top.x + kInset, top.y + kBanner + kAvatar / 2 + 12});
    ImGui::BeginGroup();
    ImGui::PushTextWrapPos(top.x + kWidth - kInset);
    ui::label(discord::model::display_name(user), ui::family_font("bold", 20.0f), in.theme.header_primary);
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
    if (in.roles && (!in.roles->shown.empty() || !in.roles->addable.empty())) roles_section(*in.roles, in, out);
    if (!in.commands.empty()) {
        section_title(i18n::tr("Commands"), in.theme);
        for (const auto& name : in.commands) {
            ImGui::PushID(name.c_str());
            if (ui::button(in.palette, ui::ButtonKind::secondary, "/" + name).clicked) out.command = name;
            ImGui::PopID();
        }
    }
    ImGui::Dummy({0, 10});
    if (!in.own && in.listening &&
        ui::button(in.palette, ui::ButtonKind::secondary,
                   in.listening_along ? i18n::tr("Stop Listening Along") : i18n::tr("Listen Along"))
            .clicked)
        out.listen_along = true;
    if (in.own) {
        if (ui::button(in.palette, ui::ButtonKind::secondary, i18n::tr("Edit Custom Status")).clicked)
            out.edit_custom_status = true;
    } else {
        // The friend button opens its one-row menu.
        if (in.friend_of_mine) {
            if (ui::button(in.palette, ui::ButtonKind::secondary, i18n::tr("Friends")).clicked)
                ImGui::OpenPopup("friend_menu");
            if (ImGui::BeginPopup("friend_menu")) {
                if (friends::remove_friend_menu(in.palette)) {
                    out.remove_friend = true;
                    ImGui::CloseCurrentPopup();
                }
                ImGui::EndPopup();
            }
        }
        ImGui::Dummy({0, 6});
        ui::TextEditOptions box;
        box.hint = i18n::tr_args("Message @{name}", {{"name", discord::model::display_name(user)}});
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
