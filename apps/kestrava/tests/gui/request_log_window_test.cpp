// The request log window over the demo world, with entries recorded the way
// the REST client and the picture loader record them.

#include <gtest/gtest.h>

#include <chrono>

#include "app/app.hpp"
#include "discord/http/clock.hpp"
#include "discord/http/reqlog.hpp"
#include "window/window.hpp"
#include "window_test_support.hpp"

namespace {

using kestrava::App;
using kestrava::window::Window;
using namespace std::chrono_literals;

void record_fixture_entries() {
    const auto now = discord::http::clock()->now();
    const auto wall = std::chrono::system_clock::now();
    struct Fixture {
        const char* method;
        const char* path;
        std::optional<std::uint16_t> status;
        std::chrono::milliseconds took, held;
        std::uint64_t size;
        bool media;
    };
    const Fixture fixtures[] = {
        {"GET", "/channels/200/messages?limit=50", 200, 120ms, 0ms, 18'342, false},
        {"POST", "/channels/200/messages", 429, 80ms, 2500ms, 64, false},
        {"GET", "cdn.discordapp.com/avatars/1/a.png", 200, 40ms, 0ms, 1'048'576, true},
        {"PATCH", "/users/@me/settings-proto/1", std::nullopt, 10'400ms, 0ms, 0, false},
        {"GET", "/users/@me", 404, 95ms, 0ms, 1023, false},
    };
    for (const auto& f : fixtures) {
        discord::reqlog::Entry entry;
        entry.method = f.method;
        entry.path = f.path;
        entry.status = f.status;
        entry.took = f.took;
        entry.held_back = f.held;
        entry.size = f.size;
        entry.media = f.media;
        entry.started = now - 1s;
        entry.started_at = wall;
        discord::reqlog::record(std::move(entry));
    }
}

TEST(RequestLogWindow, ListsTheRequestsWithTheMinutesCounts) {
    bool checked = false;
    window_test::StillPictures still({40});
    window_test::run_in_channel("kestrava-request-log", window_test::kGeneral, [&](Window& window, App& app, int shown) {
        const auto frame = still.frame(window, shown);
        if (!frame) return true;
        if (*frame == 1) {
            app.prefs().experiments.request_log = true;
            discord::reqlog::set_enabled(true);
            record_fixture_entries();
        }
        if (*frame == 5) {
            EXPECT_TRUE(app.integrations().request_log.open) << "turning the experiment on opens it";
        }
        if (*frame == 40) {
            window_test::write_png(window, "kestrava-request-log.png");
            checked = true;
            return false;
        }
        return true;
    });
    EXPECT_TRUE(checked);
    discord::reqlog::set_enabled(false);
}

}  // namespace
