/*
 * Draws the main area of the window anew each frame and carries out what the user did there. The
 * slot from guild_pages_slot chooses between the voice view, a server page and main_page, which in
 * turn shows a notice, the home view or channel_view. channel_view cuts its rectangle into header,
 * side panel, call panel, bottom strip and remainder with one PanelCarver, so the order of the
 * cuts is the layout. The header gets a struct of inputs and reports clicks in a struct of
 * outputs, which is acted on once its panel is drawn. What must outlast a frame lives in App,
 * chiefly in guild_pages() and conversation_dialogs().
 */
#include "app/guild_pages.hpp"

#include <algorithm>
#include <chrono>
#include <memory>

#include <imgui/imgui.h>

#include "app/app.hpp"
#include "app/conversation_steps.hpp"
#include "app/expression_host.hpp"
#include "app/friends_home.hpp"
#include "app/server_settings_host.hpp"
#include "chat/composer_popups.hpp"
#include "discord/model/origins.hpp"
#include "chat/message_names.hpp"
#include "chat/system_lines.hpp"
#include "app/guild_pages_parts.hpp"
#include "app/server_pages.hpp"
#include "call/call_menu.hpp"
#include "call/voice_call.hpp"
#include "i18n/i18n.hpp"
#include "layout/panels.hpp"
#include "pages/channel_header.hpp"
#include "pages/forum_page.hpp"
#include "pages/forum_panel.hpp"
#include "pages/message_selection.hpp"
#include "pages/notices.hpp"
#include "pages/page_rules.hpp"
#include "pages/panel_frames.hpp"
#include "text_render/gl/imgui_bridge.hpp"
#include "ui/clipboard.hpp"
#include "ui/context.hpp"
#include "ui/keys.hpp"
#include "ui/text_edit.hpp"
#include "ui/presence_line.hpp"
#include "util/wall_clock.hpp"

