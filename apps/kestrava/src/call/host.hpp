#pragma once
// What the call needs of the session around it: the store, commands and
// keyed requests, preferences, toasts and repaints, and the few places the
// call hands over to (menus, pop-outs, the invite dialog, the share picker).
// The call keeps its own state; app/ implements this for the App.

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include <boost/json/value.hpp>
#include <imgui/imgui.h>

#include "backend/command.hpp"
#include "backend/event.hpp"
#include "call/call_state.hpp"
#include "discord/model/id.hpp"
#include "discord/model/profile.hpp"
#include "discord/model/user.hpp"
#include "hosts/call.hpp"
#include "media/audio.hpp"
#include "persistence/local_prefs.hpp"
#include "persistence/voice_prefs.hpp"
#include "profiles/profile_map.hpp"
#include "shell/frame_upkeep.hpp"
#include "store/store.hpp"

namespace kestrava::call {

using RequestAnswer = backend::Outcome<boost::json::value>;

// The call as the frame's layout shows it.
struct ShownCall {
    Id channel;
    bool connected = false;
    std::optional<Instant> started;
    std::string stage;  // the voice engine's last state word
};

class Host {
public:
    virtual ~Host() = default;

    virtual Store& store() = 0;
    virtual const Store& store() const = 0;
    // The call's video, the call hosts' records and the call interface.
    virtual hosts::Call& call() = 0;
    // The call's own state, kept for it by the session.
    virtual VoiceCall& voice_call() = 0;
    virtual const VoiceCall& voice_call() const = 0;
    virtual bool demo() const = 0;
    virtual Instant now() const = 0;

    virtual void send(backend::Command command) = 0;
    virtual void start_request(std::string_view key, backend::HttpMethod method, std::string path,
                               std::optional<boost::json::value> body) = 0;
    void start_request(std::string_view key, backend::HttpMethod method, std::string path) {
        start_request(key, method, std::move(path), std::nullopt);
    }
    virtual std::optional<RequestAnswer> take_result(std::string_view key) = 0;
    virtual bool in_flight(std::string_view key) const = 0;

    virtual LocalPrefs& prefs() = 0;
    virtual void mark_prefs_changed() = 0;
    virtual VoicePrefs& voice_prefs() = 0;

    virtual void push_toast(std::string text, bool is_error) = 0;
    void push_toast_str(std::string_view text, bool is_error) { push_toast(std::string(text), is_error); }
    virtual void request_frame_after(std::chrono::milliseconds delay) = 0;

    // Navigation.
    virtual const shell::Place& place() const = 0;
    virtual void select_guild(std::optional<Id> guild) = 0;
    virtual void select_channel(Id channel) = 0;
    virtual void select_channel(std::optional<Id> guild, Id channel) = 0;

    // Interface sounds: whether the cue may play now, and the player.
    virtual bool cue_allowed(std::string_view cue_name) const = 0;
    virtual audio::Audio& audio() = 0;

    // Profiles: the best one loaded, and a wish to fetch one after the frame's layout.
    virtual const discord::model::UserProfile* cached_profile(Id user, std::optional<Id> guild) const = 0;
    virtual void queue_profile(const profiles::ProfileKey& key) const = 0;

    // The layout's view of the call, and whether a plugin shows its timer line.
    virtual void show_call(std::optional<ShownCall> call) = 0;
    virtual bool call_timer_plugin() const = 0;
    // The timer reads in words (1h 2m 3s) rather than as a stopwatch.
    virtual bool call_timer_words() const { return false; }

    // Where the call hands over.
    virtual void open_member_menu(Id guild, const discord::model::User& user, ImVec2 at) = 0;
    virtual void open_user_popout(const discord::model::User& user, std::optional<Id> guild, ImVec2 at) = 0;
    virtual void open_invite_dialog(Id channel) = 0;
    virtual void close_share_picker() = 0;
    virtual void clear_own_camera_texture() = 0;
};

}  // namespace kestrava::call
