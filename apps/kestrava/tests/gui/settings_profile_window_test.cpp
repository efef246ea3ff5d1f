// The Profiles page's theme colours against the fake service: a colour picked
// with the pointer, as a person picks it, goes out in the save and the preview
// takes it on; the page is saved as a picture in the working directory.

#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdint>
#include <optional>
#include <string>

#include <boost/json/parse.hpp>

#include "app/app.hpp"
#include "real_backend_window.hpp"
#include "settings/host.hpp"
#include "support/fake_service/profile_service.hpp"
#include "window_test_support.hpp"

namespace {

using kestrava::App;
using kestrava::settings::UserSettingsPage;
using kestrava::window::Window;

constexpr std::uint32_t kPrimary = 0x112233, kAccent = 0x445566;

void click_at(Window& window, SDL_Point at) {
    SDL_WarpMouseInWindow(window.sdl(), at.x, at.y);
    window_test::person().click({at.x, at.y});
}

// The accent's button opens the picker; a click in its square picks a new
// accent, which "Save Changes" sends with the primary colour as it was.
TEST(SettingsProfileWindow, APickedThemeColourIsSentWithTheSave) {
    window_test::RealBackendScene scene("kestrava-settings-profile-colours");
    test_support::FakeProfiles profiles(scene.http());
    profiles.add({.user = boost::json::parse(R"({"id": "4242", "username": "ana"})").as_object(),
                  .user_profile = boost::json::parse(R"({"bio": "hi", "theme_colors": [1122867, 4478310]})").as_object(),
                  .badges = {},
                  .mutual_guilds = {},
                  .mutual_friends = {},
                  .members = {}});
    scene.http().on("PATCH", "/api/v9/users/@me/profile", [](const test_support::HttpRequestSeen&) {
        return test_support::HttpReply::json(200, "{}");
    });
    enum class Step { open, pick, picked, save, sent } step = Step::open;
    int step_frame = 0, pick_clicked_at = 0;
    std::optional<std::uint32_t> picked;
    SDL_Point button{};
    window_test::Awaits awaits;
    scene.run([&](Window& window, App& app, int frame) {
        const auto& edit = app.settings_window().profile_edit;
        const auto next = [&](Step to) {
            step = to;
            step_frame = frame;
        };
        switch (step) {
        case Step::open:
            if (frame == 1) kestrava::settings::open_settings(app.settings_window(), UserSettingsPage::profiles);
            // The own profile comes from the fake through the network thread.
            if (awaits.until(edit && frame > step_frame + 6 && window_test::layers_still(window),
                             "the own profile from the fake, the page still")) {
                window_test::write_png(window, "kestrava-settings-profile-colours-before.png");
                const auto at = window_test::middle_of_colour(window, kAccent);
                EXPECT_TRUE(at) << "the accent's colour button is drawn";
                if (!at) return false;
                button = *at;
                click_at(window, button);
                next(Step::pick);
            }
            return !awaits.failed();
        case Step::pick:
            if (!pick_clicked_at && frame > step_frame + 3 && window_test::layers_still(window)) {
                window_test::write_png(window, "kestrava-settings-profile-colours-picker.png");
                // Near the top right of the picker's square, which opens 8 under the 56 × 32 button.
                click_at(window, {button.x - 28 + 12 + 170, button.y + 16 + 8 + 12 + 10});
                pick_clicked_at = frame;
            }
            if (pick_clicked_at && frame == pick_clicked_at + 4) {
                EXPECT_TRUE(edit && edit->theme_colors) << "a colour was picked";
                if (!edit || !edit->theme_colors) return false;
                EXPECT_EQ((*edit->theme_colors)[0], kPrimary) << "the primary colour stays";
                EXPECT_NE((*edit->theme_colors)[1], kAccent);
                picked = (*edit->theme_colors)[1];
                click_at(window, {1000, 170});  // beside the page's title: closes the picker
                next(Step::picked);
            }
            return frame < step_frame + 200;
        case Step::picked:
            if (frame > step_frame + 6 && window_test::layers_still(window)) {
                window_test::write_png(window, "kestrava-settings-profile-colours.png");
                const auto save = window_test::middle_of_colour(window, 0x248046);
                EXPECT_TRUE(save) << "the unsaved-changes bar offers Save Changes";
                if (!save) return false;
                click_at(window, *save);
                next(Step::save);
            }
            return true;
        case Step::save:
            if (awaits.until(!scene.requests_to("PATCH", "/api/v9/users/@me/profile").empty(), "the save at the fake"))
                next(Step::sent);
            return !awaits.failed();
        case Step::sent:
            return false;
        }
        return false;
    });
    const auto sent = scene.requests_to("PATCH", "/api/v9/users/@me/profile");
    ASSERT_EQ(sent.size(), 1u);
    ASSERT_TRUE(picked);
    const auto body = boost::json::parse(sent.front().body).as_object();
    EXPECT_FALSE(body.contains("bio")) << "unchanged texts stay out";
    ASSERT_TRUE(body.contains("theme_colors"));
    const auto& colours = body.at("theme_colors").as_array();
    ASSERT_EQ(colours.size(), 2u);
    EXPECT_EQ(colours[0].to_number<std::uint32_t>(), kPrimary);
    EXPECT_EQ(colours[1].to_number<std::uint32_t>(), *picked);
    EXPECT_TRUE(scene.requests_to("PATCH", "/api/v9/users/@me").empty()) << "the display name did not change";
}

}  // namespace
