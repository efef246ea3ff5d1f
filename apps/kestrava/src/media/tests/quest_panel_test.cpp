/*
 * Checks the quest panel's text and number functions against tables of inputs, then the step that
 * turns a QuestVideo into the panel's input. The tables centre on the edges: NaN, negative and
 * huge times, a need of zero, and flags that are set together.
 */
#include "media/quest_panel.hpp"

#include <cmath>

#include <gtest/gtest.h>

namespace kestrava::quest_video {
namespace {

TEST(QuestPanel, WatchTimesAndTheBarsShare) {
    // Seconds are cut, not rounded (90.7 gives 1:30), and there is no hours field, so 3600 gives
    // 60:00.
    for (auto [seconds, text] : {std::pair{90.7, "1:30"}, {5.0, "0:05"}, {0.0, "0:00"}, {-3.0, "0:00"}, {NAN, "0:00"},
                                 {3600.0, "60:00"}})
        EXPECT_EQ(watch_time(seconds), text) << seconds;
    EXPECT_FALSE(watch_time(1e300).empty());  // saturates instead of overflowing

    struct Case {
        double position, needed;
        float share;
    };
    // In these rows a need of 0 acts like a need of 1 s, which avoids dividing by zero.
    for (const Case c : {Case{15, 30, 0.5f}, Case{45, 30, 1.0f}, Case{0.5, 0, 0.5f}, Case{3, 0, 1.0f}, Case{NAN, 30, 0.0f},
                         Case{-2, 30, 0.0f}})
        EXPECT_FLOAT_EQ(progress_fraction(c.position, c.needed), c.share) << c.position << " of " << c.needed;
}

TEST(QuestPanel, CaptionsInTheirOrder) {
    struct Case {
        bool plain, completed, ended;
        double position, needed;
        Caption shown;
    };
    // Completed wins over ended when both are set. The position is capped at the need (40 of 30
    // reads 0:30), but a NaN need caps nothing, so 75 stays 1:15.
    const Case cases[] = {
        {true, false, false, 12.5, 30, {"0:12 / 0:30  ·  Picture only, no sound yet", false}},
        {false, true, true, 40, 30, {"Quest complete! Claim your reward from the Quests page.", true}},
        {false, false, true, 20, 30, {"The video ended before the quest's time; play it again to finish.", false}},
        {false, false, false, 40, 30, {"Watched 0:30 of 0:30  ·  Picture only, no sound yet", false}},
        {false, false, false, 75, NAN, {"Watched 1:15 of 0:00  ·  Picture only, no sound yet", false}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(caption(c.plain, c.completed, c.ended, c.position, c.needed), c.shown) << c.shown.text;
}

TEST(QuestPanel, InputsComeFromTheHandleAndItsState) {
    QuestVideo video({.quest_id = 9, .title = "Watch this", .url = {}, .needed = 30, .start = 12},
                     [] {});
    const auto input = panel_input(video, 320, 180, ui::Color32::white());
    EXPECT_EQ(input.title, "Watch this");
    EXPECT_EQ(input.position, 12);
    EXPECT_EQ(input.needed, 30);
    EXPECT_FALSE(input.plain);
}

}  // namespace
}  // namespace kestrava::quest_video
