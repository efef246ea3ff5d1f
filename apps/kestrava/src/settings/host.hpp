#pragma once
// The user settings window's step and what it needs of the application: the
// window's state, the store and preferences, the keyed requests and commands,
// toasts, the synced settings, the own profile, and the few places it hands
// over to (the Connections section, the call's camera test, log out).
//
// The step takes the answers of the settings writes and of the synced
// settings read, the loads the pages need while the window is open, and
// draws the window over a dimmed backdrop, closed by Escape or a click
// outside.

#include <chrono>
#include <cstddef>
#include <expected>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <boost/json/value.hpp>

#include "backend/command.hpp"
#include "backend/event.hpp"
#include "discord/model/guild.hpp"
#include "discord/model/id.hpp"
#include "hosts/camera_test.hpp"
#include "profiles/profile_map.hpp"
#include "settings/settings_state.hpp"
#include "settings/voice_video.hpp"
#include "text_render/paint/textures.hpp"
#include "voice/audio/devices.hpp"
#include "style/theme.hpp"

namespace discord::model {
struct UserProfile;
}
namespace discord::settings_proto {
class RawSettings;
struct UserSettings;
}  // namespace discord::settings_proto

namespace solvane {
class Solvane;
namespace theme {
struct Translation;
}
}  // namespace solvane

namespace kestrava {
struct LocalPrefs;
struct Store;
}  // namespace kestrava

namespace kestrava::settings {

using Answer = backend::Outcome<boost::json::value>;
// Loaded public server profiles by server id; an entry may hold an error instead.
using ServerProfileCache =
    std::unordered_map<discord::model::Id, std::expected<discord::model::GuildProfile, std::string>>;

class Host {
public:
    virtual ~Host() = default;

    virtual SettingsWindow& window() = 0;
    virtual Store& store() = 0;
    virtual const Store& store() const = 0;
    virtual LocalPrefs& prefs() = 0;
    // Writes the preferences to disk now.
    virtual void save_prefs() = 0;
    virtual bool demo() const = 0;

    virtual const Answer* result(std::string_view key) const = 0;
    virtual std::optional<Answer> take_result(std::string_view key) = 0;
    virtual bool in_flight(std::string_view key) const = 0;
    virtual void start_request(std::string_view key, backend::HttpMethod method, std::string path,
                               std::optional<boost::json::value> body = std::nullopt) = 0;
    // A GET only while the key has no answer and is not in flight.
    virtual void request_once(std::string_view key, std::string path) = 0;
    virtual void replace_result(std::string key, boost::json::value value) = 0;
    // A command answered under the key; `refused` is its answer when it can't be sent.
    virtual void start_command(std::string_view key, backend::Command command, std::string refused) = 0;
    virtual void send(backend::Command command) = 0;
    virtual void push_toast(std::string text, bool is_error) = 0;
    // A redraw within `delay`.
    virtual void request_frame_after(std::chrono::milliseconds delay) = 0;

    // The synced settings as loaded; none before they are.
    virtual discord::settings_proto::RawSettings* raw_settings() = 0;
    // Synced settings read back from the service, taken in without the status.
    virtual void adopt_synced_settings(discord::settings_proto::UserSettings settings) = 0;

    // The token a password change hands back replaces the saved login.
    virtual void save_login(std::string token) = 0;
    virtual void log_out() = 0;

    virtual const discord::model::UserProfile* profile(const profiles::ProfileKey& key) const = 0;
    // Loads the profile unless it is loaded or loading.
    virtual void ask_profile(const profiles::ProfileKey& key) = 0;
    // Drops the cached profile, so the next ask loads it again.
    virtual void forget_profile(const profiles::ProfileKey& key) = 0;
    // The loaded public server profiles; none where the host keeps no such cache.
    virtual const ServerProfileCache* server_profiles() const { return nullptr; }
    // Shows the server's tag beside the user's name (none: no tag); only called where server_profiles() is given.
    virtual void set_server_tag(std::optional<discord::model::Id> server) { (void)server; }

    // The built-in base theme ("light", "ash", "dark" or "onyx"; empty counts as "dark"), kept in solvane.json.
    virtual std::string base_theme() const = 0;
    virtual void set_base_theme(std::string name) = 0;
    // The colours rebuilt from the base theme and the preferences' colour theme, before the next layout.
    virtual void apply_theme() = 0;
    // The synced settings as decoded; none before they load.
    virtual const discord::settings_proto::UserSettings* user_settings() const = 0;

