// The user settings window's step, and App's side of what it needs.

#include "app/settings_host.hpp"

#include "app/app.hpp"
#include "app/connections_section.hpp"
#include "app/frame_steps.hpp"
#include "app/plugin_hooks.hpp"
#include "app/request_forwarding.hpp"
#include "discord/settings_proto/user_settings.hpp"
#include "media/media_upkeep.hpp"
#include "overlays/camera_textures.hpp"
#include "text_render/paint/textures.hpp"
#include "ui/context.hpp"
#include "voice/screen/call_sources.hpp"
#include "voice/screen/camera_share.hpp"
#include "voice/session/camera_feeds.hpp"

namespace kestrava {

namespace {

// The camera test's capture: the V4L2 camera's preview, shown as texture "camera-0".
class TestCapture final : public settings::CameraCapture {
public:
    explicit TestCapture(std::unique_ptr<voice::screen::CameraShare> share)
        : share_(std::move(share)), feeds_(std::make_shared<voice::CameraFeeds>()) {
        feeds_->put(0, share_->preview());
    }
    ~TestCapture() override {
        if (textures_.size() > 0 && ui::has_context()) textures_.clear(ui::context().textures());
    }
    std::optional<ondrel::TextureId> texture() { return textures_.texture(ui::context().textures(), feeds_, 0); }

private:
    std::unique_ptr<voice::screen::CameraShare> share_;
    std::shared_ptr<voice::CameraFeeds> feeds_;
    overlays::CameraTextures textures_;
};

settings::CameraList list_cameras() {
    settings::CameraList list;
    for (auto& [id, name] : voice::cameras()) list.push_back({std::move(id), std::move(name)});
    return list;
}

// The stored camera, else the first one listed.
settings::CameraOpened open_camera(const std::string& device, const std::function<void()>& wake) {
    std::string id = device;
    if (id.empty()) {
        const auto list = list_cameras();
        if (list.empty()) return std::unexpected(std::string(settings::kNoCameraConnected));
        id = list.front().id;
    }
    auto share = voice::screen::start_camera(id, wake);
    if (!share) return std::unexpected(std::move(share.error()));
    return std::make_shared<TestCapture>(std::move(*share));
}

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
    settings::CameraSource camera_source() override {
        std::function<void()> wake = app_.call().interface.wake;
        return {.list = list_cameras,
                .open = [wake](const std::string& device) { return open_camera(device, wake); },
                .wake = wake};
    }
    std::optional<Picture> camera_picture(const settings::CameraTest& test, bool call_camera) override {
        if (!ui::has_context()) return std::nullopt;
        std::optional<ondrel::TextureId> texture;
        if (call_camera) {
            const auto& me = app_.store().me;
            if (const auto& own = app_.call().interface.camera_texture; own && me) texture = own(me->id.value, true);
        } else if (auto* capture = dynamic_cast<TestCapture*>(test.capture().get())) {
            texture = capture->texture();
        }
        if (!texture) return std::nullopt;
        return Picture{*texture, ui::context().textures().size(*texture)};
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
