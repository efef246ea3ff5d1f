// The request log window: over the demo world with entries recorded the way
// the REST client and the picture loader record them, and switched on from
// the settings' Experimental page over the fake service, where it lists the
// message a person sends then.

#include <gtest/gtest.h>

#include <SDL.h>

#include <chrono>
#include <deque>
#include <string>
#include <string_view>

#include "app/app.hpp"
#include "discord/http/clock.hpp"
#include "discord/http/reqlog.hpp"
#include "window/window.hpp"
#include "real_backend_window.hpp"
#include "window_test_support.hpp"

namespace {

using kestrava::App;
using kestrava::window::Window;
using namespace std::chrono_literals;

// Fills the log with five finished requests without any network traffic, each built as an Entry
// and handed to the same record call that takes real ones.
void record_fixture_entries() {
    // Two clocks are read once, before the loop, so all five entries share their times: the HTTP
    // code's own clock gives started, the system clock gives started_at.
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
    // Each row differs in what a list has to show: a plain 200, a 429 held back for 2.5 s, a media
    // file, a request with no status at all, and a 404. The sizes include both sides of a unit's
    // edge: 1023 is one short of 1024, and 1'048'576 is exactly 1024 × 1024.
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
        // The entry is made anew on each pass, so nothing reads it after the move.
        discord::reqlog::record(std::move(entry));
    }
}

// Asserts only that the picture was reached; the rows and counts themselves are to be seen in the
// saved image.
TEST(RequestLogWindow, ListsTheRequestsWithTheMinutesCounts) {
    bool checked = false;
    // The 40 here is the frame pictured below; change both together.
    window_test::StillPictures still({40});
    window_test::run_in_channel("kestrava-request-log", window_test::kGeneral, [&](Window& window, App& app, int shown) {
        const auto frame = still.frame(window, shown);
        // No frame number means no step on this call, so the steps below count the frames given
        // here and not the raw shown value.
        if (!frame) return true;
        if (*frame == 1) {
            // As the Experimental page's switch does: the experiment and the window together.
            app.prefs().experiments.request_log = true;
            app.integrations().request_log.open = true;
            discord::reqlog::set_enabled(true);
            record_fixture_entries();
        }
        if (*frame == 40) {
            window_test::write_png(window, "kestrava-request-log.png");
            checked = true;
            return false;
        }
        return true;
    });
    EXPECT_TRUE(checked);
    // The switch is shared by the whole process, and the next test expects to find it off.
    discord::reqlog::set_enabled(false);
}

// The settings window on a 1280 × 800 screen starts at (40, 40): its sidebar
// search box, the first entry found, and the Request Log switch at the right
// of the Experimental page's last row.
constexpr int kSettingsGearX = 345, kSettingsGearY = 763;
// Sums to (167, 136), and the first entry below to (163, 209); both hold only while the settings
// window starts at (40, 40).
constexpr int kSettingsSearchX = 40 + 17 + 110, kSettingsSearchY = 40 + 12 + 56 + 8 + 20;
constexpr int kSettingsFirstEntryX = 40 + 13 + 110, kSettingsFirstEntryY = 40 + 120 + 8 + 17 + 6 + 18;
constexpr int kRequestLogSwitchX = 1086, kRequestLogSwitchY = 722;

// Matches the whole path, query included: "/channels/200/messages" does not find
// "/channels/200/messages?limit=50". Logged paths also lack the "/api/v9" prefix that the fake
// service's routes carry.
bool lists_request(std::string_view method, std::string_view path) {
    bool found = false;
    // The result is returned straight after this call, so it relies on read running the callback
    // before it returns.
    discord::reqlog::read([&](const std::deque<discord::reqlog::Entry>& log) {
        for (const auto& entry : log) found = found || (entry.method == method && entry.path == path);
    });
    return found;
}

// Recording starts with the Request Log switch, which opens the window; a
// message sent then is listed in it.
TEST(RequestLogWindow, SwitchedOnInTheSettingsItListsTheMessageSentThen) {
    window_test::RealBackendScene scene("kestrava-request-log-switched-on");
    scene.http().on("POST", "/api/v9/channels/200/messages", [](const test_support::HttpRequestSeen&) {
        return test_support::HttpReply::json(200, R"({"id": "300", "channel_id": "200", "content": "hello",
            "timestamp": "2026-12-18T13:00:00Z", "author": {"id": "4242", "username": "ana"}})");
    });
    // recorded_before starts true so that a run which never reaches frame 45 fails its check.
    bool switched_on = false, opened = false, listed = false, recorded_before = true;
    int sent_at = 0;
    scene.run([&](Window& window, App& app, int frame) {
        const auto point = [&](int x, int y) { SDL_WarpMouseInWindow(window.sdl(), x, y); };
        // Each target gets the pointer two frames before its click, so the interface has seen it
        // there when the button goes down.
        if (frame == 1) point(kSettingsGearX, kSettingsGearY);
        if (frame == 3) window_test::person().click({kSettingsGearX, kSettingsGearY});
        if (frame == 8) point(kSettingsSearchX, kSettingsSearchY);
        if (frame == 10) window_test::person().click({kSettingsSearchX, kSettingsSearchY});
        if (frame == 13) window_test::person().type("experimental");
        if (frame == 30) point(kSettingsFirstEntryX, kSettingsFirstEntryY);
        if (frame == 32) window_test::person().click({kSettingsFirstEntryX, kSettingsFirstEntryY});
        if (frame == 34) point(1180, 500);
        if (frame == 45) {
            window_test::write_png(window, "kestrava-request-log-experimental.png");
            // Read before the click at frame 47, while the switch is still untouched.
            recorded_before = discord::reqlog::ENABLED.load();
            point(kRequestLogSwitchX, kRequestLogSwitchY);
        }
        if (frame == 47) window_test::person().click({kRequestLogSwitchX, kRequestLogSwitchY});
        if (frame == 52) {
            switched_on = app.prefs().experiments.request_log;
            opened = app.integrations().request_log.open;
            // Without the switch there is nothing to list, so the run ends here and the checks
            // below tell which part failed.
            if (!switched_on || !opened) return false;
            window_test::key(SDLK_ESCAPE, true);
        }
        if (frame == 53) window_test::key(SDLK_ESCAPE, false);
        if (frame == 60) {
            point(900, 200);
            window_test::person().type("hello");
        }
        if (frame == 66) {
            window_test::person().key(SDLK_RETURN);
            sent_at = frame;
        }
        // Three things must hold in one frame: the request is in the log, the rows panel is drawn
        // and the layers stand still. The answer comes at no fixed frame, so this is tried on
        // every frame after the send.
        if (sent_at > 0 && lists_request("POST", "/channels/200/messages") &&
            window_test::panel_rect("##request_log_rows") && window_test::layers_still(window)) {
            listed = true;
            window_test::write_png(window, "kestrava-request-log-switched-on.png");
            return false;
        }
        return true;
    });
    EXPECT_FALSE(recorded_before) << "recording is off until the switch";
    EXPECT_TRUE(switched_on) << "the click turned the Request Log switch on";
    EXPECT_TRUE(opened) << "turning it on opened the window";
    EXPECT_TRUE(listed) << "the window lists the message sent";
    discord::reqlog::set_enabled(false);
}

}  // namespace
