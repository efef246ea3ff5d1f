// The Connections section over the demo world under a virtual X server: the
// settings button opens it with the demo's six accounts, and its dialogs;
// each saved as a picture in the working directory.

#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <functional>
#include <string>

#include "app/app.hpp"
#include "i18n/i18n.hpp"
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
        if (window_test::person_acting(window, app)) return true;
        // Frames keep coming with the pointer left where the scene put it.
        int x = 345, y = 763;
        if (since >= 0) SDL_GetMouseState(&x, &y);
        window_test::nudge(x, y);
        if (!app.store().me || app.connection() != kestrava::ConnectionState::connected) return true;
        if (since < 0) {
            SDL_WarpMouseInWindow(window.sdl(), 345, 763);  // the settings gear at the panel's right end
            since = 0;
            return true;
        }
        ++since;
        if (since == 3) window_test::person().click({345, 763});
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

std::size_t account_count(App& app) {
    const auto* list = app.result("us:connections");
    return list && *list && (*list)->is_array() ? (*list)->get_array().size() : 0;
}

// The Connections heading's place on screen, as the page last drew it.
float connections_heading_y(App& app) {
    const auto& positions = app.settings_window().tracking.positions;
    return positions.empty() ? 0 : positions.front();
}

// "Unlink" closes the dialog and takes the card away; the demo refuses the
// removal, so the service's list brings it back.
TEST(ConnectionsWindow, UnlinkConfirmation) {
    bool closed = false;
    std::size_t after_unlink = 6, at_end = 0;
    run_connections_scene({.picture = "kestrava-connections-unlink",
                           .open = [](App& app) {
                               app.friends().connections.pending_disconnect =
                                   kestrava::connections::PendingDisconnect{"github", "9"};
                           },
                           .step = [&](Window& window, App& app, int frame) {
                               if (frame == 14) window_test::write_png(window, "kestrava-connections-unlink-asked.png");
                               if (frame == 15) SDL_WarpMouseInWindow(window.sdl(), 787, 456);
                               if (frame >= 15 && frame < 20) window_test::nudge(787, 456);
                               if (frame == 17) window_test::person().click({787, 456});
                               // The click lands over the next frames; the demo's refusal comes a few later.
                               if (frame > 17) {
                                   closed = closed || !app.friends().connections.pending_disconnect;
                                   after_unlink = std::min(after_unlink, account_count(app));
                               }
                               at_end = account_count(app);
                           },
                           .frames = 30});
    EXPECT_TRUE(closed) << "Unlink closes the dialog";
    EXPECT_EQ(after_unlink, 5u) << "the card goes at once";
    EXPECT_EQ(at_end, 6u) << "the refused removal brings it back";
}

// The handle's error stands in red under the field; Cancel closes the dialog.
TEST(ConnectionsWindow, BlueskyDialogWithAnError) {
    std::size_t red_under_field = 0, red_after_cancel = 0;
    bool closed = false;
    run_connections_scene({.picture = "kestrava-connections-bluesky",
                           .open = [](App& app) {
                               app.friends().connections.handle_dialog = kestrava::connections::HandleDialog{
                                   .handle = "alice.bsky", .error = "An unknown error occurred. Maybe check your handle?",
                                   .busy = false};
                           },
                           .step = [&](Window& window, App& app, int frame) {
                               constexpr std::array<int, 3> kDanger{242, 63, 67};
                               if (frame == 14) {
                                   red_under_field = window_test::pixels_near(window.read_pixels(), 444, 836, 444, 464, kDanger, 40);
                                   window_test::write_png(window, "kestrava-connections-bluesky-error.png");
                               }
                               if (frame == 15) SDL_WarpMouseInWindow(window.sdl(), 684, 505);
                               if (frame >= 15 && frame < 20) window_test::nudge(684, 505);
                               if (frame == 17) window_test::person().click({684, 505});
                               if (frame == 22) {
                                   closed = !app.friends().connections.handle_dialog;
                                   red_after_cancel = window_test::pixels_near(window.read_pixels(), 444, 836, 444, 464, kDanger, 40);
                               }
                           }});
    EXPECT_GT(red_under_field, 40u) << "the error line is drawn in the danger colour";
    EXPECT_TRUE(closed) << "Cancel closes the dialog";
    EXPECT_LT(red_after_cancel, red_under_field);
}

