/*
 * Checks how the message list decides where to scroll. A frame has two steps: plan_scroll says
 * which message to place and whether to stick to the end, then follow_up takes the outcome of the
 * layout and moves the view, saves the place or asks for older messages. ScrollTracking carries
 * the state from frame to frame: saved places, the jump target, a pending restore and the deadline
 * for following the end. Times are passed in as plain seconds, so the tests step through frames
 * without waiting.
 */
#include <gtest/gtest.h>

#include <utility>

#include "chat/scroll_tracking.hpp"
#include "chat/tests/chat_fixture.hpp"

namespace kestrava::chat {
namespace {

using namespace testing;

MessageList loaded(std::initializer_list<std::uint64_t> ms, bool has_more = false) {
    MessageList list;
    list.loaded = true;
    list.has_more = has_more;
    for (const auto at : ms) list.messages.push_back(message_at(at, user(2, "bob")));
    return list;
}

// Builds the message just as loaded does, for its id alone. The comparisons rest on message_at
// giving the same id for the same time.
Id id_at(std::uint64_t ms) { return message_at(ms, user(2, "bob")).id; }

TEST(ScrollTracking, SendingFollowsTheEndForOneSecondAndForgetsTheSavedPlace) {
    ScrollTracking tracking;
    tracking.save(kChannel, {Id(5), 12});
    // stick_to_bottom takes no time of its own, so the last noted frame time has to be set first:
    // 10.0 plus one second gives the deadline 11.0, which itself still counts.
    tracking.note_frame_time(10.0);
    tracking.stick_to_bottom(kChannel);
    EXPECT_FALSE(tracking.saved(kChannel));
    EXPECT_TRUE(tracking.follows_bottom(kChannel, 10.5));
    EXPECT_TRUE(tracking.follows_bottom(kChannel, 11.0));
    // Asking changes the state: this call finds the deadline passed and drops it, so the order of
    // these checks matters. The next one asks about 10.5 again and now gets false.
    EXPECT_FALSE(tracking.follows_bottom(kChannel, 11.01));
    EXPECT_FALSE(tracking.follows_bottom(kChannel, 10.5)) << "the passed deadline is gone";
    EXPECT_FALSE(tracking.follows_bottom(kDm, 10.5));
}

TEST(ScrollTracking, AJumpHighlightsAtOnceAndFadesOverTwoSeconds) {
    ScrollTracking tracking;
    const MessageList list = loaded({1000, 2000, 3000});
    tracking.set_jump_target(kChannel, id_at(2000));
    const ScrollPlan plan = plan_scroll(tracking, kChannel, list, 5.0);
    EXPECT_FALSE(plan.stick_to_bottom) << "new messages must not pull the view away";
    EXPECT_EQ(plan.target, id_at(2000));
    EXPECT_FLOAT_EQ(tracking.jump_highlight(kChannel, id_at(2000), 5.0), 1.0f);
    EXPECT_FLOAT_EQ(tracking.jump_highlight(kChannel, id_at(1000), 5.0), 0.0f);

    ListOutcome outcome;
    outcome.target = TargetPlace{1000, 60};
    const ScrollFrame frame{.channel_id = kChannel, .list = list, .visible_top = 0, .visible_height = 400,
                            .outcome = outcome, .anchor = {}, .now = 5.0, .settled = true};
    const ScrollFollowUp up = follow_up(tracking, frame);
    ASSERT_TRUE(up.glide_to);
    // The row's middle goes to the view's middle: top 1000 plus half of its height 60, less half
    // of the view's 400, is 830.
    EXPECT_FLOAT_EQ(*up.glide_to, 1000 + 30 - 200) << "centred";
    EXPECT_FALSE(up.apply_correction);
    EXPECT_TRUE(plan_scroll(tracking, kChannel, list, 5.5).stick_to_bottom) << "arrived";
    // The fade counts from the arrival at 5.0, so at 6.0 one of its two seconds is over and half
    // of the highlight is left.
    EXPECT_FLOAT_EQ(tracking.jump_highlight(kChannel, id_at(2000), 6.0), 0.5f);
    // follow_up is what removes the target, on the first frame at or after 5.0 + 2 = 7.0.
    follow_up(tracking, {.channel_id = kChannel, .list = list, .outcome = {}, .now = 7.0});
    EXPECT_EQ(tracking.jump_target(kChannel), nullptr) << "removed two seconds after arriving";
}

// Rows above the message take their measured heights while the view glides to
// it: for half a second the glide follows the message, then the view holds still.
TEST(ScrollTracking, AJumpFollowsItsMessageWhileTheRowsSettle) {
    ScrollTracking tracking;
    const MessageList list = loaded({1000, 2000, 3000});
    tracking.set_jump_target(kChannel, id_at(2000));
    // Runs one whole frame, plan and then follow-up. Both work on the same tracking, so the calls
    // below must stay in order of time. The outcome gets a place only if the plan asked for one.
    const auto at = [&](double now, float target_y) {
        const ScrollPlan plan = plan_scroll(tracking, kChannel, list, now);
        ListOutcome outcome;
        if (plan.target) outcome.target = TargetPlace{target_y, 60};
        return std::pair{plan, follow_up(tracking, {.channel_id = kChannel, .list = list, .visible_top = 0,
                                                    .visible_height = 400, .outcome = outcome, .now = now,
                                                    .settled = true})};
    };
    EXPECT_FLOAT_EQ(*at(5.0, 1000).second.glide_to, 830);
    const auto [plan, moved] = at(5.1, 640);
    EXPECT_EQ(plan.target, id_at(2000)) << "the message is still placed every frame";
    EXPECT_FALSE(plan.stick_to_bottom);
    ASSERT_TRUE(moved.glide_to) << "aimed again where it moved to";
    EXPECT_FLOAT_EQ(*moved.glide_to, 640 + 30 - 200);
    EXPECT_FALSE(moved.apply_correction) << "the glide is not undone by the anchor";
    EXPECT_FALSE(at(5.2, 640).second.glide_to) << "not aimed again where it stayed";
    // The half second began at 5.0, so at 5.6 the plan names no message and the 100 given here
    // never reaches the outcome.
    const auto [late_plan, late] = at(5.6, 100);
    EXPECT_FALSE(late_plan.target) << "settled: the view is the user's again";
    EXPECT_FALSE(late.glide_to);
    EXPECT_TRUE(late.apply_correction);
    EXPECT_TRUE(late.repaint) << "the highlight still fades";
}

TEST(ScrollTracking, ASavedPlaceComesBackOnReturn) {
    ScrollTracking tracking;
    const MessageList list = loaded({1000, 2000, 3000});
    ListOutcome outcome;
    const auto frame = [&](float top, std::optional<MessageAnchor> anchor, bool settled = true) {
        return ScrollFrame{.channel_id = kChannel, .list = list, .visible_top = top, .visible_height = 400,
                           .outcome = outcome, .anchor = anchor, .now = 1.0, .settled = settled};
    };
    // The same frame is sent twice, differing only in settled, so that flag alone decides whether
    // the place is saved.
    follow_up(tracking, frame(150, MessageAnchor{id_at(2000), 100}, false));
    EXPECT_FALSE(tracking.saved(kChannel)) << "a list that has not reached its place yet saves nothing";
    follow_up(tracking, frame(150, MessageAnchor{id_at(2000), 100}));
    ASSERT_TRUE(tracking.saved(kChannel));
    EXPECT_EQ(tracking.saved(kChannel)->message_id, id_at(2000));
    // The offset is the view's top less the message's top, 150 - 100 = 50. Kept relative to the
    // message, the place stays right when rows above it change height.
    EXPECT_FLOAT_EQ(tracking.saved(kChannel)->offset, 50);

    ASSERT_TRUE(tracking.begin_restore(kChannel));
    const ScrollPlan plan = plan_scroll(tracking, kChannel, list, 2.0);
    EXPECT_EQ(plan.target, id_at(2000));
    EXPECT_FALSE(plan.stick_to_bottom);
    outcome.target = TargetPlace{300, 40};
    const ScrollFollowUp up = follow_up(tracking, frame(900, std::nullopt));
    // The message now lies at 300, so the saved 50 puts the view at 350; the frame's own top of
    // 900 has no part in it. The restore ends with this frame.
    EXPECT_EQ(up.offset_to, 350.0f);
    EXPECT_FALSE(tracking.restore());

    outcome = {};
    outcome.at_bottom = true;
    follow_up(tracking, frame(900, MessageAnchor{id_at(3000), 880}));
    EXPECT_FALSE(tracking.saved(kChannel)) << "at the bottom nothing is kept";
    EXPECT_FALSE(tracking.begin_restore(kChannel));

    // Following the end when a message or a picture makes the content taller: the
    // frame's layout ends below the view, but the view goes on to the new end.
    outcome.at_bottom = false;
    ScrollFrame grown = frame(900, MessageAnchor{id_at(3000), 880});
    grown.following_end = true;
    follow_up(tracking, grown);
    EXPECT_FALSE(tracking.saved(kChannel)) << "a list that follows its end keeps no place";
    grown.following_end = false;  // scrolled up from the end
    follow_up(tracking, grown);
    EXPECT_TRUE(tracking.saved(kChannel));
    tracking.forget_saved(kChannel);

    // A restore not carried out (the channel was left at once) does not outlive the next opening.
    tracking.save(kDm, {id_at(1000), 5});
    tracking.begin_restore(kDm);
    // Nothing is saved for kChannel since forget_saved, so the call returns false, yet it still
    // clears the restore left pending for kDm. One restore at most is pending at a time.
    EXPECT_FALSE(tracking.begin_restore(kChannel));
    EXPECT_FALSE(tracking.restore());
}

TEST(ScrollTracking, ARestoreAsksForOlderPagesAndGivesUpAfterTwenty) {
    ScrollTracking tracking;
    // The saved message is older than both loaded ones, and has_more is true, so it may still lie
    // in an earlier page.
    tracking.save(kChannel, {id_at(10), 0});
    tracking.begin_restore(kChannel);
    const MessageList list = loaded({1000, 2000}, true);
    const ListOutcome outcome;
    const ScrollFrame frame{.channel_id = kChannel, .list = list, .outcome = outcome, .now = 1.0};
    for (int page = 0; page < kMaxRestorePages; ++page)
        ASSERT_TRUE(follow_up(tracking, frame).load_older) << page;
    // The list never grows here, so each call above used up one page request. The call after the
    // last allowed one stops asking, logs and drops the restore, which would otherwise page back
    // without end.
    const ScrollFollowUp last = follow_up(tracking, frame);
    EXPECT_FALSE(last.load_older);
    EXPECT_TRUE(last.log);
    EXPECT_FALSE(tracking.restore());
}

TEST(ScrollTracking, AJumpWinsOverARestore) {
    ScrollTracking tracking;
    const MessageList list = loaded({1000, 2000, 3000});
    tracking.save(kChannel, {id_at(1000), 0});
    tracking.begin_restore(kChannel);
    tracking.set_jump_target(kChannel, id_at(3000));
    EXPECT_EQ(plan_scroll(tracking, kChannel, list, 1.0).target, id_at(3000));
    // A restore left pending would compete with the jump for the view and could pull it back to
    // the saved message.
    EXPECT_FALSE(tracking.restore());
}

TEST(ScrollTracking, AJumpPagesBackAtMostNineTimes) {
    const Id old = id_at(10);
    struct Case {
        LoadedRange list;
        int attempt;
        JumpStep step;
    };
    // Older pages are worth loading only while the message may lie before the loaded range: 10 is
    // older than 1000 and has_more is true. Attempt 9 still loads and attempt 10 gives up. While a
    // page is loading the step is to wait.
    const Case cases[] = {
        {{.has_message = true}, 0, JumpStep::show},
        {{.loading = true}, 3, JumpStep::wait},
        {{.has_more = true, .oldest = id_at(1000)}, 0, JumpStep::load_older},
        {{.has_more = true, .oldest = id_at(1000)}, 9, JumpStep::load_older},
        {{.has_more = true, .oldest = id_at(1000)}, 10, JumpStep::not_found},
        {{.has_more = false, .oldest = id_at(1000)}, 0, JumpStep::not_found},
        {{.has_more = true, .oldest = id_at(5)}, 0, JumpStep::not_found},  // newer than the oldest: deleted
    };
    for (const auto& c : cases) EXPECT_EQ(next_jump_step(c.list, old, c.attempt), c.step) << c.attempt;
}

}  // namespace
}  // namespace kestrava::chat