namespace kestrava::app {

namespace {

using discord::model::Channel;
namespace panels = ui::panels;

// The key take_open_thread polls; whoever requests a thread must start the request under this same
// key for its answer to be picked up there.
constexpr const char* kOpenThreadKey = "open-thread";

// The application behind the forum view: keyed requests, the store,
// prefs.json, navigation and toasts.
class AppForumHost final : public forum::ForumHost {
public:
    // Holds nothing but a reference, so a host is cheap to build for one frame and all lasting
    // state stays in App.
    explicit AppForumHost(App& app) : app_(app) {}
    Store& store() override { return app_.store(); }
    const std::unordered_map<std::string, ForumView>& forum_views() const override { return app_.prefs().forum_views; }
    void get(std::string_view key, std::string path) override {
        app_.start_request(key, backend::HttpMethod::get, std::move(path));
    }
    void post(std::string_view key, std::string path, boost::json::value body) override {
        app_.start_request(key, backend::HttpMethod::post, std::move(path), std::move(body));
    }
    bool has_result(std::string_view key) const override { return app_.result(key) != nullptr; }
    // Three outcomes: nullopt while there is no answer under the key, an unexpected with the
    // error's text when the request failed, and the JSON otherwise. The answer is moved out, so
    // the caller must keep it if it is needed again.
    std::optional<Answer> take_result(std::string_view key) override {
        auto result = app_.take_result(key);
        if (!result) return std::nullopt;
        if (!*result) return Answer(std::unexpected(std::move(result->error().text)));
        return Answer(std::move(**result));
    }
    bool in_flight(std::string_view key) const override { return app_.in_flight(key); }
    void open_channel(std::optional<Id> guild, Id channel) override { app_.select_channel(guild, channel); }
    void error_toast(std::string text) override { app_.push_toast(std::move(text), true); }
    forum::ForumClock::time_point now() const override { return app_.now(); }
    // The cast drops the fraction of a millisecond, which could wake the frame just before the
    // moment asked for. The added millisecond prevents that: 16.7 ms is cut to 16 and asked for as
    // 17.
    void redraw_at(forum::ForumClock::time_point when) override {
        app_.request_frame_after(std::chrono::duration_cast<std::chrono::milliseconds>(when - app_.now()) +
                                 std::chrono::milliseconds(1));
    }
    // Borrowed from the picker's host, so the forum view and the pickers count passes alike.
    std::uint64_t pass() const override { return AppPickerHost(app_).pass(); }
    // Views are keyed by the forum's id in decimal. An empty view removes the entry, which does
    // nothing if there was none, and the preferences are saved in either case.
    void store_forum_view(Id forum, std::optional<ForumView> view) override {
        auto& views = app_.prefs().forum_views;
        if (view) views[std::to_string(forum.get())] = *view;
        else views.erase(std::to_string(forum.get()));
        app_.save_prefs_now();
    }
    const std::vector<std::string>& forum_setup_hidden() const override { return app_.prefs().forum_setup_hidden; }
    // The list holds an id at most once: a forum that is already hidden returns early, which also
    // spares a write of the preferences.
    void hide_forum_setup(Id forum) override {
        auto& hidden = app_.prefs().forum_setup_hidden;
        const std::string id = std::to_string(forum.get());
        if (std::ranges::find(hidden, id) != hidden.end()) return;
        hidden.push_back(id);
        app_.save_prefs_now();
    }
    // Steps without a branch of their own open the settings at the default reaction.
    void open_channel_settings(Id channel, forum::ChecklistAction step) override {
        using server_settings::ChannelStart;
        ChannelStart start = ChannelStart::default_reaction;
        if (step == forum::ChecklistAction::permissions) start = ChannelStart::permissions;
        else if (step == forum::ChecklistAction::guidelines) start = ChannelStart::topic;
        else if (step == forum::ChecklistAction::tags) start = ChannelStart::new_tag;
        app::open_channel_settings(app_, channel, start);
    }
    void focus_search_box() override { ui::focus_text_edit(forum::search_box_id()); }
    // Wall clock time since the Unix epoch, unlike now(), which follows the app's own clock, and
    // input_time(), which is ImGui's seconds. Values from the three must not be compared with each
    // other.
    std::int64_t now_ms() const override { return static_cast<std::int64_t>(util::wall_clock::now_unix_ms()); }
    double input_time() const override { return ImGui::GetTime(); }
    // Rounds up past the moment as redraw_at does: 0.25 seconds becomes 250 + 1 = 251 ms.
    void redraw_after_seconds(double seconds) override {
        app_.request_frame_after(std::chrono::milliseconds(static_cast<std::int64_t>(seconds * 1000) + 1));
    }

private:
    App& app_;
};

// The host lives on the stack for this one call, so the forum view must not keep a reference to
// it; what has to survive until the next frame belongs in `state`.
void forum_page(App& app, forum::ForumState& state, const Channel& forum, const style::Theme& theme) {
    AppForumHost host(app);
    forum::forum_view(state, host, forum, theme, static_cast<std::int64_t>(util::wall_clock::now_unix_ms()));
}

// A store page, or the message requests page while no conversation is
// picked (a conversation picked from the list leaves that page).
bool home_page_shown(App& app) {
    return app.place().page || (app.nav_panels().message_requests_page && !app.place().channel);
}

// The space left in the current window, in screen coordinates. It starts at the cursor, so it has
// to be read before anything is drawn there: a cursor at (300, 40) with 900 by 700 available gives
// {300, 40, 1200, 740}.
layout::Rect content_rect() {
    const ImVec2 min = ImGui::GetCursorScreenPos();
    const ImVec2 avail = ImGui::GetContentRegionAvail();
    return {min.x, min.y, min.x + avail.x, min.y + avail.y};
}

// Points into the channel's own list, so the result is valid only as long as that Channel object
// lives unchanged. Null for a channel without recipients.
const discord::model::User* first_recipient(const Channel& channel) {
    return channel.recipients.empty() ? nullptr : &channel.recipients.front();
}

// Without a recipient the system and bot flags are false, so has_recipient is what tells "no
// partner" from "an ordinary partner".
pages::ToolbarInputs toolbar_inputs(const Channel& channel, float screen_width) {
    const auto* partner = first_recipient(channel);
    return {.channel_type = static_cast<std::uint8_t>(channel.type),
            .guild_channel = channel.guild_id.has_value(),
            .has_recipient = partner != nullptr,
            .first_recipient_system = partner && partner->system,
            .first_recipient_bot = partner && partner->bot,
            .screen_width = screen_width};
}

// The server's name for a server channel, the partner's username for a direct message, and the
// title otherwise. A server that is not in the store falls through to the later choices instead of
// giving an empty name.
std::string place_name(const Store& store, const Channel& channel, const std::string& title) {
    if (channel.guild_id)
        if (const auto guild = store.guilds.find(*channel.guild_id); guild != store.guilds.end()) return guild->second.name;
    if (channel.type == discord::model::ChannelType::dm && !channel.recipients.empty())
        return channel.recipients.front().username;
    return title;
}

// Gathers a snapshot for one frame, so the header can draw without touching App. Fields whose
// condition fails keep their defaults, such as parent_title for a channel that is no thread or
// whose parent is not in the store.
pages::ChannelHeaderInputs header_inputs(App& app, const Channel& channel, const std::string& title,
                                         const style::Theme& theme, float screen_width) {
    const Store& store = app.store();
    pages::ChannelHeaderInputs in{.theme = theme, .toolbar = toolbar_inputs(channel, screen_width), .title = title,
                                  .place = place_name(store, channel, title)};
    in.topic = channel.topic;
    if (channel.parent_id && discord::model::is_thread(channel.type))
        if (const auto parent = store.channels.find(*channel.parent_id); parent != store.channels.end())
            in.parent_title = store.channel_title(parent->second);
    in.channel_locked = channel.guild_id && store.is_private_channel(channel);
    if (channel.type == discord::model::ChannelType::dm && !channel.recipients.empty()) {
        const auto& partner = channel.recipients.front();
        in.partner_avatar = partner.avatar_or_default(48);
        in.partner_status = std::string(store.display_status(partner.id));
        if (const auto presence = store.presences.find(partner.id); presence != store.presences.end())
            in.partner_presence = ui::presence_line(presence->second.activities);
    }
    in.muted = store.muted_channels.contains(channel.id);
    // The user's own call counts only if it is in this channel; a call elsewhere leaves both flags
    // below false. A camera still pending already counts as on.
    const auto& call = app.shell_layout().call;
    in.in_call_here = call && call->channel == channel.id;
    in.camera_on_here = in.in_call_here && (app.call().video.own_camera || app.voice_call().camera_pending);
    const auto& dialogs = app.conversation_dialogs();
    // The dialogs are shared by all conversations, so the target is compared as well: an invite
    // open for another channel must not mark this header's button.
    in.add_people_open = dialogs.group_dm && dialogs.group_dm->target == channel.id;
    in.pins_open = dialogs.pins && dialogs.pins->channel == channel.id;
    in.threads_open = dialogs.threads.has_value();
    const auto& menu = app.call().hosts.voice_menu;
    in.notification_menu_open =
        menu && menu->kind == hosts::VoiceMenuKind::channel_notifications && menu->target == channel.id.get();
    return in;
}

// The header's clicks, in the order the host carries them out.
void carry_out_header(App& app, const Channel& channel, const pages::ChannelHeaderOutputs& out) {
    // Several outputs can be set in one frame and each is handled on its own. `channel` must not
    // be a reference into the store, since selecting or calling may change it while later outputs
    // still read the channel; channel_view passes its own copy.
    auto& state = app.guild_pages();
    auto& dialogs = app.conversation_dialogs();
    // Stored before the pins click further down is handled, so the button's rectangle from this
    // frame is in place when the popup opens.
    if (out.pins_rect) {
        const ImVec4 r = *out.pins_rect;
        dialogs.pins_button_rect = layout::Rect{r.x, r.y, r.z, r.w};
    }
    if (const auto& r = out.notification_menu)
        call::toggle_call_menu(app, hosts::VoiceMenuKind::channel_notifications, channel.id.get(), 0,
                               {r->x, r->y, r->z, r->w});
    if (out.toggle_member_list) state.member_list_open = !state.member_list_open;
    if (out.toggle_group_member_list) state.group_member_list_open = !state.group_member_list_open;
    // A second click closes the invite, but only the one for this group; with another group's
    // invite open the click opens this one's.
    if (out.add_people) {
        if (dialogs.group_dm && dialogs.group_dm->target == channel.id) dialogs.group_dm.reset();
        else open_group_invite(app, channel.id);
    }
    // The parent is selected under the thread's own server, and a channel without a parent ignores
    // the click.
    if (out.select_parent && channel.parent_id) app.select_channel(channel.guild_id, *channel.parent_id);
    if (out.start_call) call::start_call(app, channel.id);
    if (out.start_video_call) call::start_video_call(app, channel.id);
    if (out.threads_popup) dialogs.toggle_threads_popup(channel.id, out.threads_popup->x, out.threads_popup->y);
    if (out.toggle_user_profile) state.dm_profile_open = !state.dm_profile_open;
    if (out.pins) {
        if (dialogs.pins && dialogs.pins->channel == channel.id) dialogs.pins.reset();
        else dialogs.open_pins_popup(channel.id, app.commands());
    }
}

// The strip under the messages: the request bar, the official notice, the
// composer (drawn by the chat view itself) or the no-permission notice.
void bottom_bar(App& app, const Channel& channel, pages::BottomBar bar, layout::PanelCarver& carver,
                const style::Theme& theme) {
    // Returns before cutting anything off, so the chat panel gets the full height and draws the
    // composer in it.
    if (bar == pages::BottomBar::composer) return;
    auto& height = app.guild_pages().bottom_bar;
    // The content's height is known only after it has been drawn, so the strip is cut with the
    // height remembered from before and measured below.
    const layout::Rect rect = carver.bottom(height.used);
    const auto fill = layout::panel_fill(theme);
    float used = 0;
    switch (bar) {
    case pages::BottomBar::request_bar: {
        // The card writes the user's choice here while drawing. It is acted on after the panel has
        // closed, and the starting value means no button was pressed.
        std::uint8_t answer = pages::kNoAnswer;
        used = panels::panel("request_bar", rect, {.fill = fill, .margins = {16, 16, 4, 16}},
                             [&] { pages::message_request_card(theme, answer); });
        if (answer != pages::kNoAnswer) answer_message_request(app, channel.id, answer == pages::kAcceptAnswer);
        break;
    }
    case pages::BottomBar::system_notice: {
        bool learn_more = false;
        used = panels::panel("system_notice", rect, {.fill = fill, .margins = {16, 16, 4, 12}},
                             [&] { learn_more = pages::official_notice(theme); });
        if (learn_more) app.open_link(std::string(discord::model::origins::support) + "/hc/en-us/articles/360036118732");
        break;
    }
    case pages::BottomBar::no_permission:
        used = panels::panel("no_permission", rect, {.fill = fill, .margins = {16, 16, 2, 24}},
                             [&] { pages::no_permission_notice(theme); });
        break;
    // Not reached, because of the early return above; it keeps the switch complete over the enum.
    case pages::BottomBar::composer: break;
    }
    // When the measured height differs from the one used for the cut, the frame is asked to be
    // discarded so that the strip is not shown at the old size.
    if (height.settle(used)) app.request_discard("the bottom bar's height changed");
}

// The chat view's pick set follows the current channel; Ctrl+Shift switches
// picking on, Escape empties the set, and the copy key copies it as text
// while anything is picked (it is the other widgets' otherwise).
void message_selection_step(App& app, Id channel) {
    // Must run before the chat is drawn in the same frame, so that the chat sees the right
    // channel's picks and so that the keys taken here are consumed first.
    const auto& state = app.guild_pages();
    auto& pick = app.chat().message_actions.pick;
    if (!state.message_select_enabled) {
        // Resets the channel and the active flag along with the picks, so switching the feature on
        // later starts with nothing left over.
        pick = {};
        return;
    }
    // Picks belong to one channel's messages, so changing channel drops them; coming back does not
    // restore them.
    if (pick.channel_id != channel) {
        pick.picked.clear();
        pick.channel_id = channel;
    }
    const ImGuiIO& io = ImGui::GetIO();
    // Worked out before the check for an empty set, since picking the first message needs the mode
    // while nothing is picked yet.
    pick.active = pages::selection_mode(io.KeyCtrl, io.KeyShift, io.KeyAlt);
    if (pick.picked.empty()) return;
    if (ui::escape_pressed()) {
        chat::consume_key(ImGuiKey_Escape);
        pick.picked.clear();
        return;
    }
    if (!io.KeyCtrl || !ui::key_pressed(ImGuiKey_C)) return;
    // Consumed only now that there is something to copy; the earlier returns leave the key to
    // whichever widget has the focus.
    chat::consume_key(ImGuiKey_C);
    const Store& store = app.store();
    const auto list = store.messages.find(channel);
    // A view into the store's own list, empty if the channel has none. The store must not change
    // until the text has been collected from it.
    const std::span<const discord::model::Message> messages =
        list == store.messages.end() ? std::span<const discord::model::Message>() : list->second.messages;
    const chat::SelectedMessageNames names{
        .system_line = [](const discord::model::Message& m, std::string_view who) { return chat::system_line_text(m, who); },
        .author = [&store](const discord::model::Message& m) { return chat::author_name(store, m); }};
    const auto copy = pages::copy_messages_text(chat::collect_selected_messages(messages, pick.picked, names),
                                            state.message_select_authors);
    ui::clipboard::set_text(copy.text);
    app.push_toast(copy.toast, false);
}

// Draws one conversation from top to bottom. The current channel must be set, as it is
// dereferenced unchecked, while a channel the store does not know draws nothing.
void channel_view(App& app, const PanelFrame& frame, const ChatHost& chat, forum::ForumState& forum) {
    const Id channel_id = *app.place().channel;
    const auto found = app.store().channels.find(channel_id);
    if (found == app.store().channels.end()) return;
    // A copy, because the clicks carried out below can change the store or the selection in the
    // middle of this function. `partner` points into this copy too.
    const Channel channel = found->second;
    message_selection_step(app, channel_id);
    const std::string title = app.store().channel_title(channel);
    const style::Theme& theme = frame.theme;
    const auto fill = layout::panel_fill(theme);
    const float screen_width = ImGui::GetIO().DisplaySize.x;
    auto& state = app.guild_pages();
    layout::PanelCarver carver(content_rect());

    pages::ChannelHeaderOutputs outputs;
    // Read before the panel draws; the clicks come back in `outputs` and are carried out after it,
    // so the header never changes state it is still drawing from.
    const pages::ChannelHeaderInputs inputs = header_inputs(app, channel, title, theme, screen_width);
    panels::panel("channel_header", carver.top(), {.fill = fill, .margins = {15, 8, 0, 0}, .separator_below = theme.border},
                  [&] { pages::channel_header(inputs, state, outputs); });
    carry_out_header(app, channel, outputs);
    run_message_search(app, channel, outputs);

    const auto type = static_cast<std::uint8_t>(channel.type);
    const auto* partner = first_recipient(channel);
    const auto& dialogs = app.conversation_dialogs();
    // Asked after the header's clicks are carried out, so a panel toggled in this frame appears or
    // goes in this same frame.
    const pages::SidePanel side = pages::side_panel({
        .channel_type = type,
        .guild_current = app.place().guild.has_value(),
        .home_page_shown = home_page_shown(app),
        .has_recipient = partner != nullptr,
        .search_results_shown = app.shell_layout().search_results,
        .new_thread_here = dialogs.new_thread && dialogs.new_thread->channel == channel_id,
        .member_list_open = state.member_list_open,
        .group_member_list_open = state.group_member_list_open,
        .dm_profile_open = state.dm_profile_open,
        .screen_width = screen_width,
    });
    // Cut before the call panel, so the side panel runs the full height under the header and the
    // call panel spans only the width left beside it.
    if (side != pages::SidePanel::none) {
        const layout::Rect rect = carver.right(pages::side_panel_width(side));
        panels::panel("side_panel", rect, {.fill = fill}, [&] {
            // The partner is dereferenced here, so side_panel may answer dm_profile only when
            // has_recipient was true.
            if (side == pages::SidePanel::dm_profile) dm_profile_panel(app, theme, *partner, rect);
            else if (side == pages::SidePanel::group_members) group_members_panel(app, theme, channel, rect);
            else member_list_panel(app, theme, channel, rect);
        });
    }
    if (channel_has_call(app, channel_id)) {
        const auto& watched = app.call().hosts.watched_streams;
        const auto& call = app.shell_layout().call;
        // True only if the user's call is in this channel and one of the watched streams is too; a
        // stream watched elsewhere does not count towards the panel's height.
        const bool watching_here = call && call->channel == channel_id &&
                                   std::ranges::any_of(watched, [&](const auto& s) { return s.channel_id == channel_id.get(); });
        // Sized from the height still free under the header, before the bottom strip takes its
        // share.
        const float h = pages::call_panel_height(carver.rest().height(), watching_here, call::channel_has_video(app, channel_id));
        const layout::Rect rect = carver.top(h);
        panels::panel("call_panel", rect, {.fill = ui::Color32{0, 0, 0, 255}},
                      [&] { call_panel(app, theme, channel, rect); });
    }

    // The forum page needs a server. A forum-like channel without one fails this test and gets the
    // notice from the next.
    if (pages::is_forum_like(type) && channel.guild_id) {
        panels::panel("channel_content", carver.rest(), {.fill = fill}, [&] { forum_page(app, forum, channel, theme); });
        return;
    }
    if (pages::is_forum_like(type) || !pages::is_text_like(type)) {
        panels::panel("channel_content", carver.rest(), {.fill = fill},
                      [&] { pages::unsupported_channel_notice(type, theme.text_muted); });
        return;
    }
    const pages::BottomBar bar = pages::bottom_bar({
        .message_request = channel.is_message_request,
        .system_dm = channel.type == discord::model::ChannelType::dm && partner && partner->system,
        .can_send = app.store().can_send_messages(channel),
    });
    bottom_bar(app, channel, bar, carver, theme);
    // Drawn last because it takes whatever the earlier cuts have left. The composer is drawn only
    // when no other strip took its place.
    panels::panel("chat_host", carver.rest(), {.fill = fill},
                  [&] { chat_with_grey_text(app, frame, chat, bar == pages::BottomBar::composer); });
    // Needed on this path alone: the forum and notice paths return before greyscale is switched
    // on.
    grey_text_off();
}

void main_page(App& app, const PanelFrame& frame, const ChatHost& chat, forum::ForumState& forum) {
    // Comes before the selection is looked at, since it may select the thread; the choice below
    // then already shows it in this frame.
    take_open_thread(app);
    const auto& place = app.place();
    const bool home_page = home_page_shown(app);
    switch (pages::main_page_choice(
        {.guild_current = place.guild.has_value(), .channel_current = place.channel.has_value(), .home_page_shown = home_page})) {
    case pages::MainPageChoice::pick_channel_notice: pages::pick_channel_notice(frame.theme.text_muted); return;
    case pages::MainPageChoice::channel_view: channel_view(app, frame, chat, forum); return;
    case pages::MainPageChoice::home:
        home_view(app, frame, chat);
        return;
    }
}

}  // namespace

// Messages and the composer draw their text in greyscale even where subpixel
// text is configured: the switch goes on in the chat's own panel, and off in
// a window drawn right after the chat's whole subtree.
void chat_with_grey_text(App& app, const PanelFrame& frame, const ChatHost& chat, bool with_composer) {
    // The callback is recorded in the window's draw list and takes effect when that list is
    // rendered, so it covers the text that is drawn after it.
    ondrel_gl::imgui_bridge::add_grayscale_text_callback(*ImGui::GetWindowDrawList(), true);
    chat(app, frame, with_composer);
}

void grey_text_off() {
    // The child has a draw list of its own, rendered after the children submitted before it. A
    // callback added to the chat's own list would come ahead of the chat's child windows and end
    // greyscale too early. NoInputs keeps the tiny window from catching the mouse.
    ImGui::BeginChild("grey_text_off", {1, 1}, false, ImGuiWindowFlags_NoBackground | ImGuiWindowFlags_NoInputs);
    ondrel_gl::imgui_bridge::add_grayscale_text_callback(*ImGui::GetWindowDrawList(), false);
    ImGui::EndChild();
}

void take_open_thread(App& app) {
    // Taking removes the answer, so a thread is selected or an error shown once and not on every
    // frame.
    auto answer = app.take_result(kOpenThreadKey);
    if (!answer) return;
    if (!answer->has_value()) {
        app.push_toast(i18n::tr_args("Couldn't open the thread: {error}", {{"error", answer->error().text}}), true);
        return;
    }
    // Put into the store first, so the lookup below can find the thread's server. If it is still
    // not found, the thread is selected without a server; an answer without an id selects nothing.
    app.store().upsert_channel(**answer);
    const auto id = pages::thread_id_of(**answer);
    if (!id) return;
    const auto channel = app.store().channels.find(Id(*id));
    const std::optional<Id> guild = channel == app.store().channels.end() ? std::nullopt : channel->second.guild_id;
    app.select_channel(guild, Id(*id));
}

bool channel_has_call(App& app, Id channel) {
    const auto& call = app.shell_layout().call;
    if (call && call->channel == channel) return true;
    if (app.voice_call().dm_calls.contains(channel)) return true;
    const auto users = app.store().voice_channel_users.find(channel);
    // An entry can remain after everyone has left, so an empty one counts as no call.
    return users != app.store().voice_channel_users.end() && !users->second.empty();
}

bool main_area_shows_channel(App& app, discord::model::Id channel) {
    const auto& place = app.place();
    // With no current channel the optional compares unequal to any id, so this returns false. Past
    // this line the channel is known to be current, which is why channel_current is plainly true
    // below.
    if (place.channel != channel || app.shell_layout().server_page) return false;
    return pages::main_page_choice({.guild_current = place.guild.has_value(), .channel_current = true,
                                    .home_page_shown = home_page_shown(app)}) == pages::MainPageChoice::channel_view;
}

// The closure owns `chat`, so the slot can be kept and called for as long as needed after this
// function returns.
PanelSlot guild_pages_slot(ChatHost chat) {
    return [chat = std::move(chat)](App& app, const PanelFrame& frame) {
        if (!ui::has_context()) return;
        // Stays empty when no channel is selected or the store does not have it, and
        // main_area_page has to decide without a type.
        std::optional<std::uint8_t> type;
        if (const auto& channel = app.place().channel)
            if (const auto found = app.store().channels.find(*channel); found != app.store().channels.end())
                type = static_cast<std::uint8_t>(found->second.type);
        const auto& page = app.shell_layout().server_page;
        // The page is dereferenced in its case below, so server_page may be chosen only when the
        // first argument is true.
        switch (pages::main_area_page(frame.server_page_applies && page.has_value(), type)) {
        case pages::MainAreaPage::voice_view: voice_page(app, frame, chat, content_rect()); return;
        case pages::MainAreaPage::server_page: server_page(app, frame, *page); return;
        case pages::MainAreaPage::main_page: main_page(app, frame, chat, app.guild_pages().forum); return;
        }
    };
}

}  // namespace kestrava::app
