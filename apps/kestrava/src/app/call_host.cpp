// The call's host over the App, and what the call plugs into the frame's
// panel slots and the call hosts' interface: joining, the rejoin bar, the
// voice panel above the account panel, leaving, deafening, watching and the
// voice preferences.
#include "app/call_host.hpp"

#include <imgui/imgui.h>

#include "app/app.hpp"
#include "app/call_hosts.hpp"
#include "app/expression_host.hpp"
#include "app/member_menu_step.hpp"
#include "app/navigation_panels.hpp"
#include "app/profile_steps.hpp"
#include "app/push_to_talk.hpp"
#include "app/ui_sound.hpp"
#include "call/call_upkeep.hpp"
#include "call/connected_panel.hpp"
#include "call/fullscreen_view.hpp"
#include "call/host.hpp"
#include "call/share_picker_view.hpp"
#include "call/stream_card.hpp"
#include "call/stream_previews.hpp"
#include "call/stream_viewer.hpp"
#include "call/streams.hpp"
#include "call/voice_call.hpp"
#include "camera/preview_window.hpp"
#include "camera/system_cameras.hpp"
#include "hosts/people_menus.hpp"
#include "media/media_upkeep.hpp"
#include "ui/colors.hpp"
#include "ui/context.hpp"
#include "voice/screen/encoding_switch.hpp"
#include "voice/session/camera_feeds.hpp"

namespace kestrava::app {
namespace {

// Passes what the call asks for on to the App, and fills in the callbacks through which the frame
// and the call hosts reach the call. The class holds nothing but a reference to the App, so reads
// see the App's current state and the App must outlive it. The two conversion operators at the end
// hand out the stored host, so an App can be passed where a call::Host is expected. plug_call
// wires the other direction: panel slots are given the App with each call, while most interface
// callbacks capture it by reference.
class AppCallHost final : public call::Host {
public:
    explicit AppCallHost(App& app) : app_(app) {}

    Store& store() override { return app_.store(); }
    const Store& store() const override { return app_.store(); }
    hosts::Call& call() override { return app_.call(); }
    call::VoiceCall& voice_call() override { return app_.voice_call(); }
    const call::VoiceCall& voice_call() const override { return app_.voice_call(); }
    bool demo() const override { return app_.demo(); }
    call::Instant now() const override { return app_.now(); }

    void send(backend::Command command) override { app_.send(std::move(command)); }
    void start_request(std::string_view key, backend::HttpMethod method, std::string path,
                       std::optional<boost::json::value> body) override {
        app_.start_request(key, method, std::move(path), std::move(body));
    }
    std::optional<call::RequestAnswer> take_result(std::string_view key) override { return app_.take_result(key); }
    bool in_flight(std::string_view key) const override { return app_.in_flight(key); }

    LocalPrefs& prefs() override { return app_.prefs(); }
    void mark_prefs_changed() override { app_.mark_prefs_changed(); }
    VoicePrefs& voice_prefs() override { return app_.voice_prefs(); }

    void push_toast(std::string text, bool is_error) override { app_.push_toast(std::move(text), is_error); }
    void request_frame_after(std::chrono::milliseconds delay) override { app_.request_frame_after(delay); }

    const shell::Place& place() const override { return app_.place(); }
    void select_guild(std::optional<Id> guild) override { app_.select_guild(guild); }
    void select_channel(Id channel) override { app_.select_channel(channel); }
    void select_channel(std::optional<Id> guild, Id channel) override { app_.select_channel(guild, channel); }

    // Both preference objects are read at the moment of asking, so a changed sound setting counts
    // from the next cue without telling the call.
    bool cue_allowed(std::string_view cue_name) const override {
        return ui_sound_allowed(app_.voice_prefs(), app_.prefs(), cue_name);
    }
    audio::Audio& audio() override { return app_.media().audio(); }

