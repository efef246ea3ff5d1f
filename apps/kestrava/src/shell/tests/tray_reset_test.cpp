// The tray reset's wait for the logouts: it ends when every reply came or at
// the deadline, whatever the service did.
#include "shell/tray_reset.hpp"

#include <gtest/gtest.h>

#include <set>

namespace {

using kestrava::shell::Instant;
using kestrava::shell::kResetWait;
using kestrava::shell::ResetRun;

TEST(TrayReset, WaitsForEveryReplyButNoLongerThanTheDeadline) {
    const Instant start{};
    const struct {
        const char* what;
        // Keys whose reply has come; the run below waits for "a" and "b".
        std::set<std::string> answered;
        Instant now;
        bool over;
        std::size_t still_awaited;
    } cases[] = {
        {"no reply yet", {}, start + std::chrono::seconds(1), false, 2},
        {"one of two replies", {"a"}, start + std::chrono::seconds(1), false, 1},
        {"both replies", {"a", "b"}, start + std::chrono::seconds(1), true, 0},
        {"the service unreachable, at the deadline", {}, start + kResetWait, true, 2},
        {"a reply that came late", {"b"}, start + kResetWait + std::chrono::seconds(3), true, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new run for each case, because reset_wait_over takes the answered keys out of replies.
        ResetRun run{.deadline = start + kResetWait, .replies = {"a", "b"}};
        EXPECT_EQ(kestrava::shell::reset_wait_over(run, c.now, [&](const std::string& key) { return c.answered.contains(key); }),
                  c.over);
        // The deadline ends the wait without clearing the list: three seconds past it the late "b"
        // is still taken out, which leaves 1.
        EXPECT_EQ(run.replies.size(), c.still_awaited);
    }
    // With no replies to wait for, the wait is over at once, well before the deadline, although
    // the predicate answers false.
    ResetRun nothing_to_wait_for{.deadline = start + kResetWait, .replies = {}};
    EXPECT_TRUE(kestrava::shell::reset_wait_over(nothing_to_wait_for, start, [](const std::string&) { return false; }));
}

}  // namespace
