// The text plugins as a person meets them: a message typed with a tracking
// link and a misspelling the user's replacement rule mends reaches the (fake)
// service cleaned and mended, and shows so in the chat. Pictures land in the
// working directory.

#include <gtest/gtest.h>

#include <SDL.h>
#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>

#include <fstream>
#include <mutex>
#include <optional>
#include <string>

#include "app/app.hpp"
#include "window/window.hpp"
#include "real_backend_window.hpp"
#include "window_test_support.hpp"

namespace {

using kestrava::App;
using kestrava::window::Window;

constexpr const char* kFolder = "kestrava-text-plugins";
constexpr const char* kMessages = "/api/v9/channels/200/messages";

TEST(WindowTextPlugins, ATypedMessageReachesTheServiceWithoutItsTrackerAndWithItsRuleApplied) {
    window_test::RealBackendScene scene(kFolder);
    // ClearURLs is on by default; TextReplace is switched on with one rule.
    std::ofstream(window_test::data_home() / kFolder / "solvane.json")
        << R"({"plugins": {"TextReplace": {"enabled": true, "settings": {"rules": "teh => the"}}}})";
    // The service answers a send with the message as it received it, and the
    // gateway then announces it (which ends the message's pending state).
    std::mutex received_mutex;
    std::optional<boost::json::object> received;
    scene.http().on("POST", kMessages, [&](const test_support::HttpRequestSeen& request) {
        const auto body = boost::json::parse(request.body);
        boost::json::object message{{"id", "901"},
                                    {"channel_id", "200"},
                                    {"guild_id", "100"},
                                    {"type", 0},
                                    {"content", body.at("content")},
                                    {"nonce", body.at("nonce")},
                                    {"timestamp", "2026-12-29T08:00:00.000000+00:00"},
                                    {"author", {{"id", "4242"}, {"username", "ana"}}}};
        std::lock_guard lock(received_mutex);
        received = message;
        return test_support::HttpReply::json(200, boost::json::serialize(message));
    });
    bool requested = false;
    int requested_at = 0;
    scene.run([&](Window& window, App&, int frame) {
        if (frame == 3) window_test::type_like_a_person("teh notes: https://example.com/doc?utm_source=chat&id=3.");
        if (frame == 8) {
            window_test::key(SDLK_RETURN, true);
            window_test::key(SDLK_RETURN, false);
        }
        if (!requested) {
            std::lock_guard lock(received_mutex);
            if (received) {
                scene.gateway_connection()->send_dispatch("MESSAGE_CREATE", *received, 2);
                requested = true;
                requested_at = frame;
            }
        }
        const bool settled = requested && frame > requested_at + 10 && window_test::layers_still(window);
        if (settled) window_test::write_png(window, "kestrava-text-plugins-sent.png");
        return !settled && frame < 400;  // the request reaches the fake from the network thread
    });
    ASSERT_TRUE(requested) << "the message reached the service";
    const auto sent = scene.requests_to("POST", kMessages);
    ASSERT_EQ(sent.size(), 1u);
    const auto body = boost::json::parse(sent.front().body);
    EXPECT_EQ(body.at("content"), "the notes: https://example.com/doc?id=3.");
}

}  // namespace
