/*
 * Checks how often an idle window repaints and what it reports about being idle. The interval
 * rule, the repaint schedule and toast expiry are first combined in a small simulated window loop,
 * then the schedule and the idle signals are tested alone. All instants are made up, so a minute
 * of window time passes at once and frame times can be compared exactly.
 */
#include "shell/frame_pacing.hpp"

#include <gtest/gtest.h>

#include "shell/toasts.hpp"

namespace kestrava::shell {
namespace {

using namespace std::chrono_literals;

TEST(FramePacing, FallbackInterval) {
    struct Case {
        PacingInputs in;
        Duration interval;
    } cases[] = {
        {{}, 4s},
        {{.toasts = true}, 1s},
        {{.typing = true}, 1s},
        {{.in_call = true}, 1s},
        {{.own_stream = true}, 1s},
        {{.watching_streams = true}, 1s},
        {{.sound_playing = true, .in_call = true}, 150ms},  // a looping call sound
        {{.sound_playing = true}, 150ms},
    };
    for (const Case& c : cases) EXPECT_EQ(fallback_interval(c.in), c.interval);
}

// The window loop on an injected clock: it sleeps until the next due frame
// (or until an input arrives) and each frame asks for its fallback repaint.
struct Window {
    RepaintSchedule schedule;
    std::vector<Toast> toasts;
    std::vector<Instant> frames;

    void frame(Instant now) {
        schedule.frame_drawn(now);
        frames.push_back(now);
        // Expiry runs before the interval is chosen, so the frame that removes the last toast
        // already asks for the slow 4 s repaint.
        expire_toasts(toasts, toast_lifetime(5), now);
        schedule.request_after(now, fallback_interval({.toasts = !toasts.empty()}));
    }
    // Runs frames until `until`; an input at `input` (if given) wakes the loop.
    void run_until(Instant until, std::optional<Instant> input = std::nullopt) {
        while (true) {
            // Dereferenced without a check, so frame() must have run once before run_until; from
            // then on each frame leaves a request behind.
            Instant next = *schedule.next_due();
            // An input counts only if it comes before the next due frame, and it is cleared so
            // that it wakes the loop once. Its toast is added before the frame runs, so that frame
            // already picks the 1 s interval.
            if (input && *input < next) {
                next = *input;
                input.reset();
                toasts.push_back({"saved", next, false});
            }
            if (next > until) return;
            frame(next);
        }
    }
};

TEST(FramePacing, IdleWindowDrawsOnlyItsFallbackFrames) {
    Window window;
    const Instant t0{1000s};
    window.frame(t0);
    window.run_until(t0 + 60s);
    // 60 s / 4 s gives 15 frames, plus the one at t0; the frame due exactly at the end still runs.
    ASSERT_EQ(window.frames.size(), 16u);  // t0, then every 4 s
    for (size_t i = 1; i < window.frames.size(); ++i) EXPECT_EQ(window.frames[i] - window.frames[i - 1], 4s);
}

TEST(FramePacing, AToastMakesItOneSecondUntilItExpires) {
    Window window;
    const Instant t0{1000s};
    window.frame(t0);
    window.run_until(t0 + 20s, t0 + 5s);  // a toast pushed by a frame at 5 s
    std::vector<Duration> at;
    for (Instant f : window.frames) at.push_back(f - t0);
    // The input at 5 s comes before the frame due at 8 s and starts the one-second rhythm. At 10 s
    // the toast is 5 s old and goes, so the next frames fall at 14 s and 18 s; 22 s is past the
    // end.
    const std::vector<Duration> expected = {0s, 4s, 5s, 6s, 7s, 8s, 9s, 10s, 14s, 18s};
    EXPECT_EQ(at, expected);
    EXPECT_TRUE(window.toasts.empty());
}

TEST(FramePacing, ScheduleKeepsTheEarliestAndServesWhatIsDue) {
    RepaintSchedule schedule;
    const Instant t0{10s};
    EXPECT_EQ(schedule.sleep_for(t0), std::nullopt);
    schedule.request_after(t0, 4s);
    schedule.request_after(t0, 500ms);
    schedule.request_after(t0, 1s);
    EXPECT_EQ(schedule.sleep_for(t0), Duration(500ms));
    // A request that is overdue gives a sleep of zero, not a negative one.
    EXPECT_EQ(schedule.sleep_for(t0 + 2s), Duration::zero());
    // A frame drawn early leaves the pending request in place; only one at or after the due time
    // serves it.
    schedule.frame_drawn(t0 + 100ms);  // an input frame before it is due
    EXPECT_EQ(schedule.next_due(), t0 + 500ms);
    schedule.frame_drawn(t0 + 500ms);
    // The 4 s and 1 s requests do not come back once the earliest is served: the schedule held
    // only that one.
    EXPECT_EQ(schedule.next_due(), std::nullopt);
}

TEST(FramePacing, IdleSignals) {
    diagnostics::IdleSignals signals;
    publish_idle_signals(signals, {.had_input = true, .secs_since_start = 42});
    EXPECT_EQ(signals.last_input_secs.load(), 42u);
    EXPECT_TRUE(signals.window_shown.load());
    EXPECT_FALSE(signals.busy.load());
    EXPECT_FALSE(signals.in_call.load());

    publish_idle_signals(signals, {.had_input = false, .secs_since_start = 50, .minimized = true, .popup_open = true,
                                   .watching_streams = true});
    EXPECT_EQ(signals.last_input_secs.load(), 42u);  // no input: unchanged
    EXPECT_FALSE(signals.window_shown.load());
    EXPECT_TRUE(signals.busy.load());
    EXPECT_TRUE(signals.in_call.load());

    struct Case {
        IdleInputs in;
        bool busy;
        bool in_call;
    } cases[] = {
        {{.sound_playing = true}, true, false},
        {{.gif_results = true}, true, false},
        {{.in_call = true}, false, true},
        {{.own_stream = true}, false, true},
    };
    for (const Case& c : cases) {
        // The same signals object is used for every row, so flags set by one row must be cleared
        // by the next: `busy` goes from true to false at the third.
        publish_idle_signals(signals, c.in);
        EXPECT_EQ(signals.busy.load(), c.busy);
        EXPECT_EQ(signals.in_call.load(), c.in_call);
    }
}

}  // namespace
}  // namespace kestrava::shell
