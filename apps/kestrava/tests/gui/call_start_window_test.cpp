// Starting a private call as a person does, through the real backend to the
// fake service and the fake voice server: the direct-message menu's Call row
// asks the service whether the others can be rung, joins and rings them once
// connected; the conversation header's call button asks too (a refusal
// joins nothing) and its video-call button turns the camera on once the call
// connects.

#include <gtest/gtest.h>

#include <SDL.h>
#include <boost/json/parse.hpp>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>

#include "app/app.hpp"
#include "call/call_state.hpp"
#include "pages/header_rules.hpp"
#include "person_walk.hpp"
#include "real_backend_window.hpp"
#include "support/fake_voice/fake_voice_server.hpp"
#include "window/window.hpp"

namespace call_start_window {

using discord::model::Id;
using kestrava::App;
using kestrava::window::Window;
using window_test::RealBackendScene;
using window_test::Walker;
using window_test::WalkStep;

// The same number stands as text in kDmPath, in the private_channels entry of the world's JSON and
// in the "500" given to VoiceJoinAnswers, so all of them must change together.
constexpr std::uint64_t kDm = 500;
const std::string kDmPath = "/api/v9/channels/500";
// Left, top, right and bottom edges: x from 72 to 375. Searches for "wren" are held to this
// column, so the same name painted elsewhere, such as in an open conversation, can't match.
const ImVec4 kColumn{72, 0, 375, 800};  // the home list, right of the rail

// The signed-in user with one conversation, with wren.
RealBackendScene::World world_with_a_conversation() {
    // The guild matters although neither test calls in it: the walk begins in its #general, so
    // to_the_home_list has a real move to make before place().guild is empty. Channel type 1 is a
    // direct message.
    return {boost::json::parse(R"({
      "v": 9, "session_id": "s1", "user": {"id": "4242", "username": "ana"}, "users": [], "merged_members": [[]],
      "private_channels": [{"id": "500", "type": 1, "last_message_id": "500",
                            "recipients": [{"id": "77", "username": "wren"}]}],
      "guilds": [{"id": "100", "name": "Home base", "owner_id": "4242", "roles": [], "members": [],
                  "channels": [{"id": "200", "type": 0, "name": "general", "position": 0}]}]})"),
            RealBackendScene::kGuild, RealBackendScene::kGeneral};
}

// A walk through the scene's window once #general shows.
void walk(RealBackendScene& scene, const std::function<std::vector<WalkStep>(Walker&)>& plan) {
    // Declared before the steps because their lambdas keep references to it; it has to outlive
    // them.
    Walker walker;
    std::optional<window_test::Walk> steps;
    scene.run([&](Window& window, App& app, int) {
        walker.window = &window;
        walker.app = &app;
        walker.pointer.attach(window);
        // The plan is built once, on the first frame, after the walker has its window, app and
        // pointer. Later frames refresh those pointers but keep the same steps.
        if (!steps) steps.emplace(plan(walker));
        walker.pointer.keep_frames_coming();
        // The step runs before the texts are cleared, since its conditions search them; clearing
        // first would leave them nothing to find.
        const bool more = steps->next();
        walker.texts.clear();
        return more;
    });
    // Empty if the scene never ran a frame, and the next line dereferences it. A failed ASSERT
    // leaves this helper but not the calling test, whose own checks still run.
    ASSERT_TRUE(steps);
    EXPECT_TRUE(steps->done()) << "waited for " << steps->waiting_for();
}

std::vector<WalkStep> to_the_home_list(Walker& w) {
    return {{"the pointer on the home tile", [&w] { w.pointer.move_to({36, 56}); }, [] { return true; }},
            {"the home list with wren", [&w] { w.pointer.click(); },
             [&w] { return !w.app->place().guild && w.still() && w.texts.shows("wren", kColumn); }}};
}

// A call can be current before its voice connection is up, so the channel alone isn't enough.
bool connected(const App& app) {
    const auto& call = app.voice_call().current;
    return call && call->channel == Id(kDm) && call->connected;
}

TEST(WindowCallStart, TheConversationMenusCallRowChecksJoinsAndRingsOnceConnected) {
    test_support::FakeVoiceServer voice_server;  // on 127.0.0.1, as the service is
    RealBackendScene scene("kestrava-call-start-menu", world_with_a_conversation());
    // A ringable answer is what leads to the POST stubbed next; the header test answers false and
    // expects no ring.
    scene.http().on("GET", kDmPath + "/call",
                    [](const test_support::HttpRequestSeen&) { return test_support::HttpReply::json(200, R"({"ringable": true})"); });
    scene.http().on("POST", kDmPath + "/call/ring",
                    [](const test_support::HttpRequestSeen&) { return test_support::HttpReply::empty(204); });
    // Filled by the first step, because it needs the gateway connection of a running scene, and
    // kept out here so that it lasts through the whole walk.
    std::optional<window_test::VoiceJoinAnswers> answers;
    walk(scene, [&](Walker& w) {
        return window_test::steps_of(
            WalkStep{"the gateway's voice answers",
                     [&] { answers.emplace(scene.gateway_connection(), voice_server.ws_url(), std::nullopt, "500"); },
                     [] { return true; }},
            to_the_home_list(w),
            WalkStep{"the conversation's menu",
                     [&w] {
                         // The row is looked up when the step acts: the plan is built while
                         // #general shows, before the home list is open.
                         if (const auto row = w.texts.find("wren", kColumn)) w.pointer.move_to(window_test::centre_of(*row));
                         w.pointer.secondary_click();
                     },
                     [&w] { return w.shows_in_area("dm_menu", "Call"); }},
            w.picture("kestrava-call-start-menu"),
            w.click_on("Call", "the service asked whether wren can be rung",
                       [&] { return !scene.requests_to("GET", kDmPath + "/call").empty(); }),
            WalkStep{"the call connected", {}, [&w] { return connected(*w.app); }},
            WalkStep{"the others rung", {}, [&] { return !scene.requests_to("POST", kDmPath + "/call/ring").empty(); }},
            w.picture("kestrava-call-start-rung"));
    });
    answers.reset();
    const auto rings = scene.requests_to("POST", kDmPath + "/call/ring");
    // The walk went on as soon as one ring was seen, so a second one would show up here. It is an
    // ASSERT because rings[0] is read next.
    ASSERT_EQ(rings.size(), 1u) << "rung once";
    // Both sides are parsed, so spacing in the body makes no difference.
    EXPECT_EQ(boost::json::parse(rings[0].body), boost::json::parse(R"({"recipients": null})"));
}

