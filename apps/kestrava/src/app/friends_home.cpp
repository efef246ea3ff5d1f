#include "app/friends_home.hpp"

#include <chrono>
#include <string>

#include <imgui/imgui.h>

#include "app/app.hpp"
#include "app/forward_and_friends.hpp"
#include "app/member_menu_step.hpp"
#include "app/profile_steps.hpp"
#include "friends/active_now.hpp"
#include "friends/blocked_notice.hpp"
#include "friends/friend_dialogs.hpp"
#include "friends/group_members.hpp"
#include "app/conversation_steps.hpp"
#include "ui/context.hpp"
#include "hosts/group_dm.hpp"
#include "friends/friends_page.hpp"
#include "i18n/i18n.hpp"
#include "ui/text.hpp"
#include "ui/text_edit.hpp"
#include "ui/theme_palette.hpp"

namespace kestrava::app {
namespace {

constexpr float kTabBarHeight = 48;
constexpr float kActiveNowWidth = 360;
constexpr float kActiveNowFrom = 900;  // narrower areas leave the column out

const discord::model::User* user_of(const Store& store, Id id) {
    if (const auto user = store.users.find(id); user != store.users.end()) return &user->second;
    if (const auto rel = store.relationships.find(id); rel != store.relationships.end() && rel->second.user)
        return &*rel->second.user;
    return nullptr;
}

void tab_bar(friends::FriendsState& state, const style::Theme& theme, float width) {
    static constexpr const char* kTabs[] = {i18n::marked("Online"), i18n::marked("All"), i18n::marked("Pending"),
                                            i18n::marked("Blocked")};
    const ImVec2 origin = ImGui::GetCursorScreenPos();
    auto& list = *ImGui::GetWindowDrawList();
    ui::paint_text(list, {origin.x + 16, origin.y + kTabBarHeight / 2}, ui::Align2::left_center(),
                   std::string(i18n::tr("Friends")), ui::family_font("bold", 16), theme.header_primary);
    float x = origin.x + 16 + ui::measure(i18n::tr("Friends"), ui::family_font("bold", 16)).x + 24;
    for (std::uint8_t tab = 0; tab < std::size(kTabs); ++tab) {
        const std::string label(i18n::tr_runtime(kTabs[tab]));
        const auto font = ui::family_font("medium", 16);
        const float w = ui::measure(label, font).x + 16;
        const ImVec2 min{x, origin.y + 10}, max{x + w, origin.y + kTabBarHeight - 10};
        const ui::Response r = ui::interact(min, max, ImGui::GetID(kTabs[tab]), ui::Sense::click);
        ui::pointing_hand_on_hover(r);
        const bool chosen = std::min<std::uint8_t>(state.tab, friends::kBlockedTab) == tab;
        if (chosen || r.hovered) list.AddRectFilled(min, max, ui::imgui(chosen ? theme.bg_selected : theme.bg_hover), 8);
        ui::paint_text(list, r.center(), ui::Align2::center_center(), label, font,
                       chosen ? theme.header_primary : theme.interactive_normal);
        if (r.clicked) state.tab = tab;
        x += w + 8;
    }
    list.AddLine({origin.x, origin.y + kTabBarHeight - 0.5f}, {origin.x + width, origin.y + kTabBarHeight - 0.5f},
                 ui::imgui(theme.border), 1);
    ImGui::Dummy({width, kTabBarHeight});
}

void search_field(friends::FriendsState& state, const style::Theme& theme, float width) {
    ImGui::Dummy({1, 16});
    ImGui::SetCursorPosX(ImGui::GetCursorPosX() + 10);
    const ImVec2 min = ImGui::GetCursorScreenPos();
    const ImVec2 max{min.x + width - 20, min.y + 36};
    ImGui::GetWindowDrawList()->AddRectFilled(min, max, ui::imgui(theme.bg_tertiary), 8);
    ImGui::SetCursorScreenPos({min.x + 10, min.y + 8});
    ui::TextEditOptions options;
    options.hint = i18n::tr("Search");
    options.width = width - 40;
    options.colors.text = theme.text_normal;
    options.colors.hint = theme.text_muted;
    options.colors.caret = theme.header_primary;
    ui::text_edit("friends_search", state.search, options);
    ImGui::SetCursorScreenPos({min.x - 10, max.y + 8});
}

}  // namespace

}  // namespace kestrava::app

