#include "hosts/voice_menu_host.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

#include <boost/json/object.hpp>

namespace kestrava::hosts {

MenuPlacement voice_menu_placement(VoiceMenuKind kind, const HoverRect& anchor) {
    switch (kind) {
        case VoiceMenuKind::account_microphone:
        case VoiceMenuKind::account_output: return {0, 1, anchor.left, anchor.top - 4};
        case VoiceMenuKind::bar_microphone: return {0.5f, 1, (anchor.left + anchor.right) / 2, anchor.top - 8};
        case VoiceMenuKind::bar_settings: return {1, 1, anchor.right, anchor.top - 8};
        case VoiceMenuKind::participant:
        case VoiceMenuKind::stream: return {0, 0, anchor.left, anchor.top};
        case VoiceMenuKind::channel_notifications: return {1, 0, anchor.right, anchor.bottom + 8};
    }
    return {0, 0, anchor.left, anchor.top};
}

bool voice_menu_stays(const VoiceMenuState& menu, const MenuStayInput& input) {
    switch (menu.kind) {
        case VoiceMenuKind::stream: return input.stream_watched;
        case VoiceMenuKind::bar_microphone:
        case VoiceMenuKind::bar_settings:
            // The bar was drawn in this pass or the one before.
            return input.call_active && input.control_bar_pass + 1 >= input.pass;
        default: return true;
    }
}

bool lists_devices(VoiceMenuKind kind) {
    return kind == VoiceMenuKind::account_microphone || kind == VoiceMenuKind::account_output ||
           kind == VoiceMenuKind::bar_microphone;
}

bool shows_input_level(VoiceMenuKind kind) {
    return kind == VoiceMenuKind::account_microphone || kind == VoiceMenuKind::bar_microphone;
}

float shown_input_level(bool call_connected, bool muted, bool deafened, float live_db) {
    return !call_connected || muted || deafened ? -100.0f : live_db;
}

float device_list_width(float widest_label) { return std::clamp(widest_label + 62.0f, 188.0f, 420.0f); }

ListPlacement device_list_placement(const HoverRect& menu, float row_y, float window_right) {
    const float y = row_y - 9;
    const float left = menu.right - 5;
    if (left + 300 > window_right) return {menu.left + 5, y, true};
    return {left, y, false};
}

bool voice_menu_closes(const VoiceMenuState& state, const MenuCloseInput& input) {
    if (input.escape) return true;
    if (!input.press || input.pass <= state.opened_pass) return false;
    const auto [x, y] = *input.press;
    return !input.menu.contains(x, y) && !(input.list && input.list->contains(x, y)) && !state.anchor.contains(x, y);
}

namespace {

bool same_menu(const VoiceMenuState& menu, const VoiceMenuState& asked) {
    if (menu.kind != asked.kind) return false;
    switch (asked.kind) {
        case VoiceMenuKind::participant: return menu.target == asked.target && menu.scope == asked.scope;
        case VoiceMenuKind::stream:
        case VoiceMenuKind::channel_notifications: return menu.target == asked.target;
        default: return true;
    }
}

}  // namespace

void toggle_voice_menu_on_release(std::optional<VoiceMenuState>& open, const std::optional<PressClosedMenu>& closed,
                                  const VoiceMenuState& asked, double press_time) {
    if (!open && closed && closed->press_time == press_time && same_menu(closed->menu, asked)) return;
    toggle_voice_menu(open, asked);
}

void toggle_voice_menu(std::optional<VoiceMenuState>& open, const VoiceMenuState& asked) {
    if (open && same_menu(*open, asked)) {
        open.reset();
        return;
    }
    open = VoiceMenuState{.kind = asked.kind, .target = asked.target, .scope = asked.scope, .anchor = asked.anchor,
                          .opened_pass = asked.opened_pass};
}

bool action_closes_menu(VoiceMenuAction::Kind kind) {
    using K = VoiceMenuAction::Kind;
    switch (kind) {
        case K::choose_device:
        case K::choose_profile:
        case K::custom_profile:
        case K::voice_settings:
        case K::invite:
        case K::stream_fullscreen:
        case K::watch_stream:
        case K::stop_watching:
        case K::open_profile:
        case K::mention:
        case K::open_dm:
        case K::disconnect:
        case K::copy_id:
        case K::mute_channel:
        case K::notification_level: return true;
        default: return false;
    }
}

float set_user_volume(VoicePrefs& prefs, std::uint64_t user, float percent) {
    const float kept = std::clamp(percent, 0.0f, 200.0f);
    if (std::abs(kept - 100.0f) < 0.5f) prefs.user_volumes.erase(user);
    else prefs.user_volumes[user] = kept;
    return prefs.user_volume(user);
}

float set_stream_volume(VoicePrefs& prefs, CallHosts& hosts, std::uint64_t user, float percent) {
    const float factor = std::clamp(percent / 100.0f, 0.0f, 2.0f);
    for (auto& stream : hosts.watched_streams)
        if (stream.streamer == user) stream.volume = factor;
    const float kept = factor * 100.0f;
    if (std::abs(kept - 100.0f) < 0.5f) prefs.stream_volumes.erase(user);
    else prefs.stream_volumes[user] = kept;
    return factor;
}

std::uint16_t stream_audio_percent(float factor) {
    if (!std::isfinite(factor)) return 100;
    return static_cast<std::uint16_t>(std::clamp(std::round(factor * 100.0f), 0.0f, 65535.0f));
}

void toggle_stream_fullscreen(CallHosts& hosts, std::uint64_t user) {
    bool any = false;
    for (auto& stream : hosts.watched_streams) {
        stream.full_screen = stream.streamer == user ? !stream.full_screen : false;
        any = any || stream.full_screen;
    }
    if (any) hosts.fullscreen_stream = user;
    hosts.window_fullscreen = any;
}

float toggle_local_mute(VoicePrefs& prefs, std::uint64_t user) {
    if (!prefs.local_mutes.erase(user)) prefs.local_mutes.insert(user);
    return prefs.user_volume(user);
}

std::string append_mention(std::string text, std::uint64_t user) {
    if (!text.empty() && text.back() != ' ') text += ' ';
    text += "<@" + std::to_string(user) + "> ";
    return text;
}

std::optional<ModerationRequest> moderation_request(VoiceMenuAction::Kind kind, std::optional<std::uint64_t> guild,
                                                    std::uint64_t user, bool value) {
    if (!guild) return std::nullopt;
    boost::json::object body;
    using K = VoiceMenuAction::Kind;
    switch (kind) {
        case K::server_mute: body["mute"] = value; break;
        case K::server_deafen: body["deaf"] = value; break;
        case K::disconnect: body["channel_id"] = nullptr; break;
        default: return std::nullopt;
    }
    return ModerationRequest{"/guilds/" + std::to_string(*guild) + "/members/" + std::to_string(user),
                             boost::json::value(std::move(body))};
}

}  // namespace kestrava::hosts
