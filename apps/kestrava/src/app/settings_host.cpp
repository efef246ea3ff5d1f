// The user settings window's step, and App's side of what it needs.

#include "app/settings_host.hpp"

#include "app/activity_publishing.hpp"
#include "app/app.hpp"
#include "app/connections_section.hpp"
#include "app/forward_and_friends.hpp"
#include "app/frame_steps.hpp"
#include "app/plugin_hooks.hpp"
#include "app/request_forwarding.hpp"
#include "app/server_settings_host.hpp"
#include "backend/command.hpp"
#include "camera/system_cameras.hpp"
#include "diagnostics/logging.hpp"
#include "i18n/file_errors.hpp"
#include "discord/settings_proto/user_settings.hpp"
#include "media/media_upkeep.hpp"
#include "notifications/notification_center.hpp"
#include "shell/child_process.hpp"
#include "util/file_io.hpp"
#include "text_render/paint/textures.hpp"
#include "ui/context.hpp"

namespace kestrava {

namespace {

class AppUserSettingsHost final : public app::RequestForwarding<settings::Host> {
public:
    explicit AppUserSettingsHost(App& app) : RequestForwarding(app) {}

    settings::SettingsWindow& window() override { return app_.settings_window(); }
    Store& store() override { return app_.store(); }
    const Store& store() const override { return app_.store(); }
    LocalPrefs& prefs() override { return app_.prefs(); }
    void save_prefs() override { app_.save_prefs_now(); }
    bool demo() const override { return app_.demo(); }

    void start_command(std::string_view key, backend::Command command, std::string refused) override {
        app_.start_command(key, std::move(command), std::move(refused));
    }
    void send(backend::Command command) override { app_.send(std::move(command)); }
    void request_frame_after(std::chrono::milliseconds delay) override { app_.request_frame_after(delay); }

    discord::settings_proto::RawSettings* raw_settings() override { return app_.raw_settings(); }
    void adopt_synced_settings(discord::settings_proto::UserSettings settings) override {
        app_.apply_user_settings(std::move(settings), false);
    }

    void save_login(std::string token) override { app_.save_login(std::move(token)); }
    void log_out() override { app_.login_hooks().log_out(); }

    const discord::model::UserProfile* profile(const profiles::ProfileKey& key) const override {
        return app_.profile_data().map.exact(key.first, key.second);
    }
    void ask_profile(const profiles::ProfileKey& key) override { app_.ask_profile(key); }
    void forget_profile(const profiles::ProfileKey& key) override { app_.profile_data().map.forget(key); }
    const settings::ServerProfileCache* server_profiles() const override { return &app_.overlays().guild_profiles; }
    void set_server_tag(std::optional<discord::model::Id> server) override { app::set_server_tag(app_, server); }

    std::string base_theme() const override { return app_.plugins().theme.base; }
    void set_base_theme(std::string name) override {
        app_.plugins().theme.base = std::move(name);
        app_.plugins().save();
    }
    void apply_theme() override { app_.apply_theme(); }
    const discord::settings_proto::UserSettings* user_settings() const override {
        return app_.user_settings() ? &*app_.user_settings() : nullptr;
    }

    void unblock(discord::model::Id user) override { app::queue_friend_change(app_, user, false, "Friends"); }

    void connections_page(const style::Theme& theme) override { app::connections_section(app_, theme); }
    bool dialog_over_window() override { return app::connections_dialog_open(app_) || app_.shortcuts_open(); }
    bool camera_preview_open() const override { return app_.call().hosts.camera_preview_open; }
    solvane::Solvane* plugins() override { return &app_.plugins(); }
    void plugins_changed() override { app::sync_plugin_views(app_); }

