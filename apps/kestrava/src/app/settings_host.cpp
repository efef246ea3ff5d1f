// The user settings window's step, and App's side of what it needs.

#include "app/settings_host.hpp"

#include "app/app.hpp"
#include "app/connections_section.hpp"
#include "app/frame_steps.hpp"
#include "app/plugin_hooks.hpp"
#include "app/request_forwarding.hpp"
#include "discord/settings_proto/user_settings.hpp"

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

    std::string base_theme() const override { return app_.plugins().theme.base; }
    void set_base_theme(std::string name) override {
        app_.plugins().theme.base = std::move(name);
        app_.plugins().save();
    }
    void apply_theme() override { app_.apply_theme(); }
    const discord::settings_proto::UserSettings* user_settings() const override {
        return app_.user_settings() ? &*app_.user_settings() : nullptr;
    }

    void connections_page(const style::Theme& theme) override { app::connections_section(app_, theme); }
    bool dialog_over_window() override { return app::connections_dialog_open(app_) || app_.shortcuts_open(); }
    bool camera_preview_open() const override { return app_.call().hosts.camera_preview_open; }
    solvane::Solvane* plugins() override { return &app_.plugins(); }
    void plugins_changed() override { app::sync_plugin_views(app_); }
    void stop_camera_preview() override {
        if (const auto& stop = app_.call().interface.stop_camera_preview) stop();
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
