// The voice menu in the frame: the "voice-mod" answer, whether the open menu
// stays, what it is given, where it stands, its device sub-list, its closes
// and the actions it reports.

#include <imgui/imgui.h>
#include <imgui/imgui_internal.h>

#include <algorithm>
#include <chrono>

#include "app/call_hosts.hpp"
#include "app/navigation_panels.hpp"
#include "app/profile_steps.hpp"
#include "call/streams.hpp"
#include "hosts/device_menus.hpp"
#include "hosts/stream_views.hpp"
#include "i18n/i18n.hpp"
#include "nav/menu_action.hpp"
#include "overlays/dialog_frame.hpp"
#include "ui/clipboard.hpp"
#include "ui/host_frames.hpp"
#include "ui/keys.hpp"

namespace kestrava::app {
namespace {

using discord::model::Id;
using Kind = hosts::VoiceMenuKind;
using Action = hosts::VoiceMenuAction;

// Added on both sides of the content, so content at the 400 limit makes a window 416 wide.
constexpr float kMenuPadding = 8.0f;
// A longer translation widens a menu up to this; past it a label ends in "…".
constexpr float kWidestMenuContent = 400.0f;
// Permission bits in the Discord API's numbering, tested against the guild-wide set from
// my_guild_bits.
constexpr std::uint64_t kCreateInvite = 1ull << 0;
constexpr std::uint64_t kMuteMembers = 1ull << 22;
constexpr std::uint64_t kDeafenMembers = 1ull << 23;
constexpr std::uint64_t kMoveMembers = 1ull << 24;

// Gives no guild both for a channel the store doesn't know and for one that has none; callers
// can't tell the two apart.
std::optional<Id> guild_of(const App& app, std::uint64_t channel) {
    const auto found = app.store().channels.find(Id(channel));
    if (found == app.store().channels.end()) return std::nullopt;
    return found->second.guild_id;
}

// Without a guild, or while its permissions aren't known, no bit is set, so every right tested
// against the result comes out as missing.
std::uint64_t my_guild_bits(const App& app, std::optional<Id> guild) {
    return guild ? app.store().my_guild_permissions(*guild).value_or(0) : 0;
}

// Gathers what the menu's body shows, anew for each frame that draws it. The switch fills only the
// fields of the menu's own kind; the others keep their defaults.
hosts::VoiceMenuView menu_view(App& app, const FrameSteps& frame, const hosts::VoiceMenuState& menu,
                               const std::optional<hosts::CallInfo>& call) {
    const auto& prefs = app.voice_prefs();
    const auto& interface = app.call().interface;
    hosts::VoiceMenuView view{.theme = frame.theme, .state = menu, .prefs = prefs};
    // With no input_level hook set, -100 goes in as the live level; shown_input_level then settles
    // the value from it and the mute, deafen and connection states.
    const float live = interface.input_level ? interface.input_level() : -100.0f;
    view.meter_shown = call && call->connected;
    view.input_level = hosts::shown_input_level(view.meter_shown, app.prefs().self_mute, app.prefs().self_deaf, live);
    if (hosts::lists_devices(menu.kind)) {
        const auto& lists = app.call().devices.lists();
        // With no saved device the label is the translated "Default", and the device lists aren't
        // consulted.
        const auto label = [&](bool input) {
            const bool saved = (input ? prefs.input_device : prefs.output_device).has_value();
            return saved ? hosts::device_label(prefs, lists, input) : std::string(i18n::tr("Default"));
        };
        view.input_label = label(true);
        view.output_label = label(false);
        view.input_choices = hosts::device_choices(prefs, lists, true);
        view.output_choices = hosts::device_choices(prefs, lists, false);
        // Tells a listing that hasn't arrived from one that arrived empty.
        view.devices_listed = lists.has_value();
    }
    view.deafened = app.prefs().self_deaf;
    // Judged by the guild of the current call, not by the channel the menu was opened on. Outside
    // a guild call the field isn't set here.
    if (call && call->in_guild) view.can_invite = (my_guild_bits(app, Id(call->guild)) & kCreateInvite) != 0;
    switch (menu.kind) {
        case Kind::participant: {
            const auto volume = prefs.user_volumes.find(menu.target);
            // A user with no stored volume shows 100.
            view.user_volume = volume == prefs.user_volumes.end() ? 100.0f : volume->second;
            view.locally_muted = prefs.local_mutes.contains(menu.target);
            view.is_self = app.store().my_id() == Id(menu.target);
            const auto flags = app.store().voice_flags(Id(menu.scope), Id(menu.target));
            view.server_muted = flags.server_mute;
            view.server_deafened = flags.server_deaf;
            view.streaming = flags.self_stream;
            for (const auto& stream : app.call().hosts.watched_streams)
                if (stream.streamer == menu.target) {
                    view.stream_watched = true;
                    // Watched streams hold their volume as a factor and the menu shows percent:
                    // 0.5 becomes 50.
                    view.stream_volume = stream.volume * 100.0f;
                }
            // These rights come from the guild of the participant's channel, which may differ from
            // the call's guild that can_invite was judged by.
            const auto bits = my_guild_bits(app, guild_of(app, menu.scope));
            view.can_mute_members = (bits & kMuteMembers) != 0;
            view.can_deafen_members = (bits & kDeafenMembers) != 0;
            view.can_move_members = (bits & kMoveMembers) != 0;
            break;
        }
        case Kind::stream:
            for (const auto& stream : app.call().hosts.watched_streams)
                if (stream.streamer == menu.target) {
                    view.stream_volume = stream.volume * 100.0f;
                    view.stream_fullscreen = stream.full_screen;
                    break;
                }
            break;
        case Kind::channel_notifications: {
            view.channel_muted = app.store().is_channel_muted(Id(menu.target));
            const auto level = app.store().channel_notify_levels.find(Id(menu.target));
            view.notification_level = level == app.store().channel_notify_levels.end() ? 3 : level->second;
            break;
        }
        default: break;
    }
    return view;
}

// A menu window; the stream menu stands above everything else (the tooltip layer).
overlays::WindowRect menu_window(const char* id, const overlays::Placement& placement, const overlays::FrameLook& look,
                                 bool on_top, const std::function<void()>& content) {
    // An ordinary menu takes the shared framed window. The rest builds a like window by hand,
    // because the tooltip layer needs its own window flags.
    if (!on_top) return overlays::framed_window(id, placement, look, content);
    ImGui::SetNextWindowPos(placement.pos, ImGuiCond_Always, placement.pivot);
    // Equal least and greatest widths pin the width, while the height follows the content up to
    // the height of the display.
    ImGui::SetNextWindowSizeConstraints({placement.width, 0}, {placement.width, ImGui::GetIO().DisplaySize.y});
    // Pushed before Begin, which reads the padding, and popped right after it, so windows opened
    // inside the content don't inherit it.
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, placement.padding);
    ImGui::Begin(id, nullptr,
                 ImGuiWindowFlags_Tooltip | ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_AlwaysAutoResize |
                     ImGuiWindowFlags_NoBackground | ImGuiWindowFlags_NoSavedSettings);
    ImGui::PopStyleVar();
    ImGuiWindow* window = ImGui::GetCurrentWindow();
    ImDrawList& list = *ImGui::GetWindowDrawList();
    // The content goes into channel 1 and the panel into channel 0. Merging puts channel 0
    // underneath, so the panel lies behind the content although it is painted after it.
    list.ChannelsSplit(2);
    list.ChannelsSetCurrent(1);
    content();
    list.ChannelsSetCurrent(0);
    // This is the size Begin settled for the frame. ImGui fits an auto-sized window to changed
    // content only in the next one, which is why voice_menu_step keeps a new menu off the screen
    // for its first frame.
    const overlays::WindowRect rect{window->Pos, {window->Pos.x + window->Size.x, window->Pos.y + window->Size.y}};
    ui::paint_panel(list, rect.min, rect.max, look);
    list.ChannelsMerge();
    ImGui::End();
    return rect;
}

// The menus' frame is the context menus': a soft deep shadow and a faint stroke.
overlays::FrameLook menu_look(const style::Theme& theme) { return ui::channel_menu_frame(theme).look; }

hosts::HoverRect hover_rect(const overlays::WindowRect& rect) {
    return {rect.min.x, rect.min.y, rect.max.x, rect.max.y};
}

// A point only in the frame in which one of the three buttons goes down; a held button gives none.
// ImGui marks a missing mouse with an invalid position, which mustn't pass for a press somewhere.
std::optional<hosts::HoverPointer> press_point() {
    const ImGuiIO& io = ImGui::GetIO();
    const bool pressed = ImGui::IsMouseClicked(0) || ImGui::IsMouseClicked(1) || ImGui::IsMouseClicked(2);
    if (!pressed || !ImGui::IsMousePosValid(&io.MousePos)) return std::nullopt;
    return hosts::HoverPointer{io.MousePos.x, io.MousePos.y};
}

// Picks the hook by the state of a drag: a slider pulled from 100 to 80 hands each reported value
// on the way to apply_voice_prefs, and the one that ends the drag to save_voice_prefs. A hook that
// isn't set is skipped.
void save_or_apply(App& app, bool finished) {
    auto& interface = app.call().interface;
    const auto& hook = finished ? interface.save_voice_prefs : interface.apply_voice_prefs;
    if (hook) hook(app.voice_prefs());
}

void save(App& app) { save_or_apply(app, true); }

}  // namespace