namespace kestrava {

std::optional<std::string> App::friend_nickname_label(Id user) const {
    const auto label = friends::nickname_menu_label(store(), user);
    return label ? std::optional<std::string>(i18n::tr_runtime(*label)) : std::nullopt;
}

void App::open_leave_group(Id channel) {
    const auto found = store().channels.find(channel);
    if (found == store().channels.end() || found->second.type != discord::model::ChannelType::group_dm) return;
    conversation_dialogs().leave_group = hosts::LeaveGroupConfirm{channel, false};
}

}  // namespace kestrava

namespace kestrava::app {

void apply_friend_action(App& app, const friends::FriendAction& action) {
    using namespace friends;
    switch (action.kind) {
        case kMessage: app.open_dm(action.id); break;
        case kAccept: queue_friend_change(app, action.id, true, "Friends"); break;
        case kRemove: queue_friend_change(app, action.id, false, "Friends"); break;
        case kProfile:
            if (const auto user = app.store().users.find(action.id); user != app.store().users.end())
                open_user_popout(app, user->second, std::nullopt,
                                 {action.position.x + 12, action.position.y - 40});
            break;
        case kUserMenu:
            if (const auto* user = user_of(app.store(), action.id))
                open_member_menu(app, Id(0), *user, {action.position.x, action.position.y});  // no server
            break;
        case kSelectGuild: app.select_guild(action.id); break;
        case kStoreByte:
            app.friends().tab = action.value;
            app.member_menu().open.reset();
            break;
        case kDismissBlockedNotice:
            app.friends().blocked_notice = false;
            dismiss_blocked_notice(app.data_dir());
            break;
        default: break;
    }
}

void friends_home(App& app, const PanelFrame& frame) {
    auto& state = app.friends();
    const Store& store = frame.view.store();
    const float width = frame.rect.x1 - frame.rect.x0;
    const float height = frame.rect.y1 - frame.rect.y0;
    ImGui::SetCursorPos({0, 0});
    tab_bar(state, frame.theme, width);
    const bool column = width >= kActiveNowFrom;
    const float list_width = column ? width - kActiveNowWidth : width;
    std::optional<friends::FriendAction> action;

    ImGui::BeginChild("friends_list", {list_width, height - kTabBarHeight}, false, ImGuiWindowFlags_NoBackground);
    if (!state.blocked_notice) state.blocked_notice = friends::blocked_notice_visible(app.data_dir());
    if (*state.blocked_notice && state.tab < friends::kBlockedTab) {
        ImGui::SetCursorPosX(ImGui::GetCursorPosX() + 10);
        if (auto chosen = friends::blocked_notice(frame.theme, list_width - 20)) action = chosen;
    }
    search_field(state, frame.theme, list_width - 20);
    const friends::FriendList& list = state.rows.rows(store, state.tab, state.search);
    ImGui::BeginChild("friends_rows", {list_width - 20, 0}, false, ImGuiWindowFlags_NoBackground);
    friends::friends_page({.tab = state.tab,
                           .list = list,
                           .store = store,
                           .pending = app.profiles().pending_friend_changes,
                           .theme = frame.theme,
                           .palette = ui::current_ui_palette()},
                          action);
    ImGui::EndChild();
    ImGui::EndChild();

    if (column) {
        ImGui::SetCursorScreenPos({frame.rect.x0 + list_width, frame.rect.y0 + kTabBarHeight});
        ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, {16, 16});
        ImGui::BeginChild("active_now", {kActiveNowWidth, height - kTabBarHeight}, false,
                          ImGuiWindowFlags_NoBackground | ImGuiWindowFlags_AlwaysUseWindowPadding);
        ImGui::PopStyleVar();
        const auto cards = friends::active_now_cards(store);
        const auto now_ms = static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                                           store.clocks.utc().time_since_epoch())
                                                           .count());
        if (const auto tick = friends::active_now({.store = store, .cards = cards, .theme = frame.theme, .now_ms = now_ms},
                                                  action))
            app.request_frame_after(std::chrono::milliseconds(*tick));
        ImGui::EndChild();
    }
    if (action) apply_friend_action(app, *action);
}

void group_member_list(App& app, const style::Theme& theme, const discord::model::Channel& channel) {
    const Store& store = app.store();
    const auto members = friends::group_members(store, channel);
    const auto report = friends::member_list({.members = members,
                                              .store = store,
                                              .theme = theme,
                                              .palette = ui::current_ui_palette(),
                                              .channel = channel.id,
                                              .owner = channel.owner_id,
                                              .density = app.prefs().ui_density});
    if (report.popout) open_user_popout(app, report.popout->user, std::nullopt, {report.popout->left - 352, report.popout->top});
    if (report.invite) open_group_invite(app, channel.id);
}

}  // namespace kestrava::app
