#pragma once
// A settings-window scene for the window tests: signs in to the demo, opens
// the user settings from the account panel's gear as a person does, and runs
// the scene's steps frame by frame until what it waits for is there.

#include <gtest/gtest.h>

#include <SDL.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>
#include <string>

#include "app/app.hpp"
#include "drawn_texts.hpp"
#include "window/run_window.hpp"
#include "window/window.hpp"
#include "window_test_support.hpp"

namespace window_test {

struct SettingsScene {
    std::string picture;
    // Runs after the window opened: frame 1, 2, …; false ends the scene early.
    std::function<void(kestrava::window::Window&, kestrava::App&, int)> step = [](kestrava::window::Window&, kestrava::App&, int) {};
    int frames = 30;
    std::function<void(kestrava::App&)> check = [](kestrava::App&) {};
    // What the last frame waits for, besides still layers, and its name for a failure.
    std::function<bool(kestrava::App&)> ready = [](kestrava::App&) { return true; };
    const char* ready_what = "";
};

// Signs in, clicks the account panel's settings gear as a person does, runs
// the scene's steps and saves the picture at its last frame, held until no layer moves.
inline void run_settings_scene(const SettingsScene& scene) {
    const auto data_dir = window_test::data_home() / ("kestrava-" + scene.picture);
    const auto bound = window_test::run_deadline();
    int since = -1, held = 0;
    bool saved = false;
    window_test::Awaits awaits;
    kestrava::window::RunHooks hooks;
    hooks.fixed_clock = true;
    hooks.after_frame = [&](kestrava::window::Window& window, kestrava::App& app) {
        if (window_test::person_acting(window, app)) return true;
        if (window_test::person_acting(window, app)) return std::chrono::steady_clock::now() < bound;
        // Frames keep coming with the pointer left where the scene put it.
        int x = 1250, y = 780;
        if (since >= 0) SDL_GetMouseState(&x, &y);
        window_test::nudge(x, y);
        if (!app.store().me || app.connection() != kestrava::ConnectionState::connected) return true;
        if (since < 0) {
            window_test::person().move_to({345, 763});
            since = 0;
            return true;
        }
        ++since;
        if (since == 3) window_test::person().click({345, 763});
        if (since < 6) return true;
        if (since == 6) {
            EXPECT_TRUE(app.settings_window().settings_open) << "the settings gear opens the window";
        }
        // Past its frames the scene goes on until what it waits for is there, then
        // holds its last frame until no layer moves.
        const int frame = since - 5 - held;
        const bool last = frame >= scene.frames && awaits.until(scene.ready(app), scene.ready_what);
        if (awaits.failed()) return false;
        if (last && !window_test::layers_still(window)) {
            ++held;
            return std::chrono::steady_clock::now() < bound;
        }
        scene.step(window, app, frame);
        if (last) {
            window_test::write_png(window, scene.picture + ".png");
            scene.check(app);
            saved = true;
            window_test::quit();
        }
        return std::chrono::steady_clock::now() < bound;
    };
    const auto ended = kestrava::window::run_window({.demo = true, .data_dir = data_dir, .arguments = {}}, hooks);
    EXPECT_TRUE(ended) << ended.error();
    EXPECT_TRUE(saved) << scene.picture;
}

// A click on a sidebar entry as a person makes it: the pointer goes where the
// entry's label is drawn and clicks there.
struct SidebarEntryClick {
    std::optional<SDL_Point> at;
    int found_at = 0;

    // True from the script's frame after the click on.
    bool step(kestrava::window::Window&, const std::vector<DrawnTexts::Drawn>& drawn, int frame,
              std::string_view label) {
        if (!at) {
            if (const auto* found = DrawnTexts::find(drawn, label)) {
                at = SDL_Point{static_cast<int>((found->rect.x + found->rect.z) / 2),
                               static_cast<int>((found->rect.y + found->rect.w) / 2)};
                found_at = frame;
                person().click(*at);
            }
            return false;
        }
        return frame > found_at;
    }
};

}  // namespace window_test
