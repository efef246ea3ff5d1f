#include "app/friends_home.hpp"

#include <algorithm>
#include <chrono>
#include <string>
#include <utility>

#include <imgui/imgui.h>

#include "app/app.hpp"
#include "app/forward_and_friends.hpp"
#include "app/member_menu_step.hpp"
#include "app/profile_steps.hpp"
#include "friends/active_now.hpp"
#include "friends/blocked_notice.hpp"
#include "friends/group_members.hpp"
#include "app/conversation_steps.hpp"
#include "style/controls.hpp"
#include "ui/framed_field.hpp"
#include "ui/context.hpp"
#include "hosts/group_dm.hpp"
#include "friends/friends_page.hpp"
#include "home/add_friend.hpp"
#include "app/store_pages.hpp"
#include "home/friend_menu.hpp"
#include "home/home_state.hpp"
#include "home/message_requests_page.hpp"
#include "home/tab_pill.hpp"
#include "layout/panels.hpp"
#include "pages/notices.hpp"
#include "pages/panel_frames.hpp"
#include "ui/clipboard.hpp"
#include "ui/colors.hpp"
#include "ui/keys.hpp"
#include "i18n/i18n.hpp"
#include "ui/response.hpp"
#include "ui/text.hpp"
#include "ui/text_edit.hpp"
#include "ui/theme_palette.hpp"

namespace kestrava::app {
namespace {

constexpr float kTabBarHeight = 48;
constexpr float kActiveNowWidth = 360;
constexpr float kActiveNowFrom = 900;  // narrower areas leave the column out

// The framed search field: the search glyph, the field, and while it holds
// text a button that empties it; 8 points of space below.
void friends_search_box(friends::FriendsState& state, const style::Theme& theme, float width) {
    constexpr float kFieldHeight = 20, kClear = 18;
    ImGui::Dummy({1, 10});
    const ImVec2 min = ImGui::GetCursorScreenPos();
    const ImVec2 max{min.x + width, min.y + 9 + kFieldHeight + 9};
    const float cy = (min.y + max.y) / 2;
    auto& list = *ImGui::GetWindowDrawList();
    const auto glyph_font = ui::family_font("icons", 15);
    ui::TextEditOptions options;
    options.hint = i18n::tr("Search");
    options.colors.text = theme.text_normal;
    options.colors.hint = theme.text_muted;
    options.colors.caret = theme.header_primary;
    // The empty-it button at the right end, laid out first: it takes the
    // pointer over itself, the field every other press in the frame.
    const bool holds_text = !state.search.empty();
    const auto clear_button = [&] {
        if (!holds_text) return;
        const ImVec2 c{max.x - 12 - kClear / 2, cy};
        const ui::Response clear = ui::interact({c.x - kClear / 2, c.y - kClear / 2}, {c.x + kClear / 2, c.y + kClear / 2},
                                                ImGui::GetID("friends_search_clear"), ui::Sense::click);
        ui::pointing_hand_on_hover(clear);
        ui::paint_text(list, c, ui::Align2::center_center(), "\uE711", ui::family_font("icons", 12),
                       clear.hovered ? theme.header_primary : theme.text_muted);
        if (clear.clicked) state.search.clear();
    };
    const auto field = ui::framed_field("friends_search", state.search, options,
                                        {.width = width,
                                         .height = max.y - min.y,
                                         .padding = {12, (max.y - min.y - kFieldHeight) / 2},
                                         .lead = ui::measure("\uE721", glyph_font).x + 4,
                                         .trail = holds_text ? kClear + 4 : 0,
                                         .fill = ui::imgui(ui::Color32{0, 0, 0, 31}),
                                         .border = {.colour = ui::imgui(style::control_colours(theme).outline)}},
                                        clear_button)
                           .edit;
    ui::paint_text(list, {min.x + 12, cy}, ui::Align2::left_center(), "\uE721", glyph_font, theme.text_muted);
    if (std::exchange(state.focus_search, false)) ui::focus_text_edit(field.response.id);
    ImGui::SetCursorScreenPos({min.x, max.y});
    ImGui::Dummy({width, 8});
}

}  // namespace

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
            app.home().friend_menu = {.user = action.id,
                                      .x = action.position.x,
                                      .y = action.position.y,
                                      .opened_pass = ImGui::GetFrameCount(),
                                      .mode = home::FriendMenu::Mode::menu};
            break;
        case kSelectGuild: app.select_guild(action.id); break;
        case kStoreByte:
            app.friends().tab = action.value;
            app.home().friend_menu.mode = home::FriendMenu::Mode::closed;
            break;
        case kDismissBlockedNotice:
            app.friends().blocked_notice = false;
            dismiss_blocked_notice(app.data_dir());
            break;
        default: break;
    }
}

