// The web views' rules that need no web engine: placing, URL tests, log form.
#include <gtest/gtest.h>

#include <cmath>

#include "login/webview_rules.hpp"

namespace {

using kestrava::webview::Frame;
using kestrava::webview::Placement;
using kestrava::webview::Rect;

TEST(WebviewPlace, Table) {
    const float nan = std::nanf("");
    struct Case {
        Rect rect, clip;
        float scale;
        Placement expected;
    };
    const std::vector<Case> cases = {
        // Inside the clip: not clipped, all visible.
        {{10, 20, 110, 70}, {0, 0, 500, 500}, 1, {10, 20, 100, 50, false, 0, 0, 100, 50}},
        // Half under the clip's right edge.
        {{10, 20, 110, 70}, {0, 0, 60, 500}, 1, {10, 20, 100, 50, true, 0, 0, 50, 50}},
        // Clip below and left of the rectangle: the covered sides clamp to the frame.
        {{10, 20, 110, 70}, {50, 60, 500, 500}, 2, {20, 40, 200, 100, true, 80, 80, 200, 100}},
        // 1.5 points at scale 2 is 3; 1.25 at 2 is 2.5, away from zero: 3.
        {{1.5f, 1.25f, 11.5f, 11.25f}, {0, 0, 100, 100}, 2, {3, 3, 20, 20, false, 0, 0, 20, 20}},
        {{-1.25f, 0, 8.75f, 10}, {0, 0, 100, 100}, 2, {-3, 0, 20, 20, true, 3, 0, 20, 20}},
        // A not-a-number clip side leaves the rectangle's own.
        {{0, 0, 10, 10}, {nan, nan, nan, 5}, 1, {0, 0, 10, 10, true, 0, 0, 10, 5}},
        // Beyond 32 bits: saturated.
        {{3e9f, 0, 3e9f, 1}, {nan, nan, nan, nan}, 1, {2147483647, 0, 0, 1, false, 0, 0, 0, 1}},
    };
    for (const auto& c : cases) {
        const auto got = kestrava::webview::place(c.rect, c.clip, c.scale);
        EXPECT_EQ(got, c.expected) << c.rect.min_x << "," << c.rect.min_y << " x" << c.scale << " -> " << got.x << ","
                                   << got.y << " " << got.width << "x" << got.height << " clipped " << got.clipped
                                   << " " << got.left << "," << got.top << "," << got.right << "," << got.bottom;
    }
}

TEST(WebviewPlace, FirstFrameTruncates) {
    EXPECT_EQ(kestrava::webview::first_frame({1.75f, 2.5f, 11.9f, 3}, 2), (Frame{3, 5, 20, 1}));
    EXPECT_EQ(kestrava::webview::first_frame({5, 5, 1, 1}, 1), (Frame{5, 5, 0, 0}));
    EXPECT_EQ(kestrava::webview::first_frame({std::nanf(""), 0, 5, 1}, 1), (Frame{0, 0, 0, 1}));
    EXPECT_EQ(kestrava::webview::first_frame({-1, 0, 1e12f, 1}, 1), (Frame{-1, 0, 4294967295u, 1}));
}

TEST(WebviewUrls, IsWebUrlAndHttpsHost) {
    struct Case {
        const char* text;
        bool web;
        std::optional<std::string> host;
    };
    const std::vector<Case> cases = {
        {"https://Discord.COM/login?x=1", true, "discord.com"},
        {"HTTPS://EXAMPLE.COM/", true, std::nullopt},  // the scheme must be exactly "https"
        {"HTTP://example.com", true, std::nullopt},
        {"http://example.com", true, std::nullopt},
        {"https://user@example.com/", true, std::nullopt},
        {"https://user:pw@example.com/", true, std::nullopt},
        {"https://example.com:8443/a", true, "example.com"},
        {"https://[::1]/", true, "[::1]"},
        // Not the loopback host with a path: a host of its own, refused as a whole.
        {"https://127.0.0.1.evil.example/", false, std::nullopt},
        {"about:blank", false, std::nullopt},
        {"mailto:a@example.com", false, std::nullopt},
        {"kestrava://localhost/", false, std::nullopt},
        {"not a url", false, std::nullopt},
        {"", false, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(kestrava::webview::is_web_url(c.text), c.web) << c.text;
        EXPECT_EQ(kestrava::webview::https_host(c.text), c.host) << c.text;
    }
}

TEST(WebviewUrls, LogForm) {
    const std::string long_path = "https://example.com/" + std::string(200, 'p');
    struct Case {
        std::string text;
        std::string logged;
    };
    const std::vector<Case> cases = {
        {"https://discord.com/login?token=secret#frag", "https://discord.com/login"},
        {"https://user:pw@example.com/a/b?q", "https://example.com/a/b"},
        {long_path, long_path.substr(0, 120)},
        {"not a url?secret=1", "not a url"},
        {"not a url#x", "not a url"},
        {std::string(80, 'x') + " y", std::string(60, 'x')},
        {"about:blank", "about://blank"},
    };
    for (const auto& c : cases) EXPECT_EQ(kestrava::webview::log_url(c.text), c.logged) << c.text;
}

}  // namespace
