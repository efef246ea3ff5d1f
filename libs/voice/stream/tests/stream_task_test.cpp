/*
 * Runs stream sessions end to end against a fake voice server: one session shares generated
 * frames, another watches them, and each reports its events into a Reports collector that the test
 * thread waits on. The first test follows a share from connecting, through the watcher's first
 * picture, to a stop that gives no reason. The second covers failures: settings refused before a
 * session exists, a session that ends by itself, and source names that cannot be resolved.
 * Callbacks may arrive on other threads, so what they share with the test is guarded by a mutex.
 */
#include <gtest/gtest.h>

#include <condition_variable>

#include "support/fake_voice/fake_voice_server.hpp"
#include "util/background_finish.hpp"
#include "voice/screen/settings.hpp"
#include "voice/stream/stream_task.hpp"
#include "voice/transport/signaling_messages.hpp"

using namespace voice;
using namespace std::chrono_literals;

namespace {

struct Reports {
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<StreamEvent> seen;

    // The callback captures this, so the collector has to outlive every session that was given it.
    std::function<void(const StreamEvent&)> sink() {
        return [this](const StreamEvent& event) {
            std::lock_guard lock(mutex);
            seen.push_back(event);
            changed.notify_all();
        };
    }
    // Searches the whole history, so an event that arrived before the call counts too; false means
    // ten seconds passed without one.
    bool wait_for(StreamEvent::Kind kind) {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, 10s, [&] { return std::ranges::count(seen, kind, &StreamEvent::kind) > 0; });
    }
    // Hands out a copy, so a test can inspect it without the lock while callbacks go on adding.
    std::vector<StreamEvent> all() {
        std::lock_guard lock(mutex);
        return seen;
    }
};

screen::CaptureStarter solid_capture() {
    return [](const screen::Settings& settings, screen::capture::Sinks sinks) {
        return screen::capture::Capture::start(settings.fps, std::move(sinks), [] {
            return std::optional(screen::RawFrame{std::vector<uint8_t>(64 * 48 * 4, 128), 64 * 4, 64, 48});
        });
    };
}

}  // namespace

TEST(StreamTask, StreamsUntilStoppedThenEndsWithoutReason) {
    test_support::FakeVoiceServer server({.stream = true});
    transport::set_custom_server(server.http_base());
    const screen::Settings settings{screen::SourceId(screen::Display{1}), 64, 48, 30, false, false};

    Reports own_reports, watch_reports;
    auto own = stream::spawn_own_session({server.ws_url(), stream::StreamIds(2, 11, "s", "t"), own_reports.sink(), {}},
                                         settings, solid_capture());
    ASSERT_TRUE(own) << own.error();
    ASSERT_TRUE(own_reports.wait_for(StreamEvent::Kind::connected));

    std::mutex mutex;
    std::condition_variable painted;
    auto watch = stream::spawn_watch_session({server.ws_url(), stream::StreamIds(2, 22, "w", "t"), watch_reports.sink(), {}},
                                             [&] {
                                                 // Taking the mutex keeps the notification from
                                                 // falling between the waiter's check of the picture
                                                 // and its going to sleep, where it would be lost.
                                                 std::lock_guard lock(mutex);
                                                 painted.notify_all();
                                             });
    ASSERT_TRUE(watch) << watch.error();
    {
        std::unique_lock lock(mutex);
        ASSERT_TRUE(painted.wait_for(lock, 10s, [&] { return (*watch)->picture->latest().has_value(); }));
    }
    EXPECT_EQ((*watch)->picture->latest()->width, 64u);
    // Each handle carries its session's statistics: the share's sent frames, the watcher's received ones.
    EXPECT_GT((*own)->counters()->frames.load(), 0u);
    EXPECT_GT((*watch)->counters()->frames.load(), 0u);
    EXPECT_GT((*watch)->counters()->bytes.load(), 0u);

    (*own)->stop();
    // Read right after stop() without waiting, so the ended event must already be recorded when
    // stop() returns.
    const auto reports = own_reports.all();
    ASSERT_EQ(reports.back().kind, StreamEvent::Kind::ended);
    EXPECT_FALSE(reports.back().reason);
    EXPECT_EQ(std::ranges::count(reports, StreamEvent::Kind::connected, &StreamEvent::kind), 1);
    (*own)->stop();  // a second stop reports nothing more
    EXPECT_EQ(own_reports.all().size(), reports.size());
    // Joining the background work first gives a late report time to show up in the count below.
    util::wait_for_background_finishes();  // the session's and the worker's threads have ended
    EXPECT_EQ(own_reports.all().size(), reports.size()) << "and reported nothing on their way out";
}

TEST(StreamTask, FailuresEndWithTheirText) {
    test_support::FakeVoiceServer server({.stream = true});
    Reports reports;
    // Settings the worker refuses never start a session.
    const screen::Settings odd{screen::SourceId(screen::Display{1}), 63, 48, 30, false, false};
    // The width of 63 is the one difference from the settings the first test streams with.
    EXPECT_EQ(stream::spawn_own_session({server.ws_url(), stream::StreamIds(2, 11, "s", "t"), reports.sink(), {}}, odd,
                                        solid_capture())
                  .error(),
              screen::kWorkerSettingsRefused);
    // A session that ends by itself reports its reason once.
    auto watch = stream::spawn_watch_session({server.ws_url(), stream::StreamIds(1, 22, "w", "t"), reports.sink(), {}});
    ASSERT_TRUE(watch);
    ASSERT_TRUE(reports.wait_for(StreamEvent::Kind::ended));
    EXPECT_EQ(reports.all().back().reason, stream::kUnsupportedServerId);
    EXPECT_EQ(stream::share_settings("camera:1", 720, 30, false).error(), stream::kUnknownSource);
    EXPECT_EQ(stream::share_settings("display:x", 720, 30, false).error(), stream::kUnknownSource);
}