namespace {

layout::Rect main_rect() {
    const ImVec2 min = ImGui::GetCursorScreenPos();
    const ImVec2 avail = ImGui::GetContentRegionAvail();
    return {min.x, min.y, min.x + avail.x, min.y + avail.y};
}

std::uint64_t wall_ms(const Store& store) {
    return static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(store.clocks.utc().time_since_epoch()).count());
}

unsigned incoming_requests(const Store& store) {
    unsigned count = 0;
    for (const auto& [id, relationship] : store.relationships)
        if (static_cast<friends::RelationshipKind>(relationship.type) == friends::kIncoming) ++count;
    return count;
}

void active_now_panel(App& app, const Store& store, const style::Theme& theme, std::optional<friends::FriendAction>& action) {
    const auto cards = friends::active_now_cards(store);
    if (const auto tick = friends::active_now({.store = store,
                                               .cards = cards,
                                               .theme = theme,
                                               .now_ms = wall_ms(store),
                                               .app_icon = [&app](Id id) { return application_icon(app, id); }},
                                              action))
        app.request_frame_after(std::chrono::milliseconds(*tick));
}

void friends_list_panel(App& app, const PanelFrame& frame, float width, std::optional<friends::FriendAction>& action) {
    auto& state = app.friends();
    const Store& store = frame.view.store();
    if (!state.blocked_notice) state.blocked_notice = friends::blocked_notice_visible(app.data_dir());
    if (*state.blocked_notice && state.tab != friends::kBlockedTab) {
        if (auto chosen = friends::blocked_notice(frame.theme, width)) action = chosen;
        ImGui::Dummy({1, 20});
    }
    friends_search_box(state, frame.theme, width);
    const friends::FriendList& list = state.rows.rows(store, state.tab, state.search);
    if (list.rows.empty()) {
        ImGui::Dummy({1, 60});
        const std::string text(i18n::tr_runtime(friends::empty_list_text(state.tab, !state.search.empty())));
        const auto font = ui::default_font(15);
        ImGui::SetCursorPosX(ImGui::GetCursorPosX() + std::max(0.0f, (width - ui::measure(text, font).x) / 2));
        ui::label(text, font, frame.theme.text_muted);
        app.home().friends_list_pass = ImGui::GetFrameCount();
        return;
    }
    ImGui::BeginChild("friends_rows", {width, 0}, false, ImGuiWindowFlags_NoBackground);
    friends::friends_page({.tab = state.tab,
                           .list = list,
                           .store = store,
                           .pending = app.profiles().pending_friend_changes,
                           .theme = frame.theme,
                           .palette = ui::current_ui_palette()},
                          action);
    ImGui::EndChild();
    app.home().friends_list_pass = ImGui::GetFrameCount();
}

}  // namespace

void take_add_friend_result(App& app, const backend::Outcome<std::string>& result) {
    if (result) {
        app.home().add_friend_username.clear();
        app.push_toast(i18n::tr_args("Success! Your friend request to {name} was sent.", {{"name", *result}}), false);
        return;
    }
    app.push_toast(i18n::tr_args("Hm, didn't work: {e}", {{"e", result.error().text}}), true);
}

void friends_home(App& app, const PanelFrame& frame) {
    auto& state = app.friends();
    const Store& store = frame.view.store();
    const auto fill = layout::panel_fill(frame.theme);
    layout::PanelCarver carver(main_rect());
    std::optional<friends::FriendAction> action;

    const unsigned pending = incoming_requests(store);
    ui::panels::panel("friends_header", carver.top(kTabBarHeight),
                      {.fill = fill, .margins = {16, 16, 0, 0}, .separator_below = frame.theme.border},
                      [&] { home::friends_header(frame.theme, state.tab, pending, action); });
    if (carver.rest().width() >= kActiveNowFrom)
        ui::panels::panel("active_now", carver.right(kActiveNowWidth), {.fill = fill, .margins = {17, 16, 14, 0}},
                          [&] { active_now_panel(app, store, frame.theme, action); });
    if (state.tab == home::kAddFriendTab) {
        bool submitted = false;
        ui::panels::panel("add_friend", carver.rest(), {.fill = fill, .margins = {30, 30, 20, 20}},
                          [&] { submitted = home::add_friend_page(frame.theme, app.home().add_friend_username); });
        if (auto name = home::add_friend_submission(app.home().add_friend_username, submitted))
            app.send({backend::Command::AddFriend{.username = std::move(*name), .captcha = std::nullopt}});
    } else {
        ui::panels::panel("friends_list", carver.rest(), {.fill = fill, .margins = {14, 16, 16, 0}},
                          [&] { friends_list_panel(app, frame, ImGui::GetContentRegionAvail().x, action); });
    }
    if (action) apply_friend_action(app, *action);
}