// Puts a fresh state in place of any open menu, so nothing of the old one, such as its open
// sub-list, carries over.
void open_user_menu(App& app, hosts::VoiceMenuKind kind, std::uint64_t user, std::uint64_t channel,
                    hosts::HoverRect anchor, std::uint64_t pass) {
    app.call().hosts.voice_menu =
        hosts::VoiceMenuState{.kind = kind, .target = user, .scope = channel, .anchor = anchor, .opened_pass = pass};
}

// Carries out one action the menu's body reported. It doesn't decide whether the menu closes;
// voice_menu_step does that from the action's kind after this returns.
void carry_out_voice_menu_action(App& app, const hosts::VoiceMenuState& menu, const Action& action,
                                 hosts::HoverRect anchor) {
    auto& prefs = app.voice_prefs();
    auto& interface = app.call().interface;
    const auto call = current_call_info(app);
    // An action whose hook isn't set does nothing.
    const auto run = [](const auto& hook, auto&&... args) {
        if (hook) hook(args...);
    };
    switch (action.kind) {
        case Action::Kind::choose_device: {
            // A copy taken before set_device changes the preferences. Choosing the device that is
            // already saved leaves both equal, so nothing is written.
            const auto before = action.input ? prefs.input_device : prefs.output_device;
            prefs.set_device(action.input, action.device_id, action.device_name, [](const VoicePrefs&) {}, std::nullopt);
            if ((action.input ? prefs.input_device : prefs.output_device) != before) save(app);
            return;
        }
        case Action::Kind::choose_profile:
            // Choosing a profile also leaves the custom one; otherwise that would stay on beside
            // the new isolation setting.
            prefs.custom_profile = false;
            prefs.voice_isolation = action.flag;
            save(app);
            return;
        case Action::Kind::custom_profile:
            // voice_isolation is left alone, so the custom profile starts from the isolation
            // chosen last.
            prefs.custom_profile = true;
            save(app);
            return;
        case Action::Kind::input_volume:
            prefs.input_volume = action.value;
            save_or_apply(app, action.drag_finished);
            return;
        case Action::Kind::output_volume:
            prefs.output_volume = action.value;
            save_or_apply(app, action.drag_finished);
            return;
        case Action::Kind::input_sensitivity:
            prefs.input_sensitivity = action.value;
            save_or_apply(app, action.drag_finished);
            return;
        case Action::Kind::toggle_deafen: run(interface.toggle_deafen); return;
        case Action::Kind::listen_to_mic:
            prefs.listen_to_mic = !prefs.listen_to_mic;
            save(app);
            return;
        case Action::Kind::show_non_video:
            prefs.show_non_video = !prefs.show_non_video;
            save(app);
            return;
        case Action::Kind::voice_settings: run(interface.open_settings_page, std::uint8_t{10}); return;
        case Action::Kind::invite:
            // The call is looked up when the action runs, so an invitation with no call left does
            // nothing.
            if (call) run(interface.invite_to_channel, call->channel);
            return;
        case Action::Kind::user_volume: {
            // Writes the preference and gives back the factor for the backend. The command goes
            // out for each value of a drag, while the save waits for its end.
            const float factor = hosts::set_user_volume(prefs, action.user, action.value);
            app.send({backend::Command::SetUserVolume{.user_id = Id(action.user), .factor = factor}});
            if (action.drag_finished) save(app);
            return;
        }
        case Action::Kind::stream_volume:
            call::set_stream_volume(app, action.user, action.value);
            if (action.drag_finished) save(app);
            return;
        case Action::Kind::stream_fullscreen: hosts::toggle_stream_fullscreen(app.call().hosts, action.user); return;
        case Action::Kind::watch_stream:
            // Only a participant menu's scope is taken as the channel to watch in; from another
            // kind of menu the action does nothing.
            if (menu.kind == Kind::participant) run(interface.watch_stream_in_channel, action.user, menu.scope);
            return;
        case Action::Kind::stop_watching: stop_watching(app, action.user); return;
        case Action::Kind::local_mute: {
            // Sent as a volume change like the slider's, with the factor the toggle gives back.
            // There is no drag to wait for, so it is saved at once.
            const float factor = hosts::toggle_local_mute(prefs, action.user);
            app.send({backend::Command::SetUserVolume{.user_id = Id(action.user), .factor = factor}});
            save(app);
            return;
        }
        case Action::Kind::open_profile: {
            const auto& store = app.store();
            // The signed-in user's own record is tried first, then the known users. With neither,
            // the pointer stays null and no popout opens.
            const discord::model::User* user = nullptr;
            if (store.me && store.me->id == Id(action.user)) user = &*store.me;
            else if (const auto found = store.users.find(Id(action.user)); found != store.users.end())
                user = &found->second;
            if (user) app::open_user_popout(app, *user, guild_of(app, menu.scope), {anchor.left, anchor.top});
            return;
        }
        case Action::Kind::mention: {
            // The mention goes to the channel on display, not to the menu's voice channel: with a
            // text channel open beside the call, that channel's draft gets it.
            const auto channel = app.place().channel;
            if (!channel) return;
            auto& messages = app.chat().message_actions;
            auto& text = messages.drafts[*channel];
            // The draft is moved out and assigned back with the mention added, so text already
            // typed is kept.
            text = hosts::append_mention(std::move(text), action.user);
            messages.composer_focus = true;
            return;
        }
        case Action::Kind::open_dm: app.open_dm(Id(action.user)); return;
        case Action::Kind::server_mute:
        case Action::Kind::server_deafen:
        case Action::Kind::disconnect: {
            // Disconnecting oneself is leaving the call: it goes through the leave hook and sends
            // no moderation request.
            if (action.kind == Action::Kind::disconnect && app.store().my_id() == Id(action.user)) {
                run(interface.leave_voice);
                return;
            }
            // A channel without a known guild passes none on, and if no request can be made from
            // that, nothing is sent.
            const auto guild = guild_of(app, menu.scope);
            auto request = hosts::moderation_request(action.kind, guild ? std::optional(guild->get()) : std::nullopt,
                                                     action.user, action.flag);
            if (request)
                app.start_request(hosts::kVoiceModKey, backend::HttpMethod::patch, std::move(request->path),
                                  std::move(request->body));
            return;
        }
        case Action::Kind::copy_id: ui::clipboard::set_text(std::to_string(action.user)); return;
        case Action::Kind::mute_channel:
            run_channel_action(app, Id(action.channel),
                               nav::MenuAction::of(action.flag ? nav::MenuAction::mute : nav::MenuAction::unmute,
                                                   action.seconds));
            return;
        case Action::Kind::notification_level:
            run_channel_action(app, Id(action.channel), nav::MenuAction::of(nav::MenuAction::set_notifications, action.level));
            return;
    }
}

