#include <gtest/gtest.h>

#include "chat/composer_tools.hpp"
#include "chat/tests/chat_fixture.hpp"

namespace kestrava::chat {
namespace {

using namespace testing;
using namespace std::chrono;

TEST(ScheduledSend, LocalTimeGoesOutInUtcWithItsMentionsEncoded) {
    Store store = world();
    // 10:30 on 18 December at UTC+2 is 08:30 UTC.
    const sys_seconds instant = sys_days{2026y / December / 18} + 8h + 30min;
    const ScheduledSend schedule{kChannel, instant, 2h};
    const auto request = schedule_message(store, schedule, "  see #general  ", instant - 1h);
    ASSERT_TRUE(request);
    EXPECT_EQ(request->body.at("scheduled_timestamp").as_string(), "2026-12-18T08:30:00.000Z");
    EXPECT_EQ(request->body.at("channel_id").as_string(), "200");
    EXPECT_EQ(request->body.at("content").as_string(), "see <#200>");
    EXPECT_EQ(request->when, "18 December at 10:30 am");
    // A moment not after now is refused.
    const auto late = schedule_message(store, schedule, "see", instant);
    ASSERT_FALSE(late);
    EXPECT_EQ(late.error(), "That time has already passed.");
}

}  // namespace
}  // namespace kestrava::chat
