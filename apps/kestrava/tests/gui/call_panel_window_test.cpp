// The voice-connected panel in the sidebar's dock over the demo world, with a
// connected call put in place (the demo refuses joins): the panel with its
// timer line, the statistics pop-up over a full ping history opened and
// closed from the state line, Disconnect; and the bar that offers the last
// call again; the microphone's menu metering the call's input; a saved
// push-to-talk key. Pictures land in the working directory (the build folder).

#include <gtest/gtest.h>

#include <SDL.h>
#include <imgui/imgui.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/app.hpp"
#include "call/call_state.hpp"
#include "call/voice_call.hpp"
#include "camera/system_cameras.hpp"
#include "drawn_texts.hpp"
#include "i18n/dates.hpp"
#include "persistence/voice_prefs.hpp"
#include "voice/audio/settings.hpp"
#include "voice/screen/call_sources.hpp"
#include "voice/screen/tests/fake_camera.hpp"
#include "window/window.hpp"
#include "window_test_support.hpp"

namespace {

using kestrava::App;
using kestrava::VoicePrefs;
using kestrava::window::Window;
using window_test::area_rect;
using window_test::kGeneral;

// The demo server's voice channel.
constexpr discord::model::Id kDemoVoice{16};

void put_connected_call(App& app) {
    const auto now = app.now();
    const auto& channel = app.store().channels.at(kDemoVoice);
    auto call = kestrava::call::new_call(channel.guild_id, kDemoVoice, now, app.store().session_id);
    call.connected = true;
    call.first_connected_at = now - std::chrono::seconds(125);
    call.connected_at = call.first_connected_at;
    call.server = kestrava::call::VoiceServer{"token", "wss://c-demo-1.discord.media:443"};
    for (int i = 0; i < 60; ++i)
        call.add_ping(now - std::chrono::seconds(5 * (59 - i)), static_cast<std::uint32_t>(40 + (i * 37) % 90));
    app.voice_call().current = std::move(call);
    app.voice_call().media_encrypted = std::make_shared<std::atomic<bool>>(true);
    app.shell_layout().call_timer_plugin = true;
    kestrava::call::publish_call(app);
}

void click_at(Window& window, float x, float y) {
    SDL_WarpMouseInWindow(window.sdl(), static_cast<int>(x), static_cast<int>(y));
    window_test::person().click({static_cast<int>(x), static_cast<int>(y)});
}

TEST(WindowCallPanel, TheDockShowsTheCallItsStatisticsAndDisconnectEndsIt) {
    std::optional<ImVec4> dock, stats;
    bool opened = false, closed_by_escape = false, left = false, hovered_at_picture = true;
    window_test::run_in_channel("kestrava-call-panel", kGeneral, [&](Window& window, App& app, int frame) {
        if (frame == 1) {
            put_connected_call(app);
            kestrava::i18n::set_24_hour(false);  // the chart's times on the 12-hour clock
        }
        if (frame == 4) SDL_WarpMouseInWindow(window.sdl(), 900, 300);  // the pointer away from the panel
        if (frame == 6) {
            dock = area_rect("##user_area");
            if (!dock) return false;
            window_test::write_png(window, "kestrava-call-dock.png");
            hovered_at_picture = ImGui::IsMouseHoveringRect({dock->x, dock->y}, {dock->z, dock->y + 40}, false);
        }
        if (frame == 8) click_at(window, dock->x + 6 + 40, dock->y + 6 + 12);  // the state line
        if (frame == 40) {  // the pop-up's fade-in is over
            opened = app.voice_call().current && app.voice_call().current->stats_open;
            stats = area_rect("##call_stats");
            window_test::write_png(window, "kestrava-call-stats.png");
            window_test::person().key(SDLK_ESCAPE);
        }
        if (frame == 44) {
            closed_by_escape = app.voice_call().current && !app.voice_call().current->stats_open;
            click_at(window, dock->z - 6 - 18, dock->y + 6 + 22);  // Disconnect
        }
        if (frame == 48) left = !app.voice_call().current && !app.shell_layout().call;
        return frame < 48;
    });
    ASSERT_TRUE(dock) << "the dock was drawn";
    EXPECT_FLOAT_EQ(dock->w - dock->y, 175.0f) << "panel, timer line and account panel";
    EXPECT_FALSE(hovered_at_picture) << "the dock's picture shows the panel at rest";
    EXPECT_TRUE(opened) << "a click on the state line opens the statistics";
    ASSERT_TRUE(stats) << "the pop-up showed";
    EXPECT_NEAR(stats->w, dock->y + 6 - 14, 0.5f) << "it opens above the panel, 14 points over its top";
    EXPECT_TRUE(closed_by_escape);
    EXPECT_TRUE(left) << "Disconnect ends the call";
}

// With CallTimer on, the timer's line appears only once the call has first
// connected: while it connects the dock has no room for it and the buttons
// follow the header; afterwards the dock grows by the line and the time reads.
TEST(WindowCallPanel, TheTimerLineAppearsOnceTheCallHasConnected) {
    window_test::DrawnTexts texts;
    window_test::Awaits awaits;
    std::optional<ImVec4> dock_connecting, dock_connected, camera_connecting, camera_connected;
    bool time_while_connecting = true, time_once_connected = false;
    int stage = 0;
    window_test::run_in_channel("kestrava-call-timer-line", kGeneral, [&](Window& window, App& app, int) {
        auto& call = app.voice_call().current;
        if (stage == 0) {
            put_connected_call(app);
            call->connected = false;
            call->first_connected_at.reset();
            call->connected_at.reset();
            kestrava::call::publish_call(app);
            stage = 1;
        } else if (stage == 1 &&
                   awaits.until(call && texts.shows("Camera") && window_test::layers_still(window), "the connecting panel")) {
            dock_connecting = area_rect("##user_area");
            camera_connecting = texts.find("Camera");
            time_while_connecting = texts.shows_starting("Connected for");
            window_test::write_png(window, "kestrava-call-timer-connecting.png");
            call->connected = true;
            call->first_connected_at = app.now() - std::chrono::seconds(62);
            call->connected_at = call->first_connected_at;
            kestrava::call::publish_call(app);
            stage = 2;
        } else if (stage == 2 && awaits.until(call && texts.shows_starting("Connected for") &&
                                                  window_test::layers_still(window),
                                              "the call's time")) {
            dock_connected = area_rect("##user_area");
            camera_connected = texts.find("Camera");
            time_once_connected = texts.shows_starting("Connected for 1:0");
            window_test::write_png(window, "kestrava-call-timer-connected.png");
            return false;
        }
        texts.clear();
        return !awaits.failed();
    });
    ASSERT_TRUE(dock_connecting && dock_connected && camera_connecting && camera_connected);
    EXPECT_FLOAT_EQ(dock_connecting->w - dock_connecting->y, 159.0f) << "no timer line while connecting";
    EXPECT_FALSE(time_while_connecting) << "no time before the call has connected";
    EXPECT_TRUE(time_once_connected);
    EXPECT_FLOAT_EQ(dock_connected->w - dock_connected->y, 175.0f) << "the dock grows by the line";
    EXPECT_FLOAT_EQ(camera_connected->y - dock_connected->y, camera_connecting->y - dock_connecting->y + 16.0f)
        << "the buttons sit 16 points lower in the dock, below the line";
}

TEST(WindowCallPanel, TheRejoinBarOffersTheLastCall) {
    std::optional<ImVec4> bar;
    bool gone = false;
    std::string toast;
    window_test::run_in_channel("kestrava-rejoin-bar", kGeneral, [&](Window& window, App& app, int frame) {
        if (frame == 1) app.shell_layout().last_call = kestrava::LastCall{app.store().me->id.get(), kDemoVoice.get()};
        if (frame == 6) {
            bar = area_rect("##rejoin");
            if (!bar) return false;
            window_test::write_png(window, "kestrava-rejoin-bar.png");
            click_at(window, bar->z - 18, bar->y + 18);  // the dismiss icon in the top right corner
        }
        if (frame == 12) {
            gone = !app.shell_layout().last_call && !area_rect("##rejoin");
            return false;
        }
        return true;
    });
    ASSERT_TRUE(bar) << "the bar was shown";
    EXPECT_NEAR(bar->w - bar->y, 37.0f, 0.5f);
    EXPECT_TRUE(gone) << "Dismiss hides the offer for good";
}

// The meter's lit bars above the sensitivity: its green, counted in the area.
int meter_green_pixels(const Window& window, const ImVec4& area) {
    const auto image = window.read_pixels();
    const float scale = window.pixels_per_point();
    const auto near = [](int a, int b) { return a - b <= 8 && b - a <= 8; };
    const auto x1 = std::min(static_cast<std::size_t>(area.z * scale), image.width());
    const auto y1 = std::min(static_cast<std::size_t>(area.w * scale), image.height());
    int count = 0;
    for (auto y = static_cast<std::size_t>(area.y * scale); y < y1; ++y)
        for (auto x = static_cast<std::size_t>(area.x * scale); x < x1; ++x) {
            const auto p = image.pixel(x, y);
            if (near(p[0], 76) && near(p[1], 181) && near(p[2], 155)) ++count;
        }
    return count;
}

// In a connected call the microphone's menu shows the engine's live input
// level: a loud microphone lights most of the meter, a silent one none of it.
TEST(WindowCallPanel, TheMicrophoneMenuMetersTheCallsInput) {
    std::optional<ImVec4> menu;
    int loud = -1, silent = -1, input_x = 0, arrow_y = 0;
    window_test::run_in_channel("kestrava-call-meter", kGeneral, [&](Window& window, App& app, int frame) {
        if (frame == 1) {
            put_connected_call(app);
            voice::audio::MIC_LEVEL.store(-7.0f);
        }
        if (frame == 4) {
            const auto panel = area_rect("##user_area");
            if (!panel) return false;
            arrow_y = static_cast<int>(panel->w - 29);
            input_x = static_cast<int>(panel->z - 6 - 3 * 32 - 2 * 14) + 32 + 7;
            click_at(window, static_cast<float>(input_x), static_cast<float>(arrow_y));
        }
        if (frame == 30) {  // the menu has faded in
            menu = area_rect("##voice-menu");
            if (!menu) return false;
            loud = meter_green_pixels(window, *menu);
            window_test::write_png(window, "kestrava-call-meter.png");
            voice::audio::MIC_LEVEL.store(-100.0f);
        }
        if (frame == 36) silent = meter_green_pixels(window, *menu);
        return frame < 36;
    });
    voice::audio::MIC_LEVEL.store(-100.0f);
    ASSERT_TRUE(menu) << "the arrow opened the microphone's menu";
    EXPECT_GT(loud, 400) << "bars above the sensitivity are lit";
    EXPECT_LT(silent, 50) << "a silent microphone lights none";
}

// A push-to-talk key saved in voice.json holds from the start: the
// microphone waits for V, is sent while V is held, stops when V is let go or
// the window loses the keyboard while it is held; other keys change nothing;
// push-to-talk turned off sends whenever one speaks again.
TEST(WindowCallPanel, ASavedPushToTalkKeySendsTheMicrophoneOnlyWhileItIsHeld) {
    window_test::data_home();
    VoicePrefs saved;
    saved.push_to_talk = true;
    saved.ptt_key = 86;  // V
    VoicePrefs::save(saved, {});
    std::vector<int> modes;
    const auto mode = [] { return static_cast<int>(voice::settings::TRANSMIT_MODE.load()); };
    window_test::run_in_channel("kestrava-push-to-talk", kGeneral, [&](Window& window, App& app, int frame) {
        if (frame == 1) modes.push_back(mode()), window_test::key(SDLK_v, true);
        if (frame == 3) modes.push_back(mode()), window_test::key(SDLK_v, false);
        if (frame == 5) modes.push_back(mode()), window_test::key(SDLK_b, true);
        if (frame == 7) {
            modes.push_back(mode());
            window_test::key(SDLK_b, false);
            window_test::key(SDLK_v, true);
        }
        if (frame == 9) {
            modes.push_back(mode());
            SDL_Event lost{};
            lost.type = SDL_WINDOWEVENT;
            lost.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
            lost.window.windowID = SDL_GetWindowID(window.sdl());
            SDL_PushEvent(&lost);
        }
        if (frame == 11) {
            modes.push_back(mode());
            window_test::key(SDLK_v, false);
            app.voice_prefs().push_to_talk = false;
            app.call().interface.apply_voice_prefs(app.voice_prefs());
            window_test::key(SDLK_v, true);
        }
        if (frame == 13) {
            modes.push_back(mode());
            window_test::key(SDLK_v, false);
        }
        return frame < 14;
    });
    EXPECT_EQ(modes, (std::vector<int>{1, 2, 1, 1, 2, 1, 0}))
        << "waiting, V held, let go, B held, V held, the keyboard lost, push-to-talk off";
}

// voice.json reaches the audio engine when the program starts: the chosen
// devices, the volumes and Voice Isolation (which, without a custom profile,
// brings echo cancellation and gain control); the panel's isolation button
// turns all three off in the engine and in the file.
TEST(WindowCallPanel, TheSavedVoiceSettingsRunTheEngineFromTheStartAndFollowAChange) {
    namespace s = voice::settings;
    window_test::data_home();
    VoicePrefs saved;
    saved.input_device = "alsa:mic-2";
    saved.output_device = "alsa:speakers-3";
    saved.input_volume = 80;
    saved.output_volume = 150;
    saved.input_sensitivity = -40;
    saved.voice_isolation = true;
    VoicePrefs::save(saved, {});
    s::set_audio_settings({});
    struct Engine {
        bool isolation, echo, gain;
        float input, output;
        int sensitivity;
        std::pair<std::optional<std::string>, std::optional<std::string>> devices;
    };
    const auto engine = [] {
        return Engine{s::VOICE_ISOLATION.load(), s::ECHO_CANCELLATION.load(), s::AUTO_GAIN.load(),
                      s::INPUT_VOLUME.load(), s::OUTPUT_VOLUME.load(), s::SENSITIVITY.load(), s::preferred_devices()};
    };
    std::optional<Engine> at_start, after_click;
    std::optional<ImVec4> dock;
    bool saved_off = false;
    window_test::run_in_channel("kestrava-voice-settings", kGeneral, [&](Window& window, App& app, int frame) {
        if (frame == 1) {
            at_start = engine();
            put_connected_call(app);
        }
        if (frame == 4) {
            dock = area_rect("##user_area");
            if (!dock) return false;
            click_at(window, dock->z - 6 - 52, dock->y + 6 + 22);  // Voice Isolation
        }
        if (frame == 8) {
            after_click = engine();
            saved_off = !VoicePrefs::load(VoicePrefs::path()).voice_isolation;
            window_test::write_png(window, "kestrava-voice-isolation-off.png");
        }
        return frame < 8;
    });
    s::set_audio_settings({});
    ASSERT_TRUE(at_start && after_click);
    EXPECT_TRUE(at_start->isolation && at_start->echo && at_start->gain) << "isolation with its echo and gain control";
    EXPECT_FLOAT_EQ(at_start->input, 0.8f);
    EXPECT_FLOAT_EQ(at_start->output, 1.5f);
    EXPECT_EQ(at_start->sensitivity, -40);
    EXPECT_EQ(at_start->devices.first, "alsa:mic-2");
    EXPECT_EQ(at_start->devices.second, "alsa:speakers-3");
    EXPECT_FALSE(after_click->isolation || after_click->echo || after_click->gain) << "the click reached the engine";
    EXPECT_EQ(after_click->devices, at_start->devices);
    EXPECT_TRUE(saved_off) << "and voice.json";
}

// With "always preview video" the panel's Camera opens the preview: the
// camera's picture under "Camera Preview", and Turn On Camera closes it,
// stops the preview's camera and asks the call for the camera. Without a
// camera the dialog says so, offers no Turn On Camera, and Escape closes it;
// with the camera back, the next preview shows its picture again.
TEST(WindowCallPanel, CameraWithAlwaysPreviewShowsThePreviewFirst) {
    namespace fake = voice::screen::testing;
    fake::CamerasOn cameras_on;
    fake::FakeLayer layer;
    bool with_camera = true;
    kestrava::camera::set_system_cameras_hook(kestrava::camera::SystemCameras{
        .list = [&] { return with_camera ? voice::cameras(layer) : std::vector<std::pair<std::string, std::string>>{}; },
        .start = [&](const std::string& id, std::function<void()> notify) {
            return voice::screen::start_camera(id, std::move(notify), layer);
        }});
    std::optional<ImVec4> dock, dialog, empty_dialog;
    bool pictured = false, camera_open_then = false, closed = false, pending = false, camera_stopped = false;
    bool escaped = false, enabled_without_camera = true, reshown = false;
    int shown_at = 0;
    window_test::Awaits awaits;
    window_test::run_in_channel("kestrava-camera-preview", kGeneral, [&](Window& window, App& app, int frame) {
        if (frame == 1) {
            put_connected_call(app);
            app.voice_prefs().always_preview_video = true;
            voice::CAMERAS_ENABLED = true;  // the preferences' start turned them off
        }
        if (frame == 4) {
            dock = area_rect("##user_area");
            if (!dock) return false;
            click_at(window, dock->x + 97, dock->y + 81);  // Camera
        }
        // The first pictures come from the camera's thread: frames go on until one is shown.
        if (frame >= 8 && !shown_at) {
            dialog = area_rect("##camera-preview");
            pictured = dialog && app.call().interface.camera_test_preview().texture.has_value();
            if (!awaits.until(pictured, "the camera's first picture in the preview")) return !awaits.failed();
            shown_at = frame;
        }
        if (frame == shown_at + 30) {  // the dialog faded in
            camera_open_then = layer.camera->open();
            window_test::write_png(window, "kestrava-camera-preview.png");
            click_at(window, dialog->z - 24 - 40, dialog->w - 24 - 15);  // Turn On Camera
        }
        if (frame == shown_at + 36) {
            closed = !app.call().hosts.camera_preview_open && !area_rect("##camera-preview");
            pending = app.voice_call().camera_pending;
            camera_stopped = layer.camera->wait_stopped(std::chrono::seconds(5));
            app.voice_call().camera_pending = false;
            with_camera = false;
            click_at(window, dock->x + 97, dock->y + 81);
        }
        if (frame == shown_at + 66) {
            empty_dialog = area_rect("##camera-preview");
            window_test::write_png(window, "kestrava-camera-preview-none.png");
            if (empty_dialog) click_at(window, empty_dialog->z - 24 - 40, empty_dialog->w - 24 - 15);
        }
        if (frame == shown_at + 70) {
            enabled_without_camera = app.voice_call().camera_pending;
            window_test::person().key(SDLK_ESCAPE);
        }
        if (frame == shown_at + 74) {
            escaped = !app.call().hosts.camera_preview_open;
            with_camera = true;
            click_at(window, dock->x + 97, dock->y + 81);
        }
        // Opened again with the camera back: the picture, not the last failure.
        if (frame > shown_at + 78) {
            const auto shown = app.call().interface.camera_test_preview();
            reshown = area_rect("##camera-preview") && shown.texture && !shown.error;
            if (!reshown || !window_test::layers_still(window)) return frame < shown_at + 500;
            window_test::write_png(window, "kestrava-camera-preview-again.png");
            return false;
        }
        return true;
    });
    kestrava::camera::set_system_cameras_hook(std::nullopt);
    ASSERT_TRUE(dock);
    EXPECT_TRUE(pictured) << "the camera's picture showed in the dialog";
    ASSERT_TRUE(dialog);
    EXPECT_NEAR(dialog->z - dialog->x, 488, 1);
    EXPECT_TRUE(camera_open_then);
    EXPECT_TRUE(closed) << "Turn On Camera closes the preview";
    EXPECT_TRUE(pending) << "and asks the call for the camera";
    EXPECT_TRUE(camera_stopped) << "the preview's camera is let go";
    EXPECT_TRUE(empty_dialog) << "without a camera the dialog opens all the same";
    EXPECT_FALSE(enabled_without_camera) << "Turn On Camera is off without a camera";
    EXPECT_TRUE(escaped) << "Escape closes it";
    EXPECT_TRUE(reshown) << "a later preview starts afresh";
}

// While the call's audio thread waits for a device (no sound server), the
// panel's state line says so in red instead of "Voice Connected" (its
// tooltip says why); once a device opens it is the usual line again.
TEST(WindowCallPanel, WithoutASoundDeviceThePanelSaysSo) {
    std::optional<ImVec4> dock;
    std::size_t red_without = 0, red_with_device = 0, green_with_device = 0;
    window_test::run_in_channel("kestrava-call-no-device", kGeneral, [&](Window& window, App& app, int frame) {
        if (frame == 1) {
            put_connected_call(app);
            voice::audio::NO_AUDIO_DEVICE = true;
        }
        if (frame == 4) {
            dock = area_rect("##user_area");
            if (!dock) return false;
        }
        const auto count = [&](std::array<int, 3> rgb) {
            return window_test::pixels_near(window.read_pixels(), static_cast<int>(dock->x),
                                            static_cast<int>(dock->x) + 200, static_cast<int>(dock->y),
                                            static_cast<int>(dock->y) + 30, rgb, 20);
        };
        if (frame == 40) {
            red_without = count({237, 66, 69});
            window_test::write_png(window, "kestrava-call-no-device.png");
            voice::audio::NO_AUDIO_DEVICE = false;
        }
        if (frame == 46) {
            red_with_device = count({237, 66, 69});
            green_with_device = count({76, 181, 155});
        }
        return frame < 46;
    });
    voice::audio::NO_AUDIO_DEVICE = false;
    ASSERT_TRUE(dock);
    EXPECT_GT(red_without, 40u) << "the state line in red";
    EXPECT_LT(red_with_device, 10u);
    EXPECT_GT(green_with_device, 40u) << "Voice Connected again";
}

}  // namespace
