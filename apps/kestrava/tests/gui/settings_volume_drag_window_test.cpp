// The Voice & Video page's volume sliders dragged as a hand does it: the left
// button held on the X server through XTest (SDL follows the server's button
// state, which pushed events leave alone) while the pointer moves.

#include <gtest/gtest.h>

#include <SDL.h>

#include <filesystem>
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
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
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
                            if (step == 1) SDL_WarpMouseInWindow(window.sdl(), start->x, start->y);
                            if (step == 3) left_button(display, true);
                            if (step == 5) SDL_WarpMouseInWindow(window.sdl(), 1200, start->y);  // past the right end
                            if (step == 8) {
                                while_held = app.voice_prefs().output_volume;
                                saved_while_held = stored();
                                bubble_while_held = window_test::DrawnTexts::find(drawn, "200%") != nullptr;
                            }
                            if (step == 9) left_button(display, false);
                            if (step == 12) {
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
    XCloseDisplay(display);
}

}  // namespace
