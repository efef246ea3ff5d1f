#include <gtest/gtest.h>

#include "chat/composer_tools.hpp"
#include "chat/tests/chat_fixture.hpp"
#include "i18n/dates.hpp"
#include "i18n/i18n.hpp"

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

// The schedule line's moment in the interface language: the month's name and
// the word order are the language's own.
TEST(ScheduledSend, TheMomentIsWrittenInTheInterfaceLanguage) {
    const sys_seconds instant = sys_days{2026y / December / 19} + 9h;
    struct Case {
        const char* language;
        bool hour24;
        const char* when;
    };
    const Case cases[] = {
        {"", false, "19 December at 9:00 am"},
        {"pt-BR", true, "19 de dezembro às 09:00"},
        {"pt-BR", false, "19 de dezembro às 9:00 am"},
    };
    const bool hour24 = i18n::uses_24_hour();
    for (const auto& c : cases) {
        i18n::set_language(c.language);
        i18n::set_24_hour(c.hour24);
        EXPECT_EQ(format_schedule_time(instant, 0s), c.when) << c.language;
    }
    i18n::set_language("");
    i18n::set_24_hour(hour24);
}

}  // namespace
}  // namespace kestrava::chat
