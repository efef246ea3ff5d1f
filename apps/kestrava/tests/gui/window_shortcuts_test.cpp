// The keyboard shortcuts in the demo's window, pressed as a person presses
// them: Ctrl+, opens and closes the settings window (closing the quick
// switcher), Ctrl+F gives the keyboard to the settings window's search or to
// the home view's, Ctrl+Shift+M and Ctrl+Shift+D flip the own mute and deafen.
// Pictures land in the working directory.

#include <gtest/gtest.h>

#include <SDL.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/app.hpp"
#include "window/window.hpp"
#include "window_test_support.hpp"

namespace {

using kestrava::App;
using kestrava::window::Window;
using window_test::kGeneral;

void chord(SDL_Keycode code, Uint16 mod) {
    window_test::key(code, true, mod);
    window_test::key(code, false, mod);
    SDL_SetModState(KMOD_NONE);
}

TEST(WindowShortcuts, SettingsSearchMuteAndDeafenFromTheKeyboard) {
    struct Seen {
        bool switcher_opened = false, switcher_closed_by_settings = false, settings_opened = false;
        std::string settings_search;
        bool settings_closed = false;
        bool muted = false, deafened = false, unmuted = false;
        std::string home_search;
    } seen;
    // Each step acts once, then the script waits a few frames for it to show.
    struct Step {
        std::function<void(Window&, App&)> act;
        std::function<void(Window&, App&)> check;
    };
    const std::vector<Step> steps{
        {[](Window&, App&) { chord(SDLK_k, KMOD_LCTRL); },
         [&](Window&, App& app) { seen.switcher_opened = app.switcher().query.has_value(); }},
        {[](Window&, App&) { chord(SDLK_COMMA, KMOD_LCTRL); },
         [&](Window&, App& app) {
             seen.switcher_closed_by_settings = !app.switcher().query;
             seen.settings_opened = app.settings_window().settings_open;
         }},
        {[](Window&, App&) { chord(SDLK_f, KMOD_LCTRL); }, {}},
        {[](Window&, App&) { window_test::type_like_a_person("voice"); },
         [&](Window& window, App& app) {
             seen.settings_search = app.settings_window().search;
             window_test::write_png(window, "kestrava-shortcuts-settings-search.png");
         }},
        {[](Window&, App&) { chord(SDLK_COMMA, KMOD_LCTRL); },
         [&](Window&, App& app) { seen.settings_closed = !app.settings_window().settings_open; }},
        {[](Window&, App&) { chord(SDLK_m, KMOD_LCTRL | KMOD_LSHIFT); },
         [&](Window& window, App& app) {
             seen.muted = app.prefs().self_mute && !app.prefs().self_deaf;
             window_test::write_png(window, "kestrava-shortcuts-muted.png");
         }},
        {[](Window&, App&) { chord(SDLK_d, KMOD_LCTRL | KMOD_LSHIFT); },
         [&](Window& window, App& app) {
             seen.deafened = app.prefs().self_mute && app.prefs().self_deaf;
             window_test::write_png(window, "kestrava-shortcuts-deafened.png");
         }},
        {[](Window&, App&) { chord(SDLK_m, KMOD_LCTRL | KMOD_LSHIFT); },
         [&](Window&, App& app) { seen.unmuted = !app.prefs().self_mute && !app.prefs().self_deaf; }},
        // The home view: its friends list and its search field.
        {[](Window&, App& app) { app.select_guild(std::nullopt); }, {}},
        {[](Window&, App&) { chord(SDLK_f, KMOD_LCTRL); }, {}},
        {[](Window&, App&) { window_test::type_like_a_person("sor"); },
         [&](Window& window, App& app) {
             seen.home_search = app.friends().search;
             window_test::write_png(window, "kestrava-shortcuts-home-search.png");
         }},
    };
    constexpr int kFramesPerStep = 12;
    window_test::run_in_channel("kestrava-shortcuts", kGeneral, [&](Window& window, App& app, int frame) {
        const auto step = static_cast<std::size_t>(frame / kFramesPerStep);
        if (step >= steps.size()) return false;
        if (frame % kFramesPerStep == 1) steps[step].act(window, app);
        if (frame % kFramesPerStep == kFramesPerStep - 1 && steps[step].check) steps[step].check(window, app);
        return true;
    });
    EXPECT_TRUE(seen.switcher_opened) << "Ctrl+K opens the quick switcher";
    EXPECT_TRUE(seen.switcher_closed_by_settings) << "Ctrl+, closes the switcher";
    EXPECT_TRUE(seen.settings_opened) << "and opens the settings window";
    EXPECT_EQ(seen.settings_search, "voice") << "Ctrl+F gives the keyboard to the settings window's search";
    EXPECT_TRUE(seen.settings_closed) << "a second Ctrl+, closes the window";
    EXPECT_TRUE(seen.muted) << "Ctrl+Shift+M mutes";
    EXPECT_TRUE(seen.deafened) << "Ctrl+Shift+D deafens";
    EXPECT_TRUE(seen.unmuted) << "Ctrl+Shift+M while deafened undoes both";
    EXPECT_EQ(seen.home_search, "sor") << "Ctrl+F on the home view gives the keyboard to its search";
}

}  // namespace