// The proof step lists the record to create; "Verify using HTTPS" turns to the other method.
TEST(ConnectionsWindow, DomainProofStep) {
    bool https = false, letters_in_content = false;
    run_connections_scene({.picture = "kestrava-connections-domain",
                           .open = [](App& app) {
                               app.friends().connections.domain_dialog = kestrava::connections::DomainDialog{
                                   .domain = "example.com/", .proof = "dh=0123456789abcdef0123456789abcdef",
                                   .error = std::nullopt, .use_https = false, .busy = false};
                           },
                           .step = [&](Window& window, App& app, int frame) {
                               if (frame == 14) {
                                   // The Content box's proof text, left of its Copy button.
                                   letters_in_content = window_test::letters_in_columns(window.read_pixels(), 456, 740, 464, 486);
                                   window_test::write_png(window, "kestrava-connections-domain-dns.png");
                               }
                               if (frame == 15) SDL_WarpMouseInWindow(window.sdl(), 508, 596);
                               if (frame >= 15 && frame < 20) window_test::nudge(508, 596);
                               if (frame == 17) window_test::person().click({508, 596});
                               if (frame == 22) https = app.friends().connections.domain_dialog &&
                                                        app.friends().connections.domain_dialog->use_https;
                           }});
    EXPECT_TRUE(letters_in_content) << "the proof shows in the Content box";
    EXPECT_TRUE(https) << "the link switches to the HTTPS method";
}

// In Russian the word on Verify is wider than the button's least width: the
// button grows to the left and still ends at the content's right edge (x 836),
// leaving the dialog's right margin (up to its edge at x 859) free of orange.
TEST(ConnectionsWindow, ALongVerifyWordStaysInsideTheDialog) {
    constexpr std::array<int, 3> kOrange{0xC4, 0x51, 0x1F};
    std::size_t in_margin = 0, on_button = 0;
    run_connections_scene({.picture = "kestrava-connections-domain-ru",
                           .open = [](App& app) {
                               kestrava::i18n::set_language("ru");
                               app.friends().connections.domain_dialog = kestrava::connections::DomainDialog{
                                   .domain = "example.com", .proof = "dh=0123456789abcdef0123456789abcdef",
                                   .error = std::nullopt, .use_https = true, .busy = false};
                           },
                           .step = [&](Window& window, App&, int frame) {
                               if (frame != 14) return;
                               const auto pixels = window.read_pixels();
                               in_margin = window_test::pixels_near(pixels, 839, 856, 240, 700, kOrange, 30);
                               on_button = window_test::pixels_near(pixels, 700, 836, 240, 700, kOrange, 30);
                           }});
    kestrava::i18n::set_language("");
    EXPECT_GT(on_button, 200u) << "the Verify button is drawn";
    EXPECT_EQ(in_margin, 0u) << "nothing orange in the dialog's right margin";
}

// Scrolled down, a switch the demo refuses puts its card back without moving the page.
TEST(ConnectionsWindow, ARefusedSwitchKeepsThePageWhereItWas) {
    float before = 0, scrolled = 0, after = 0;
    bool toasted = false;
    run_connections_scene({.picture = "kestrava-connections-refused-switch",
                           .step = [&](Window& window, App& app, int frame) {
                               if (frame == 8) before = connections_heading_y(app);
                               if (frame == 9) SDL_WarpMouseInWindow(window.sdl(), 760, 500);
                               if (frame == 11) {
                                   SDL_Event wheel{};
                                   wheel.type = SDL_MOUSEWHEEL;
                                   wheel.wheel.y = -2;
                                   SDL_PushEvent(&wheel);
                               }
                               if (frame == 20) scrolled = connections_heading_y(app);
                               // The first card's "Display on profile" switch, moved up with the page.
                               const int y = 594 - static_cast<int>(before - scrolled);
                               if (frame == 21) SDL_WarpMouseInWindow(window.sdl(), 1070, y);
                               if (frame >= 21 && frame < 26) window_test::nudge(1070, y);
                               if (frame == 23) window_test::person().click({1070, y});
                               if (frame > 23) toasted = toasted || !app.toasts().empty();
                               if (frame == 40) after = connections_heading_y(app);
                           },
                           .frames = 42});
    EXPECT_LT(scrolled, before - 40) << "the wheel scrolled the page";
    EXPECT_TRUE(toasted) << "the refusal is told";
    EXPECT_FLOAT_EQ(after, scrolled) << "the page stays where it was";
}

}  // namespace
