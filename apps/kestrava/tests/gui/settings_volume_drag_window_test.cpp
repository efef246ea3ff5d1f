// The Voice & Video page's volume sliders dragged as a hand does it: the left
// button held on the X server through XTest (SDL follows the server's button
// state, which pushed events leave alone) while the pointer moves.

#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <optional>

#include "app/app.hpp"
#include "drawn_texts.hpp"
#include "persistence/voice_prefs.hpp"
#include "settings_scene.hpp"
#include "window/window.hpp"
#include "window_test_support.hpp"

// X11's macros (None, Status, Bool …) would break the headers above.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace {

// Presses or lets go of the left button where the X pointer is, and waits
// until the server has taken it, so that the pointer's next move comes after.
void left_button(Display* display, bool down) {
    XTestFakeButtonEvent(display, 1, down ? True : False, 0);
    XSync(display, False);
}

// The speaker volume follows a drag up to its 200 %, shows the value above
// its knob only while dragged, and is written once the drag lets go.
TEST(SettingsWindow, VoiceVideoSpeakerVolumeFollowsADragAndSavesOnRelease) {
    window_test::DrawnTexts texts;
    window_test::SidebarEntryClick entry;
    std::optional<SDL_Point> start;
    int label_at = 0;
    std::optional<float> while_held, saved_while_held, after_release, saved;
    bool bubble_while_held = false, bubble_after = true;
    window_test::run_settings_scene({.picture = "kestrava-settings-voice-speaker-volume",
                        .step = [&](kestrava::window::Window& window, kestrava::App& app, int frame) {
                            const auto drawn = window_test::DrawnTexts::take();
                            const auto stored = [] {
                                const auto file = kestrava::VoicePrefs::path();
                                return file && std::filesystem::exists(*file)
                                           ? std::optional(kestrava::VoicePrefs::load(*file).output_volume)
                                           : std::nullopt;
                            };
                            if (!entry.step(window, drawn, frame, "Voice & Video")) return;
                            if (!label_at) {
                                const auto* label = window_test::DrawnTexts::find(drawn, "Speaker Volume");
                                if (!label) return;
                                // The slider lies 6 points under its label, 28 high; its track starts 5 points in.
                                start = SDL_Point{static_cast<int>(label->x0) + 8, static_cast<int>(label->y1 + 6 + 14)};
                                label_at = frame;
                            }
                            const int step = frame - label_at;
                            if (step == 1) window_test::person().press(*start);
                            if (step == 2) window_test::person().move_to({1200, start->y});  // past the right end
                            if (step == 4) {
                                while_held = app.voice_prefs().output_volume;
                                saved_while_held = stored();
                                bubble_while_held = window_test::DrawnTexts::find(drawn, "200%") != nullptr;
                            }
                            if (step == 5) window_test::person().release();
                            if (step == 8) {
                                after_release = app.voice_prefs().output_volume;
                                saved = stored();
                                bubble_after = window_test::DrawnTexts::find(drawn, "200%") != nullptr;
                            }
                        },
                        .frames = 30,
                        .ready = [&](kestrava::App&) { return after_release.has_value(); },
                        .ready_what = "a drag on the speaker volume"});
    ASSERT_TRUE(label_at) << "the page shows the Speaker Volume label";
    EXPECT_EQ(while_held, 200.0f) << "past the right end the value is the slider's 200 %";
    EXPECT_NE(saved_while_held, 200.0f) << "nothing is written while the knob is held";
    EXPECT_TRUE(bubble_while_held) << "the value shows above the knob while dragged";
    EXPECT_EQ(after_release, 200.0f);
    EXPECT_EQ(saved, 200.0f) << "written when the drag lets go";
    EXPECT_FALSE(bubble_after) << "and its bubble is gone";
}

// Moves the X pointer to `at` in the window as a remote desktop (x11vnc) or
// xdotool does: a warp by another client, which the server reports to the
// window as motion but not as raw motion.
void warp_from_another_client(Display* display, kestrava::window::Window& window, SDL_Point at) {
    int x = 0, y = 0;
    SDL_GetWindowPosition(window.sdl(), &x, &y);
    XWarpPointer(display, 0, DefaultRootWindow(display), 0, 0, 0, 0, x + at.x, y + at.y);
    XSync(display, False);
}

// Moved by such warps while the button is held, the knob follows the pointer
// right past the end and back past the start, and the value where it was let
// go is the one written.
TEST(SettingsWindow, VoiceVideoSpeakerVolumeFollowsAPointerWarpedWhileHeld) {
    window_test::DrawnTexts texts;
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    window_test::SidebarEntryClick entry;
    std::optional<SDL_Point> start;
    int label_at = 0;
    enum class Phase { find, press, held, right, left, released, done } phase = Phase::find;
    bool reached_right = false, bubble_right = false, reached_left = false;
    std::optional<float> saved;
    window_test::run_settings_scene(
        {.picture = "kestrava-settings-voice-speaker-volume-warped",
         .step = [&](kestrava::window::Window& window, kestrava::App& app, int frame) {
             const auto drawn = window_test::DrawnTexts::take();
             if (!entry.step(window, drawn, frame, "Voice & Video")) return;
             const float volume = app.voice_prefs().output_volume;
             switch (phase) {
             case Phase::find:
                 if (const auto* label = window_test::DrawnTexts::find(drawn, "Speaker Volume")) {
                     start = SDL_Point{static_cast<int>(label->x0) + 8, static_cast<int>(label->y1 + 6 + 14)};
                     label_at = frame;
                     SDL_WarpMouseInWindow(window.sdl(), start->x, start->y);
                     phase = Phase::press;
                 }
                 break;
             case Phase::press:
                 if (frame < label_at + 2) break;
                 left_button(display, true);
                 phase = Phase::held;
                 break;
             case Phase::held:  // the press is taken where it was made: the knob's bubble shows
                 if (!window_test::DrawnTexts::find(drawn, std::to_string(std::lround(volume)) + "%")) break;
                 warp_from_another_client(display, window, {1200, start->y});
                 phase = Phase::right;
                 break;
             case Phase::right:
                 if (volume != 200.0f) break;
                 reached_right = true;
                 bubble_right = window_test::DrawnTexts::find(drawn, "200%") != nullptr;
                 warp_from_another_client(display, window, {start->x - 60, start->y});
                 phase = Phase::left;
                 break;
             case Phase::left:
                 if (volume != 0.0f) break;
                 reached_left = true;
                 left_button(display, false);
                 phase = Phase::released;
                 break;
             case Phase::released: {
                 const auto file = kestrava::VoicePrefs::path();
                 if (file && std::filesystem::exists(*file)) saved = kestrava::VoicePrefs::load(*file).output_volume;
                 if (saved == 0.0f) phase = Phase::done;
                 break;
             }
             case Phase::done: break;
             }
         },
         .frames = 30,
         .ready = [&](kestrava::App&) { return phase == Phase::done; },
         .ready_what = "the speaker volume dragged right and back by warps"});
    EXPECT_TRUE(reached_right) << "past the right end the held knob shows 200 %";
    EXPECT_TRUE(bubble_right) << "with its value above it";
    EXPECT_TRUE(reached_left) << "and back past the start 0 %";
    EXPECT_EQ(saved, 0.0f) << "the value where the drag let go is written";
    XCloseDisplay(display);
}

}  // namespace
