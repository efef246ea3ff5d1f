// The client presents the system's languages and time zone: a run signed in
// at the fake service sends them with its requests, as the accept-language
// and time-zone headers and as the client properties' system locale.

#include <gtest/gtest.h>

#include <boost/json/parse.hpp>

#include <cstdlib>
#include <optional>
#include <string>

#include "app/app.hpp"
#include "real_backend_window.hpp"
#include "util/base64.hpp"
#include "window/window.hpp"
#include "window_test_support.hpp"

namespace {

TEST(WindowClientIdentity, RequestsCarryTheSystemsLanguagesAndTimeZone) {
    ::setenv("LANGUAGE", "de_DE.UTF-8:fr_FR", 1);
    ::setenv("TZ", "Europe/Berlin", 1);
    window_test::RealBackendScene scene("kestrava-client-identity");
    scene.run([](kestrava::window::Window&, kestrava::App&, int frame) { return frame < 2; });
    ::unsetenv("LANGUAGE");
    ::unsetenv("TZ");

    // #general's history, asked for by the backend once READY came.
    const auto requests = scene.requests_to("GET", "/api/v9/channels/200/messages");
    ASSERT_FALSE(requests.empty());
    const auto& request = requests.front();
    EXPECT_EQ(request.header("accept-language"), "de-DE,fr-FR;q=0.9");
    EXPECT_EQ(request.header("x-discord-timezone"), "Europe/Berlin");
    const auto properties = request.header("x-super-properties");
    ASSERT_TRUE(properties);
    const auto decoded = util::base64_decode(*properties);
    ASSERT_TRUE(decoded);
    const auto json = boost::json::parse(*decoded);
    EXPECT_EQ(json.at("system_locale"), "de-DE");
}

}  // namespace