    const discord::model::UserProfile* cached_profile(Id user, std::optional<Id> guild) const override {
        return app_.cached_profile(user, guild);
    }
    // Can be const although it queues work, because const covers only the reference held here and
    // not the App behind it.
    void queue_profile(const profiles::ProfileKey& key) const override { app_.queue_profile(key); }

    // Writes the call into the shell layout, from which current_call_info later reads it. An empty
    // call clears that entry, after which the share picker and the camera preview find no call to
    // act on.
    void show_call(std::optional<call::ShownCall> call) override {
        auto& frame = app_.shell_layout().call;
        if (!call) frame.reset();
        else
            frame = CallFrame{
                .channel = call->channel, .connected = call->connected, .started = call->started, .stage = call->stage};
    }
    bool call_timer_plugin() const override { return app_.shell_layout().call_timer_plugin; }
    bool call_timer_words() const override { return app_.shell_layout().call_timer_words; }

    // The app:: qualifier is needed here and in the forwards below that share a name with a free
    // function: unqualified, the name would find this member, which takes different arguments.
    void open_member_menu(Id guild, const discord::model::User& user, ImVec2 at) override {
        app::open_member_menu(app_, guild, user, at);
    }
    void open_user_popout(const discord::model::User& user, std::optional<Id> guild, ImVec2 at) override {
        app::open_user_popout(app_, user, guild, at);
    }
    void open_invite_dialog(Id channel) override { app::open_invite_dialog(app_, channel); }
    void close_share_picker() override { app::close_share_picker(app_); }
    void clear_own_camera_texture() override { app::clear_own_camera_texture(app_); }

private:
    App& app_;
};

// Measured up from the bottom edge of the user area to place the line between the voice panel and
// the account panel, so it has to agree with the height at which the account panel is drawn.
constexpr float kAccountPanelHeight = 58.0f;

// The camera test as the call's preview shows it: started on the chosen
// camera (else the first) unless it failed since the last stop.
hosts::CameraTestPicture camera_test_preview(App& app) {
    auto& test = app.call().camera_test;
    test.take_start();
    // This runs on each frame that draws the preview dialog, so the error check is what keeps a
    // failing camera from being started again frame after frame.
    if (!test.error())
        test.start(camera::system_source(app.call().interface.wake), app.voice_prefs().camera_device, false);
    hosts::CameraTestPicture shown{.error = test.error()};
    // There may be no capture yet, or a capture without a picture. Both leave the texture unset,
    // and camera_preview_step then asks for another frame as long as there is no error either.
    if (const auto picture = test.capture() ? test.capture()->picture() : std::nullopt) {
        shown.texture = picture->texture;
        shown.width = static_cast<std::uint32_t>(picture->size[0]);
        shown.height = static_cast<std::uint32_t>(picture->size[1]);
    }
    return shown;
}

}  // namespace

// Needs no App, since its three receivers are reached through free functions. That lets it serve
// both as the plain apply callback and as the step handed to VoicePrefs::save.
void apply_call_voice_prefs(const VoicePrefs& prefs) {
    voice::settings::set_audio_settings(call::audio_settings_for(prefs));
    voice::screen::set_hardware_encoding(prefs.video_hardware_acceleration);
    apply_push_to_talk(prefs);
}

std::unique_ptr<call::Host> make_call_host(App& app) { return std::make_unique<AppCallHost>(app); }

void plug_call(App& app) {
    auto& slots = app.panel_slots();
    slots.join_voice = [](App& on, Id channel) { call::join_voice(on, channel); };
    slots.rejoin_notice = [](App&, const PanelFrame& frame) {
        // Without a GUI context nothing can be drawn or clicked, so the notice answers that no
        // choice was made.
        if (!ui::has_context()) return RejoinChoice::none;
        const auto clicks = call::rejoin_offer(frame.theme, frame.rect);
        // Reconnect is tested first and wins if both clicks are reported in one frame.
        if (clicks.reconnect) return RejoinChoice::rejoin;
        if (clicks.dismiss) return RejoinChoice::dismiss;
        return RejoinChoice::none;
    };
    // The earlier slot is moved into the capture before the new lambda replaces it, so the account
    // panel still draws, and draws first. Plugging a second time would wrap this lambda in another
    // one and draw the voice panel twice.
    slots.user_area = [account = std::move(slots.user_area)](App& on, const PanelFrame& frame) {
        if (account) account(on, frame);
        if (!ui::has_context()) return;
        // A false result ends the step here, so the dividing line appears only together with the
        // voice panel.
        if (!call::connected_panel(on, frame.theme, frame.rect)) return;
        // The half pixel centres the one-pixel line on a pixel row, which keeps it sharp: with the
        // area's bottom at 700, y is 700 - 58 + 0.5 = 642.5 and the line covers 642 to 643.
        const float y = frame.rect.y1 - kAccountPanelHeight + 0.5f;
        ImGui::GetWindowDrawList()->AddLine({frame.rect.x0, y}, {frame.rect.x1, y}, ui::imgui(frame.theme.border), 1.0f);
    };
    auto& interface = app.call().interface;
    interface.leave_voice = [&app] { call::leave_voice(app); };
    interface.toggle_deafen = [&app] { call::toggle_self_deafen(app); };
    interface.watch_stream_in_channel = [&app](std::uint64_t user, std::uint64_t channel) {
        call::watch_stream_in_channel(app, user, channel);
    };
    interface.stream_preview = [&app](const std::string& key) { return call::fetch_stream_preview(app, key); };
    interface.upload_stream_frames = [&app] { call_ui::update_stream_textures(app); };
    interface.stream_fullscreen = call_ui::fullscreen_stream;
    interface.share_picker = call_ui::share_picker;
    interface.stream_card = call_ui::stream_card_area;
    interface.activity_label = [&app](std::uint64_t user) {
        return call::activity_label(app, user, [&app](Id application) { return application_icon(app, application); });
    };
    interface.camera_fullscreen = [&app](const hosts::FullscreenView& view) {
        // The view arrives const and, from fullscreen_camera, without a size, so a copy is made to
        // take the size of the newest picture.
        hosts::FullscreenView sized = view;
        const auto& video = app.call().video;
        // False while the own id is still unknown, in which case the participants' feeds are
        // searched.
        const bool own = app.store().my_id() == Id{view.user};
        // Own pictures and those of others sit in separate feeds. With no feed or no picture yet,
        // the size stays as the caller gave it.
        if (const auto& feeds = own ? video.own_camera : video.feeds)
            if (const auto latest = feeds->latest(view.user)) sized.width = latest->width, sized.height = latest->height;
        return call_ui::fullscreen_camera(sized);
    };
    interface.camera_preview = camera::preview_contents;
    interface.invite_to_channel = [&app](std::uint64_t channel) { open_invite_dialog(app, Id{channel}); };
    interface.open_soundboard = [&app](float left, float top, float right, float bottom) {
        open_soundboard(app, left, top, right, bottom);
    };
    interface.voice_menu = hosts::people_menu_body;
    interface.voice_menu_width = hosts::people_menu_width;
    interface.camera_test_preview = [&app] { return camera_test_preview(app); };
    interface.stop_camera_preview = [&app] { app.call().camera_test.stop(); };
    interface.apply_voice_prefs = apply_call_voice_prefs;
    // The apply function goes along with the save, so preferences saved here also reach the audio
    // engine, the encoder and the push-to-talk key.
    interface.save_voice_prefs = [](const VoicePrefs& prefs) { VoicePrefs::save(prefs, apply_call_voice_prefs); };
    // The saved devices, processing and key hold from the start.
    apply_call_voice_prefs(app.voice_prefs());
}

}  // namespace kestrava::app

namespace kestrava {

// Dereferences without a check, so the host must be stored in voice_call_ before the App is first
// used as a call::Host.
App::operator call::Host&() { return *voice_call_.host; }
App::operator const call::Host&() const { return *voice_call_.host; }

}  // namespace kestrava