    // Removes the block through the friend-list queue (once while a change for the user is pending).
    virtual void unblock(discord::model::Id user) = 0;

    // The Connected Apps page's Connections section, drawn into the current layout.
    virtual void connections_page(const style::Theme& theme) = 0;
    // A dialog over the window (the Connections section's, the shortcuts) takes Escape and clicks.
    virtual bool dialog_over_window() = 0;
    // The call's camera pop-up shows the camera test.
    virtual bool camera_preview_open() const = 0;
    // Stops the one camera test.
    virtual void stop_camera_preview() = 0;

    // The plugin host the plugins page drives; none where the window runs without one.
    virtual solvane::Solvane* plugins() { return nullptr; }
    // After the page changed a plugin's state or settings: the views that read them follow.
    virtual void plugins_changed() {}

    // The Voice & Video page.
    virtual VoicePrefs& voice_prefs() = 0;
    // Hands the voice preferences to the engine; saving also writes voice.json.
    virtual void apply_voice_prefs() = 0;
    virtual void save_voice_prefs() = 0;
    virtual void play_cue(audio::CueKind kind, float volume) = 0;
    virtual std::optional<voice::settings::MicTest> start_mic_test(std::shared_ptr<voice::settings::ErrorSlot> errors) = 0;
    // The user's camera is on in a call.
    virtual bool call_camera_on() const = 0;
    // The one camera test (the call's camera preview shows it too) and its cameras.
    virtual camera::CameraTest& camera_test() = 0;
    virtual camera::CameraSource camera_source() = 0;
    using Picture = camera::Picture;
    // The call's own camera while it is on, else the camera test's newest picture.
    virtual std::optional<Picture> camera_picture(camera::CameraTest& test, bool call_camera) = 0;
    // The audio devices, listed again at most every 5 s while asked for; none before the first listing.
    virtual const std::optional<voice::settings::DeviceList>& audio_devices() = 0;
    // Opens the folder of this run's log file in the file manager.
    virtual void open_log_folder() = 0;

    // The Themes page: the line under the source field, the last translation,
    // forgetting the loaded theme (Reset), and a theme read from a file.
    virtual std::string& theme_status() = 0;
    virtual const solvane::theme::Translation* theme_translation() const = 0;
    virtual void clear_loaded_theme() = 0;
    // Reads the file as the theme, sets the status line and applies it.
    virtual void load_css_theme(const std::string& path) = 0;
    // Downloads the theme at an https address; only the last one asked for is applied.
    virtual void download_theme(const std::string& address) = 0;
    // An outside address, through the link guard.
    virtual void open_link(const std::string& url) = 0;
    // Activity Privacy: the local programs reporting Rich Presence now, and
    // the activity sent when it differs from the last one sent.
    virtual std::map<std::string, boost::json::value> rich_presence_activities() const = 0;
    virtual void publish_activity() = 0;
    // Experimental: the request log window's flag, and what starts afresh
    // when the Spotify player's or the cameras' switch changes.
    virtual bool& request_log_open() = 0;
    virtual void reset_spotify_player() = 0;
    virtual void reset_cameras() = 0;
    // Notifications: desktop notifications were just turned on; a notification confirms it.
    virtual void confirm_desktop_notifications() {}
};

// Opens the window on a page; a section index also scrolls to that section.
void open_settings(SettingsWindow& window, UserSettingsPage page, std::optional<std::size_t> section = std::nullopt);
// Closes it and drops its unsaved edits (passwords overwritten).
void close_settings(SettingsWindow& window);

// "us:patch", "us:proto" and "us:proto-get", every frame.
void take_settings_answers(Host& host);
// Copies the open flag; a window just opened reads the synced settings again
// (true then).
bool keep_open_flag(Host& host);
// "us:settings", "us:me" and "us:connections" while open, each once.
void ensure_page_data(Host& host);

// Stops the camera test once nobody looks at it: the window is closed or on
// another page than Voice & Video, and the call's camera pop-up is closed.
void stop_unwatched_camera_test(Host& host);

void settings_window_step(Host& host, const style::Theme& theme);

}  // namespace kestrava::settings