// The header's buttons, from the right: the search box, then 40 points a
// button (profile, add people, pins, video call, call) in a 1280-point window.
SDL_Point header_button(std::size_t from_the_right) {
    // Without a painted header the pointer goes to the window's corner, so steps using this come
    // after the one that waits for the header.
    const auto header = window_test::panel_rect("channel_header");
    if (!header) return {0, 0};
    const float right = header->z - 8 - kestrava::pages::kSearchBoxWidth - 12;
    // Counted from zero: profile is 0, video call 3 and call 4. Those last two land 136 and 176
    // points left of `right`.
    return {static_cast<int>(right - 40 * static_cast<float>(from_the_right) - 16),
            static_cast<int>((header->y + header->w) / 2)};
}

TEST(WindowCallStart, TheHeadersCallButtonsCheckFirstAndTheVideoCallTurnsTheCameraOn) {
    test_support::FakeVoiceServer voice_server;
    RealBackendScene scene("kestrava-call-start-header", world_with_a_conversation());
    scene.http().on("GET", kDmPath + "/messages",
                    [](const test_support::HttpRequestSeen&) { return test_support::HttpReply::json(200, "[]"); });
    // Given out in order: the voice call button's check gets the 403, the video button's check the
    // 200. Not ringable is no refusal: that call still connects, but rings nobody.
    scene.http().script("GET", kDmPath + "/call",
                        {test_support::HttpReply::json(403, R"({"message": "Cannot send messages to this user", "code": 50007})"),
                         test_support::HttpReply::json(200, R"({"ringable": false})")});
    std::optional<window_test::VoiceJoinAnswers> answers;
    bool refused_joined = false, camera_asked = false;
    // The steps compare this with exactly 1 and then 2, so each press must have sent one check of
    // its own.
    const auto checks = [&] { return scene.requests_to("GET", kDmPath + "/call").size(); };
    // The camera is asked for in the frame the call connects; without a camera here its start then fails.
    const auto note_camera = [&camera_asked](App& app) {
        // Once true it stays true, because the pending state may have passed by the time a later
        // frame looks.
        camera_asked = camera_asked || app.voice_call().camera_pending || app.call().video.own_camera ||
                       std::ranges::any_of(app.toasts(), [](const auto& toast) {
                           return toast.text.starts_with("Couldn't turn on your camera");
                       });
        return camera_asked;
    };
    walk(scene, [&](Walker& w) {
        // The position is worked out when the step acts, as the header isn't there when the plan
        // is built. The index is copied because the step outlives this call.
        const auto on_button = [&w](std::size_t from_the_right) {
            return WalkStep{"the pointer on a header button", [&w, from_the_right] { w.pointer.move_to(header_button(from_the_right)); },
                            [] { return true; }};
        };
        return window_test::steps_of(
            WalkStep{"the gateway's voice answers",
                     [&] { answers.emplace(scene.gateway_connection(), voice_server.ws_url(), std::nullopt, "500"); },
                     [] { return true; }},
            to_the_home_list(w),
            w.click_on("wren", "the conversation with its header",
                       [&w] { return w.app->place().channel == Id(kDm) && window_test::panel_rect("channel_header") && w.still(); },
                       kColumn),
            on_button(4),
            WalkStep{"Start Voice Call refused by the service", [&w] { w.pointer.click(); },
                     [&] {
                         const auto& toasts = w.app->toasts();
                         return checks() == 1 && !toasts.empty() && toasts.back().text.starts_with("You can't call this person");
                     }},
            WalkStep{"nobody joined", {}, [&] {
                         // Sampled here and judged after the walk: the video call that follows
                         // sets `current` too, so a later look couldn't tell the two apart.
                         refused_joined = w.app->voice_call().current.has_value();
                         return true;
                     }},
            on_button(3),
            WalkStep{"Start Video Call checked and connected", [&w] { w.pointer.click(); },
                     [&] {
                         // Called on every frame of the wait, ahead of the return, so a camera
                         // request in the connecting frame itself is noted.
                         note_camera(*w.app);
                         return checks() == 2 && connected(*w.app);
                     }},
            WalkStep{"the camera asked for", {}, [&] { return note_camera(*w.app); }},
            w.picture("kestrava-call-start-video"));
    });
    answers.reset();
    EXPECT_FALSE(refused_joined) << "a refused check joins nothing";
    EXPECT_TRUE(camera_asked) << "the video call turns the camera on once connected";
    // Covers both presses, the refused one and the one that connected.
    EXPECT_TRUE(scene.requests_to("POST", kDmPath + "/call/ring").empty()) << "not ringable: nobody rung";
}

}  // namespace call_start_window
