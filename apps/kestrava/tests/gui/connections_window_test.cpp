// The Connections section over the demo world under a virtual X server: the
// settings button opens it with the demo's six accounts, and its dialogs;
// each saved as a picture in the working directory.

#include <gtest/gtest.h>

#include <SDL.h>

#include <chrono>
#include <functional>
#include <string>

#include "app/app.hpp"
#include "window/run_window.hpp"
#include "window/window.hpp"
#include "window_test_support.hpp"

namespace {

using namespace std::chrono_literals;
using kestrava::App;
using kestrava::window::Window;

struct ConnectionsScene {
    std::string picture;
    std::function<void(App&)> open = [](App&) {};
    std::function<void(Window&, App&, int)> step = [](Window&, App&, int) {};
    int frames = 24;  // the window's opening fade is over by then
};

// Signs in, clicks the account panel's settings button as a person does,
// turns to the Connected Apps page, and once the section shows runs the scene.
void run_connections_scene(const ConnectionsScene& scene) {
    const auto data_dir = window_test::data_home() / ("kestrava-" + scene.picture);
    const auto bound = window_test::run_deadline();
    int since = -1;
    bool saved = false;
    kestrava::window::RunHooks hooks;
    hooks.fixed_clock = true;
    hooks.after_frame = [&](Window& window, App& app) {
        window_test::nudge(345, 763);
        if (!app.store().me || app.connection() != kestrava::ConnectionState::connected) return true;
        if (since < 0) {
            SDL_WarpMouseInWindow(window.sdl(), 345, 763);  // the settings gear at the panel's right end
            since = 0;
            return true;
        }
        ++since;
        if (since == 3) window_test::click_in_one_batch(345, 763);
        if (since == 5) {
            EXPECT_TRUE(app.settings_window().settings_open) << "the settings button opens the settings window";
            app.settings_window().settings_page = kestrava::settings::UserSettingsPage::connected_apps;
            SDL_WarpMouseInWindow(window.sdl(), 1270, 10);
            scene.open(app);
        }
        if (since > 5) scene.step(window, app, since);
        if (since == scene.frames) {
            window_test::write_png(window, scene.picture + ".png");
            saved = true;
            window_test::quit();
        }
        return std::chrono::steady_clock::now() < bound;
    };
    const auto ended = kestrava::window::run_window({.demo = true, .data_dir = data_dir, .arguments = {}}, hooks);
    EXPECT_TRUE(ended) << ended.error();
    EXPECT_TRUE(saved) << scene.picture;
}

TEST(ConnectionsWindow, SectionWithTheDemoAccounts) {
    std::size_t accounts = 0;
    run_connections_scene({.picture = "kestrava-connections",
                           .step = [&](Window&, App& app, int frame) {
                               if (frame != 13) return;
                               const auto* list = app.result("us:connections");
                               if (list && *list && (*list)->is_array()) accounts = (*list)->get_array().size();
                           }});
    EXPECT_EQ(accounts, 6u);
}

TEST(ConnectionsWindow, UnlinkConfirmation) {
    run_connections_scene({.picture = "kestrava-connections-unlink", .open = [](App& app) {
                               app.friends().connections.pending_disconnect =
                                   kestrava::connections::PendingDisconnect{"github", "9"};
                           }});
}

TEST(ConnectionsWindow, BlueskyDialogWithAnError) {
    run_connections_scene({.picture = "kestrava-connections-bluesky", .open = [](App& app) {
                               app.friends().connections.handle_dialog = kestrava::connections::HandleDialog{
                                   .handle = "alice.bsky", .error = "An unknown error occurred. Maybe check your handle?",
                                   .busy = false};
                           }});
}

TEST(ConnectionsWindow, DomainProofStep) {
    run_connections_scene({.picture = "kestrava-connections-domain", .open = [](App& app) {
                               app.friends().connections.domain_dialog = kestrava::connections::DomainDialog{
                                   .domain = "example.com/", .proof = "dh=0123456789abcdef0123456789abcdef",
                                   .error = std::nullopt, .use_https = false, .busy = false};
                           }});
}

}  // namespace
