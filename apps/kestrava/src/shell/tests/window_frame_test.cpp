/*
 * Drives the check of where the graphics driver draws the window, with scripted search answers and
 * made-up instants. A check is restarted, then called once per frame; it asks for markers to be
 * painted, starts a search once enough frames and time have passed, and yields an outcome or tries
 * again. The last test takes finished outcomes and checks which line is reported, what is saved
 * and whether the title bar is switched.
 */
#include "shell/window_frame.hpp"

#include <gtest/gtest.h>

#include "persistence/local_prefs.hpp"

namespace kestrava::window_frame {
namespace {

using namespace std::chrono_literals;
using Kind = Outcome::Kind;

// Answers each search at once with the next scripted answer.
struct ScriptedSearch {
    // One answer per search; at() throws when more searches start than were scripted, so a surplus
    // one fails the test.
    std::vector<Answer> answers;
    int started = 0;
    MarkerSearch fn() {
        return [this](NativeWindow) {
            std::promise<Answer> promise;
            promise.set_value(answers.at(started++));
            // The value is set before the future is handed out, so it is ready in the same check
            // call that started the search.
            return promise.get_future();
        };
    }
};

// Frames every 20 ms from `from` until an outcome or `until`.
std::optional<Outcome> run(CheckState& state, Instant& now, Instant until, const MarkerSearch& search) {
    // now is the caller's: on an outcome it stays at that frame, otherwise it ends one 20 ms step
    // past the last frame.
    for (; now <= until; now += 20ms) {
        const CheckStep step = check(state, now, true, 42, search);
        if (step.outcome) return step.outcome;
    }
    return std::nullopt;
}

TEST(WindowFrame, AnswerToOutcome) {
    struct Case {
        // An error of one pixel on either axis counts as in place and is reported as 0, 0. At two
        // pixels the offset is kept, so (0, -2) stays as it is.
        Answer answer;
        Outcome outcome;
    } cases[] = {
        {std::pair{0, 0}, {Kind::in_place, 0, 0}}, {std::pair{1, 1}, {Kind::in_place, 0, 0}},
        {std::pair{-1, 1}, {Kind::in_place, 0, 0}}, {std::pair{2, 0}, {Kind::offset, 2, 0}},
        {std::pair{0, -2}, {Kind::offset, 0, -2}},
    };
    for (const Case& c : cases) {
        ScriptedSearch search{{c.answer}};
        CheckState state;
        Instant now{100s};
        state.restart(now);
        EXPECT_EQ(run(state, now, now + 1s, search.fn()), c.outcome) << c.answer->first << "," << c.answer->second;
        EXPECT_EQ(search.started, 1);
    }
}

TEST(WindowFrame, AsksOnlyAfterThreeFramesAnd60ms) {
    ScriptedSearch search{{std::pair{0, 0}}};
    CheckState state;
    const Instant t0{100s};
    state.restart(t0);
    EXPECT_TRUE(check(state, t0, true, 42, search.fn()).paint_markers);
    EXPECT_FALSE(check(state, t0 + 1ms, true, 42, search.fn()).outcome);
    EXPECT_FALSE(check(state, t0 + 59ms, true, 42, search.fn()).outcome);  // third frame, too early
    EXPECT_EQ(search.started, 0);
    // Both limits are met only here: the third frame came at 59 ms, so the search starts with the
    // fourth.
    EXPECT_TRUE(check(state, t0 + 60ms, true, 42, search.fn()).outcome);
    EXPECT_EQ(search.started, 1);
}

TEST(WindowFrame, ThreeMissesGiveNotSeenAfterTwoWaits) {
    ScriptedSearch search{{std::nullopt, std::nullopt, std::nullopt}};
    CheckState state;
    Instant now{100s};
    state.restart(now);
    ASSERT_FALSE(run(state, now, now + 100ms, search.fn()));
    // now stands one step past the last frame, so this is the frame at 100 ms. The first search
    // was answered by then, and the two waits that follow must bring the outcome 6 to 6.2 s later.
    const Instant first_answer = now - 20ms;
    const auto outcome = run(state, now, now + 10s, search.fn());
    EXPECT_EQ(outcome, Outcome{});
    EXPECT_EQ(search.started, 3);
    EXPECT_GE(now - first_answer, 6s);
    EXPECT_LT(now - first_answer, 6s + 200ms);
}

TEST(WindowFrame, ADroppedSearchCountsAsNotFound) {
    CheckState state;
    Instant now{100s};
    state.restart(now);
    // The promise dies at once, so get() on its future throws a broken_promise error; that has to
    // count as a miss and not escape from the check.
    MarkerSearch gone = [](NativeWindow) { return std::promise<Answer>().get_future(); };
    EXPECT_EQ(run(state, now, now + 10s, gone), Outcome{});

    auto on_screen = search_on_screen(0);  // no window: not found
    ASSERT_EQ(on_screen.wait_for(10s), std::future_status::ready);
    EXPECT_EQ(on_screen.get(), std::nullopt);
}

TEST(WindowFrame, DisabledWhileWaitingPaintsNothing) {
    ScriptedSearch search{{std::pair{0, 0}}};
    CheckState state;
    state.restart(Instant{100s});
    // Ten frames over nine seconds would be ample for a search if the check were enabled.
    for (auto t = 100s; t < 110s; t += 1s) {
        const CheckStep step = check(state, Instant{t}, false, 42, search.fn());
        EXPECT_FALSE(step.paint_markers);
        EXPECT_FALSE(step.outcome);
    }
    EXPECT_EQ(search.started, 0);
    CheckState done;  // the App's starting state: no check at all
    EXPECT_FALSE(check(done, Instant{100s}, true, 42, search.fn()).paint_markers);
}

TEST(WindowFrame, MarkersAreEightBySixPixels) {
    // At a scale of 2, 8 by 6 pixels become 4 by 3 units; the green marker starts where the
    // magenta one ends.
    const auto at2 = markers(2.0f);
    EXPECT_FLOAT_EQ(at2[0].x1, 4.0f);
    EXPECT_FLOAT_EQ(at2[0].y1, 3.0f);
    EXPECT_FLOAT_EQ(at2[1].x0, 4.0f);
    EXPECT_FLOAT_EQ(at2[1].x1, 8.0f);
    EXPECT_EQ(at2[0].rgba, (std::array<uint8_t, 4>{255, 0, 255, 255}));
    EXPECT_EQ(at2[1].rgba, (std::array<uint8_t, 4>{0, 255, 0, 255}));
}

TEST(WindowFrame, ReactionToEachOutcome) {
    struct Case {
        Outcome outcome;
        bool system_title_bar;
        const char* line;
        bool save;
        bool switches;
        const char* frame_checked;
    } cases[] = {
        {{Kind::not_seen}, false, "window: couldn't see where the graphics driver draws the window", false, false, ""},
        {{Kind::in_place}, true, "window: with the system title bar the picture is in place", false, false, ""},
        {{Kind::in_place}, false, "window: the graphics driver draws the window in place", true, false, "llvmpipe, OpenGL 4.5"},
        {{Kind::offset, 3, -2}, true, "window: with the system title bar the picture is still 3 px right and -2 px down",
         false, false, ""},
        {{Kind::offset, 5, 30}, false,
         "window: the graphics driver draws the window 5 px right and 30 px down of where it is; using the system title bar",
         true, true, ""},
    };
    for (const Case& c : cases) {
        CheckState state;
        state.slot = CheckState::Slot::asked;
        LocalPrefs prefs;
        bool system_title_bar = c.system_title_bar;
        const Instant now{100s};
        const Reaction r = act_on_outcome(c.outcome, state, now, system_title_bar, prefs, "llvmpipe, OpenGL 4.5");
        SCOPED_TRACE(c.line);
        EXPECT_EQ(r.line, c.line);
        EXPECT_EQ(r.save_prefs, c.save);
        EXPECT_EQ(r.show_system_title_bar, c.switches);
        EXPECT_EQ(prefs.frame_checked, c.frame_checked);
        EXPECT_EQ(prefs.windows_title_bar, c.switches ? std::optional<bool>(true) : std::nullopt);
        EXPECT_EQ(system_title_bar, c.system_title_bar || c.switches);
        // Turning on the system title bar is followed by a new check from scratch after 1500 ms.
        // An offset found with that bar already on is only reported, as the fourth row shows, so
        // the switch cannot loop.
        if (c.switches) {
            EXPECT_EQ(state.slot, CheckState::Slot::waiting);
            EXPECT_EQ(state.next_attempt, now + 1500ms);
            EXPECT_EQ(state.attempts, 0);
        } else {
            EXPECT_EQ(state.slot, CheckState::Slot::done);
        }
    }
}

}  // namespace
}  // namespace kestrava::window_frame