// Runs the menu for one frame: it takes the moderation answer, drops a menu that may not stay,
// draws the rest, settles whether it closes, and only then carries out the actions.
void voice_menu_step(App& app, const FrameSteps& frame) {
    // Taken before the early return below, so a failure is reported even when the menu has closed
    // in the meantime. A success is taken without a toast.
    if (auto answer = app.take_result(hosts::kVoiceModKey); answer && !answer->has_value())
        app.push_toast(i18n::tr_args("Couldn't do that: {e}", {{"e", answer->error().text}}), true);
    auto& hosts = app.call().hosts;
    if (!hosts.voice_menu || !ImGui::GetCurrentContext()) return;
    // The frame works on a copy, which is written back further down; until then the stored menu
    // keeps its state from the last frame.
    auto menu = *hosts.voice_menu;
    const auto call = current_call_info(app);
    const auto pass = static_cast<std::uint64_t>(ImGui::GetFrameCount());
    const bool watched = std::ranges::any_of(hosts.watched_streams,
                                             [&](const hosts::WatchedStream& s) { return s.streamer == menu.target; });
    if (!hosts::voice_menu_stays(menu, {.stream_watched = watched,
                                        .call_active = call.has_value(),
                                        .control_bar_pass = hosts.control_bar_pass,
                                        .pass = pass})) {
        // Dropped before anything is drawn or any device list is refreshed for it.
        hosts.voice_menu.reset();
        return;
    }
    auto& interface = app.call().interface;
    // Comes before menu_view, which reads these lists for the labels and the choices.
    if (hosts::lists_devices(menu.kind)) app.call().devices.refresh_devices(app.now(), interface.list_audio_devices, interface.wake);
    // The level moves without any input, so a menu that shows it asks for the next frame itself,
    // about 20 times a second.
    if (hosts::shows_input_level(menu.kind) && call && call->connected)
        app.request_frame_after(std::chrono::milliseconds(50));

    hosts::VoiceMenuBody body;
    hosts::HoverRect menu_rect{};
    std::optional<hosts::HoverRect> list_rect;
    // Our rows need the widgets' context (a headless frame has none).
    const bool own_rows = hosts::has_device_menu_rows(menu.kind) && widgets_ready();
    // With neither rows of our own nor a voice_menu hook nothing is drawn: the body stays empty
    // and the menu's rectangle stays all zero.
    if (own_rows || interface.voice_menu) {
        const auto view = menu_view(app, frame, menu, call);
        const auto place = hosts::voice_menu_placement(menu.kind, menu.anchor);
        // A new menu's size isn't known until its content has been laid out once, so its first
        // frame is drawn off the screen and the next one puts it in place.
        const ImVec2 at = menu.measured ? ImVec2{place.x, place.y} : ImVec2{hosts::kOffScreen, hosts::kOffScreen};
        const auto look = menu_look(frame.theme);
        const bool on_top = menu.kind == Kind::stream;
        // Measuring the rows' labels needs the widgets' context too.
        const float rows_width =
            !own_rows && interface.voice_menu_width && widgets_ready() ? interface.voice_menu_width(view) : 0.0f;
        // The kind's own width is the least: a measured 0 gives that width, and a measured 520 is
        // cut to 400, or 416 with the padding. std::clamp needs the kind's width to be no more
        // than 400.
        const float width =
            std::clamp(rows_width, hosts::voice_menu_content_width(menu.kind), kWidestMenuContent) + 2 * kMenuPadding;
        menu_rect = hover_rect(menu_window("##voice-menu", {.pos = at, .pivot = {place.pivot_x, place.pivot_y}, .width = width, .height = std::nullopt},
                                           look, on_top, [&] {
                                               // The body only gathers its actions here; they run
                                               // after both windows have been drawn, so none
                                               // changes the state the drawing reads.
                                               body = own_rows ? hosts::device_menu_body(view) : interface.voice_menu(view);
                                           }));
        // Waits for a measured menu, because the list is placed from the menu's rectangle and that
        // lies off the screen in the first frame.
        if (body.open_list != 0 && body.list_rows && menu.measured) {
            // The last argument is the right edge of the main viewport. If the placement answers
            // with right_edge, the pivot of 1 below makes x the list's right side, and the list
            // extends to the left.
            const auto list = hosts::device_list_placement(menu_rect, body.open_list_y,
                                                           ImGui::GetMainViewport()->Pos.x + ImGui::GetMainViewport()->Size.x);
            list_rect = hover_rect(menu_window("##voice-menu-list",
                                               {.pos = {list.x, list.y},
                                                .pivot = {list.right_edge ? 1.0f : 0.0f, 0.0f},
                                                .width = hosts::device_list_width(body.widest_label),
                                                .height = std::nullopt},
                                               // Above the menu, in the tooltip layer.
                                               look, true, [&] { body.list_rows(body.actions); }));
        }
    }
    menu.measured = true;
    // Copied into the state before the closing check, so that check and the next frame both know
    // which sub-list is open.
    menu.open_list = body.open_list;
    menu.open_list_y = body.open_list_y;
    // Gets both rectangles, so a press on the sub-list beside the menu can be told from one
    // outside the two.
    bool close = hosts::voice_menu_closes(
        menu, {.pass = pass, .escape = ui::escape_pressed(), .press = press_point(), .menu = menu_rect, .list = list_rect});
    // Remembers a menu that closed in a frame with a right press, together with ImGui's time of
    // that click, which tells this press from a later one. Closes brought about by an action below
    // aren't recorded.
    if (close && ImGui::IsMouseClicked(ImGuiMouseButton_Right))
        hosts.voice_menu_closed_by_press =
            hosts::PressClosedMenu{menu, ImGui::GetIO().MouseClickedTime[ImGuiMouseButton_Right]};
    // Written back before the actions run, so a change an action makes to the stored menu isn't
    // overwritten by this older copy.
    hosts.voice_menu = menu;
    for (const auto& action : body.actions) {
        carry_out_voice_menu_action(app, menu, action, menu.anchor);
        // One closing action is enough, and the remaining actions of the frame are still carried
        // out.
        close = close || hosts::action_closes_menu(action.kind);
    }
    // Comes last, so the actions above still find the menu stored.
    if (close) hosts.voice_menu.reset();
}

}  // namespace kestrava::app