void answer_message_request(App& app, Id channel, bool accept) {
    app.send({backend::Command::AnswerMessageRequest{channel, accept}});
    auto& store = app.store();
    auto& answered = app.home().answered_requests;
    if (const auto found = store.channels.find(channel); found != store.channels.end()) {
        std::erase_if(answered, [&](const discord::model::Channel& kept) { return kept.id == channel; });
        answered.push_back(found->second);
    }
    if (!accept) {
        store.remove_channel(channel);
        if (app.place().channel == channel) {
            app.select_guild(std::nullopt);
            app.nav_panels().message_requests_page = true;
        }
        return;
    }
    if (const auto found = store.channels.find(channel); found != store.channels.end()) {
        found->second.is_message_request = false;
        store.note_change(Domain::guilds);
    }
    app.nav_panels().message_requests_page = false;
    app.select_channel(std::nullopt, channel);
}

void restore_message_request(App& app, Id channel) {
    auto& answered = app.home().answered_requests;
    const auto kept = std::ranges::find(answered, channel, &discord::model::Channel::id);
    if (kept == answered.end()) return;
    auto& store = app.store();
    store.channels.insert_or_assign(channel, std::move(*kept));
    answered.erase(kept);
    store.note_change(Domain::guilds);
}

namespace {

// The selected request beside the list, while it is still a request; reports
// a close and the bar's answer.
void request_preview(App& app, const PanelFrame& frame, const ChatHost& chat, layout::PanelCarver& carver,
                     std::size_t spam_count, bool& closed, std::optional<home::PreviewAnswer>& answer) {
    const auto selected = app.home().selected_message_request;
    if (!selected) return;
    const Store& store = app.store();
    const auto found = store.channels.find(*selected);
    if (found == store.channels.end() || !found->second.is_message_request) return;
    const discord::model::Channel channel = found->second;
    const discord::model::User user = channel.recipients.empty() ? discord::model::User{} : channel.recipients.front();
    const std::string title = store.channel_title(channel);
    const auto fill = layout::panel_fill(frame.theme);
    // The list beside it keeps the room its header needs, within its 16-point margins.
    const float list_least = home::message_requests_header_width(spam_count) + 2 * 16;
    const layout::Rect rect = carver.right(home::preview_width(carver.rest().width(), list_least));
    ui::panels::panel("request_preview", rect, {.fill = fill}, [&] {
        auto& list = *ImGui::GetWindowDrawList();
        const ImVec2 window = ImGui::GetWindowPos();
        list.AddLine({window.x + 0.5f, window.y}, {window.x + 0.5f, window.y + ImGui::GetWindowHeight()},
                     ui::imgui(frame.theme.border), 1);
        layout::PanelCarver inner(main_rect());
        ui::panels::panel("request_preview_header", inner.top(kTabBarHeight),
                          {.fill = fill, .margins = {16, 16, 0, 0}, .separator_below = frame.theme.border},
                          [&] { closed = home::request_preview_header(frame.theme, user, title); });
        auto& bar_height = app.home().preview_bar;
        std::uint8_t bar_answer = pages::kNoAnswer;
        const float used =
            ui::panels::panel("request_preview_bar", inner.bottom(bar_height.used), {.fill = fill, .margins = {16, 16, 4, 16}},
                              [&] { pages::message_request_card(frame.theme, bar_answer); });
        if (bar_height.settle(used)) app.request_discard("the request preview's bar height changed");
        if (bar_answer != pages::kNoAnswer) answer = home::PreviewAnswer{channel.id, bar_answer == pages::kAcceptAnswer};
        // The conversation as the chat shows it, without a composer: the bar answers instead.
        ui::panels::panel("request_preview_chat", inner.rest(), {.fill = fill}, [&] {
            app.home().preview_chat = channel.id;
            chat_with_grey_text(app, frame, chat, false);
            app.home().preview_chat.reset();
        });
        grey_text_off();
    });
}

}  // namespace