    VoicePrefs& voice_prefs() override { return app_.voice_prefs(); }
    void apply_voice_prefs() override {
        if (const auto& apply = app_.call().interface.apply_voice_prefs) apply(app_.voice_prefs());
    }
    void save_voice_prefs() override {
        if (const auto& save = app_.call().interface.save_voice_prefs) save(app_.voice_prefs());
    }
    void play_cue(audio::CueKind kind, float volume) override { app_.media().audio().play_cue(kind, volume); }
    std::optional<voice::settings::MicTest> start_mic_test(std::shared_ptr<voice::settings::ErrorSlot> errors) override {
        return voice::settings::MicTest::start(std::move(errors));
    }
    bool call_camera_on() const override { return app_.call().video.own_camera != nullptr; }
    void stop_camera_preview() override {
        if (const auto& stop = app_.call().interface.stop_camera_preview) stop();
    }
    camera::CameraTest& camera_test() override { return app_.call().camera_test; }
    camera::CameraSource camera_source() override { return camera::system_source(app_.call().interface.wake); }
    std::optional<Picture> camera_picture(camera::CameraTest& test, bool call_camera) override {
        if (!ui::has_context()) return std::nullopt;
        if (!call_camera) return test.capture() ? test.capture()->picture() : std::nullopt;
        const auto& me = app_.store().me;
        const auto& own = app_.call().interface.camera_texture;
        const auto texture = own && me ? own(me->id.value, true) : std::nullopt;
        if (!texture) return std::nullopt;
        return Picture{*texture, ui::context().textures().size(*texture)};
    }
    const std::optional<voice::settings::DeviceList>& audio_devices() override {
        const auto& interface = app_.call().interface;
        if (interface.list_audio_devices)
            app_.call().devices.refresh_devices(app_.now(), interface.list_audio_devices, interface.wake);
        return app_.call().devices.lists();
    }
    void open_log_folder() override {
        const auto log = diagnostics::current_log_path();
        if (!log) return;
        // The file manager is not waited for, and a failure to start it is ignored.
        (void)shell::start_detached({"xdg-open", log->parent_path().string()});
    }

    std::string& theme_status() override { return app_.css_theme().status; }
    const solvane::theme::Translation* theme_translation() const override {
        const auto& translation = app_.css_theme().translation;
        return translation ? &*translation : nullptr;
    }
    void clear_loaded_theme() override {
        app_.css_theme().loaded_text.clear();
        app_.css_theme().awaited_download.clear();
    }
    void load_css_theme(const std::string& path) override {
        app_.css_theme().awaited_download.clear();
        auto text = util::read_file(path);
        if (!text) {
            theme_status() = i18n::tr_args("Couldn't read {path}: {e}", {{"path", path}, {"e", i18n::file_error_text(text.error())}});
        } else {
            app_.css_theme().loaded_text = std::move(*text);
            theme_status() = i18n::tr_args("Loaded {path}", {{"path", path}});
        }
        app_.apply_theme();
    }
    void download_theme(const std::string& address) override {
        app_.css_theme().awaited_download = address;
        app_.send_command({backend::Command::FetchTheme{address}});
    }
    void open_link(const std::string& url) override { app_.open_link(url); }
    std::map<std::string, boost::json::value> rich_presence_activities() const override {
        return app_.integrations().rich_presence.activities_by_application();
    }
    void publish_activity() override { app::publish_activity(app_); }
    bool& request_log_open() override { return app_.integrations().request_log.open; }
    void reset_spotify_player() override { app_.spotify().player = {}; }
    void confirm_desktop_notifications() override {
        app_.notifications().confirm(std::string(i18n::tr("Notifications are on.")));
    }
    void reset_cameras() override {
        stop_camera_preview();
        app_.call().camera_test = camera::CameraTest{};
    }
};

}  // namespace

namespace app {

std::unique_ptr<settings::Host> settings_host(App& app) { return std::make_unique<AppUserSettingsHost>(app); }

void settings_window_step(App& app, const FrameSteps& frame) {
    AppUserSettingsHost host(app);
    settings::settings_window_step(host, frame.theme);
}

}  // namespace app

}  // namespace kestrava
