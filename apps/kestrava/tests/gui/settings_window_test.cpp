// The user settings window over the demo world under a virtual X server:
// opened with the account panel's settings button, its Account, Profiles
// and Language & Time pages and the sidebar searching; each saved as a
// picture in the working directory.

#include <gtest/gtest.h>

#include <SDL.h>

#include <chrono>
#include <functional>
#include <string>

#include "app/app.hpp"
#include "app/settings_host.hpp"
#include "settings/account_edit.hpp"
#include "settings/page_table.hpp"
#include "window/run_window.hpp"
#include "window/window.hpp"
#include "window_test_support.hpp"

namespace {

using kestrava::App;
using kestrava::settings::UserSettingsPage;
using kestrava::window::Window;

// The window on a 1280 × 800 screen starts at (40, 40).
constexpr int kSearchX = 40 + 17 + 110, kSearchY = 40 + 12 + 56 + 8 + 20;
constexpr int kCardX = 40 + 13 + 114, kCardY = 40 + 12 + 28;

struct SettingsScene {
    std::string picture;
    // Runs after the window opened: frame 1, 2, …; false ends the scene early.
    std::function<void(Window&, App&, int)> step = [](Window&, App&, int) {};
    int frames = 30;
    std::function<void(App&)> check = [](App&) {};
};

// Signs in, clicks the account panel's settings gear as a person does, runs
// the scene's steps and saves the picture at its last frame, held until no layer moves.
void run_settings_scene(const SettingsScene& scene) {
    const auto data_dir = window_test::data_home() / ("kestrava-" + scene.picture);
    const auto bound = window_test::run_deadline();
    int since = -1, held = 0;
    bool saved = false;
    kestrava::window::RunHooks hooks;
    hooks.fixed_clock = true;
    hooks.after_frame = [&](Window& window, App& app) {
        // Frames keep coming with the pointer left where the scene put it.
        int x = 1250, y = 780;
        if (since >= 0) SDL_GetMouseState(&x, &y);
        window_test::nudge(x, y);
        if (!app.store().me || app.connection() != kestrava::ConnectionState::connected) return true;
        if (since < 0) {
            SDL_WarpMouseInWindow(window.sdl(), 345, 763);
            since = 0;
            return true;
        }
        ++since;
        if (since == 3) window_test::click_in_one_batch(345, 763);
        if (since < 6) return true;
        if (since == 6) {
            EXPECT_TRUE(app.settings_window().settings_open) << "the settings gear opens the window";
        }
        const int frame = since - 5 - held;
        if (frame == scene.frames && !window_test::layers_still(window)) {
            ++held;
            return std::chrono::steady_clock::now() < bound;
        }
        scene.step(window, app, frame);
        if (frame == scene.frames) {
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

TEST(SettingsWindow, AccountPageWithTheStoresUser) {
    run_settings_scene({.picture = "kestrava-settings-account", .check = [](App& app) {
                            const auto& window = app.settings_window();
                            EXPECT_EQ(window.settings_page, UserSettingsPage::account) << "the first opening shows Account";
                            const auto* me = app.result("us:me");
                            ASSERT_NE(me, nullptr);
                            EXPECT_FALSE(*me) << "the demo refuses the account's own record";
                            const auto account = kestrava::settings::account_fields(*kestrava::app::settings_host(app));
                            EXPECT_EQ(account.username, app.store().me->username);
                            EXPECT_EQ(kestrava::settings::displayed_email(account.email, false, false), "None");
                        }});
}

// Edit on the username row, both fields typed, Done: the demo refuses account changes.
TEST(SettingsWindow, UsernameChangeRefusedByTheDemo) {
    constexpr int kEditX = 1077, kEditY = 231, kFieldX = 600, kNameY = 323, kPasswordY = 401, kDoneX = 460,
                  kDoneY = 453;
    run_settings_scene({.picture = "kestrava-settings-username-refused",
                        .step = [](Window& window, App&, int frame) {
                            if (frame == 1) SDL_WarpMouseInWindow(window.sdl(), kEditX, kEditY);
                            if (frame == 3) window_test::click_in_one_batch(kEditX, kEditY);
                            if (frame == 5) SDL_WarpMouseInWindow(window.sdl(), kFieldX, kNameY);
                            if (frame == 7) window_test::click_in_one_batch(kFieldX, kNameY);
                            if (frame == 9) window_test::type_like_a_person("Crab");
                            if (frame == 11) SDL_WarpMouseInWindow(window.sdl(), kFieldX, kPasswordY);
                            if (frame == 13) window_test::click_in_one_batch(kFieldX, kPasswordY);
                            if (frame == 15) window_test::type_like_a_person("hunter22");
                            if (frame == 17) SDL_WarpMouseInWindow(window.sdl(), kDoneX, kDoneY);
                            if (frame == 19) window_test::click_in_one_batch(kDoneX, kDoneY);
                        },
                        .frames = 34,
                        .check = [](App& app) {
                            const auto& edit = app.settings_window().account;
                            EXPECT_EQ(edit.open, kestrava::settings::AccountDialog::username);
                            EXPECT_EQ(edit.new_value, "Crab");
                            ASSERT_TRUE(edit.error) << "the demo's refusal shows in the dialog";
                            EXPECT_EQ(edit.password, "hunter22") << "kept for a corrected resend";
                        }});
}

TEST(SettingsWindow, EscapeClosesIt) {
    bool closed = false;
    run_settings_scene({.picture = "kestrava-settings-escape",
                        .step = [&](Window&, App& app, int frame) {
                            if (frame == 2) {
                                window_test::key(SDLK_ESCAPE, true);
                                window_test::key(SDLK_ESCAPE, false);
                            }
                            if (frame == 8) closed = !app.settings_window().settings_open;
                        },
                        .frames = 10});
    EXPECT_TRUE(closed);
}

TEST(SettingsWindow, TheUserCardOpensProfiles) {
    run_settings_scene({.picture = "kestrava-settings-profiles",
                        .step = [](Window& window, App&, int frame) {
                            if (frame == 1) SDL_WarpMouseInWindow(window.sdl(), kCardX, kCardY);
                            if (frame == 3) window_test::click_in_one_batch(kCardX, kCardY);
                        },
                        .frames = 40,
                        .check = [](App& app) {
                            EXPECT_EQ(app.settings_window().settings_page, UserSettingsPage::profiles);
                            EXPECT_TRUE(app.settings_window().profile_edit) << "the own profile loaded";
                        }});
}

// Clicks the search box and types, as a person does.
void search_for(Window& window, int frame, std::string_view text) {
    if (frame == 1) SDL_WarpMouseInWindow(window.sdl(), kSearchX, kSearchY);
    if (frame == 3) window_test::click_in_one_batch(kSearchX, kSearchY);
    if (frame == 6) window_test::type_like_a_person(text);
}

TEST(SettingsWindow, SidebarSearchingSound) {
    run_settings_scene({.picture = "kestrava-settings-search-sound",
                        .step = [](Window& window, App&, int frame) { search_for(window, frame, "sound"); },
                        .frames = 20,
                        .check = [](App& app) { EXPECT_EQ(app.settings_window().search, "sound"); }});
}

TEST(SettingsWindow, LanguageAndTimeFoundBySearch) {
    // With "language" typed the sidebar holds one entry, the first row under "Experience".
    constexpr int kEntryX = 40 + 13 + 110, kEntryY = 40 + 120 + 8 + 17 + 6 + 18;
    run_settings_scene({.picture = "kestrava-settings-language",
                        .step = [](Window& window, App&, int frame) {
                            search_for(window, frame, "language");
                            if (frame == 12) SDL_WarpMouseInWindow(window.sdl(), kEntryX, kEntryY);
                            if (frame == 14) window_test::click_in_one_batch(kEntryX, kEntryY);
                        },
                        .frames = 30,
                        .check = [](App& app) {
                            EXPECT_EQ(app.settings_window().settings_page, UserSettingsPage::language);
                            const auto* settings = app.result("us:settings");
                            ASSERT_NE(settings, nullptr);
                            EXPECT_TRUE(*settings) << "the demo answers the account's settings";
                        }});
}

}  // namespace