void message_requests_home(App& app, const PanelFrame& frame, const ChatHost& chat) {
    auto& state = app.home();
    const auto fill = layout::panel_fill(frame.theme);
    layout::PanelCarver carver(main_rect());
    const home::RequestList requests = home::collect_requests(app.store(), state.message_requests_tab);

    bool closed = false;
    std::optional<home::PreviewAnswer> preview_answer;
    request_preview(app, frame, chat, carver, requests.spam_count, closed, preview_answer);

    std::optional<std::uint8_t> new_tab;
    ui::panels::panel("message_requests_header", carver.top(kTabBarHeight),
                      {.fill = fill, .margins = {16, 16, 0, 0}, .separator_below = frame.theme.border},
                      [&] { home::message_requests_header(frame.theme, requests.spam_count, state.message_requests_tab, new_tab); });
    std::optional<home::RequestAction> list_action;
    const std::uint64_t now = wall_ms(app.store());
    ui::panels::panel("message_requests_list", carver.rest(), {.fill = fill, .margins = {14, 16, 16, 0}}, [&] {
        home::message_requests_list({.tab = state.message_requests_tab,
                                     .list = requests,
                                     .theme = frame.theme,
                                     .palette = ui::current_ui_palette(),
                                     .selected = state.selected_message_request,
                                     .previews = app.nav_panels().message_request_previews,
                                     .now_ms = now},
                                    list_action);
    });
    if (new_tab) state.message_requests_tab = *new_tab;
    const home::RequestOutcome outcome = home::resolve_request_actions(list_action, preview_answer, closed);
    if (outcome.close_preview) state.selected_message_request.reset();
    if (outcome.select) state.selected_message_request = outcome.select;
    if (outcome.answer) {
        state.selected_message_request.reset();
        answer_message_request(app, outcome.answer->channel, outcome.answer->accept);
    }
}

std::optional<Id> shown_chat_channel(App& app) {
    if (const auto& preview = app.home().preview_chat) return preview;
    return app.place().channel;
}

void home_view(App& app, const PanelFrame& frame, const ChatHost& chat) {
    if (app.place().page) {
        if (const auto tab = store_tab(app)) store_page(app, frame, *tab);
        return;
    }
    if (app.nav_panels().message_requests_page && !app.place().channel) {
        message_requests_home(app, frame, chat);
        return;
    }
    friends_home(app, frame);
}

void friend_menu_step(App& app, const style::Theme& theme) {
    auto& menu = app.home().friend_menu;
    if (!menu.open()) return;
    // The menu belongs to the list: it goes when the list is not drawn.
    if (app.home().friends_list_pass != ImGui::GetFrameCount() || !ui::has_context()) {
        menu.mode = home::FriendMenu::Mode::closed;
        return;
    }
    const Store& store = app.store();
    const home::FriendMenuReport report =
        home::friend_menu_popup(menu, store, theme, friends::friend_display_name(store, menu.user));
    const Id user = menu.user;
    using Item = home::FriendMenuItem;
    if (!report.chosen) {
        if ((report.clicked_outside && home::outside_click_closes(ImGui::GetFrameCount(), menu.opened_pass)) ||
            ui::escape_pressed())
            menu.mode = home::FriendMenu::Mode::closed;
        return;
    }
    if (*report.chosen == Item::remove) {
        menu.mode = home::FriendMenu::Mode::confirm_removal;
        menu.opened_pass = ImGui::GetFrameCount();
        return;
    }
    const home::FriendMenu shown = std::exchange(menu, home::FriendMenu{});
    switch (*report.chosen) {
    case Item::profile:
        if (const auto found = store.users.find(user); found != store.users.end())
            open_user_popout(app, found->second, std::nullopt, {shown.x - 320, shown.y - 40});
        break;
    case Item::message: app.open_dm(user); break;
    case Item::confirm_remove: queue_friend_change(app, user, false, "Context Menu"); break;
    case Item::copy_id: ui::clipboard::set_text(user.to_string()); break;
    case Item::nickname: open_friend_nickname_dialog(app, user); break;
    case Item::cancel:
    case Item::remove: break;
    }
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
                                              .density = app.prefs().ui_density,
                                              .own_status_emoji = app.custom_status_emoji_image()});
    prefetch_member_profiles(app, report.hovered, std::nullopt);
    if (report.popout) open_user_popout(app, report.popout->user, std::nullopt, {report.popout->left - 352, report.popout->top});
    if (report.invite) open_group_invite(app, channel.id);
}

}  // namespace kestrava::app
