/*
 * Checks when a message falls on a new local day and what the bar above the list says about unread
 * messages. Messages are built from UTC times that also go into their ids, while the expected
 * texts are in São Paulo time, three hours behind, so a mix-up of the two shows as a wrong hour or
 * day. Layout is run with a callback that records the row plans instead of drawing them. The bar
 * tests share a fixture that fixes the clock style, since that setting belongs to the whole
 * process.
 */
#include <gtest/gtest.h>

#include <date/tz.h>

#include "chat/message_list.hpp"
#include "chat/tests/chat_fixture.hpp"
#include "chat/unread_marker.hpp"
#include "i18n/dates.hpp"

namespace kestrava::chat {
namespace {

using namespace testing;
using namespace std::chrono;

// Ids count milliseconds from this instant rather than from the Unix epoch, so it must agree with
// the value the code under test adds back; otherwise every time in the bar shifts.
constexpr std::uint64_t kEpochMs = 1'420'070'400'000;

// Milliseconds since the service's epoch of a UTC time.
std::uint64_t service_ms(sys_seconds at) {
    // The result is unsigned, so the time given must not be earlier than the service's epoch, or
    // the subtraction wraps round to a huge number.
    return static_cast<std::uint64_t>(duration_cast<milliseconds>(at.time_since_epoch()).count()) - kEpochMs;
}

sys_seconds utc(int y, unsigned m, unsigned d, int h, int min) {
    return sys_days{std::chrono::year{y} / m / d} + hours{h} + minutes{min};
}

// São Paulo keeps UTC-3 all year.
i18n::Clock sao_paulo(sys_seconds now) { return {date::locate_zone("America/Sao_Paulo"), now}; }

// A null zone means UTC. 01:30 UTC is 22:30 of the day before in São Paulo, 03:00 UTC is exactly
// local midnight and already the new day, and 23:59 at -03:00 is 02:59 UTC of the next day. A
// stamp that cannot be parsed gives no day.
TEST(LocalDates, DaysChangeAtLocalMidnight) {
    const auto* zone = date::locate_zone("America/Sao_Paulo");
    struct Case {
        std::string stamp;
        sys_days utc_day, local_day;
    };
    const Case cases[] = {
        {"2026-12-18T01:30:00+00:00", sys_days{std::chrono::year{2026} / 12 / 18}, sys_days{std::chrono::year{2026} / 12 / 17}},
        {"2026-12-18T03:00:00.123+00:00", sys_days{std::chrono::year{2026} / 12 / 18}, sys_days{std::chrono::year{2026} / 12 / 18}},
        {"2026-12-17T23:59:00-03:00", sys_days{std::chrono::year{2026} / 12 / 18}, sys_days{std::chrono::year{2026} / 12 / 17}},
    };
    for (const auto& c : cases) {
        const Message m = message_at(1, user(2, "bob"), "hi", c.stamp);
        EXPECT_EQ(message_day(m, nullptr), c.utc_day) << c.stamp;
        EXPECT_EQ(message_day(m, zone), c.local_day) << c.stamp;
    }
    EXPECT_FALSE(message_day(message_at(1, user(2, "bob"), "hi", "yesterday"), zone));

    // Two messages 20 minutes apart across local midnight (02:50 and 03:10 UTC): a new day, a new group.
    MessageList list;
    list.loaded = true;
    list.messages = {message_at(service_ms(utc(2026, 12, 18, 2, 50)), user(2, "bob"), "a", "2026-12-18T02:50:00+00:00"),
                     message_at(service_ms(utc(2026, 12, 18, 3, 10)), user(2, "bob"), "b", "2026-12-18T03:10:00+00:00")};
    for (const auto* z : {static_cast<const date::time_zone*>(nullptr), zone}) {
        // The memory is created anew for each zone, so the second layout cannot reuse anything
        // from the first.
        ListMemory memory;
        std::vector<bool> separators;
        lay_out_messages(memory, list, {.width = 800, .visible_height = 545, .zone = z}, [&](const RowPlan& row) {
            // One entry is added per call, so the comparison below also requires exactly one call
            // for each of the two messages, in list order.
            separators.push_back(row.day_separator);
            return 40.0f;
        });
        // The first row has a separator in both zones. The second gets one only in local time,
        // where the messages are at 23:50 and 00:10; in UTC both fall on the same day.
        EXPECT_EQ(separators, (std::vector<bool>{true, z != nullptr})) << (z ? "local" : "UTC");
    }
}

// Times must be given in ascending order, as the messages are appended just as they come.
MessageList unread_list(std::initializer_list<std::pair<sys_seconds, std::uint64_t>> messages, bool has_more = false) {
    MessageList list;
    list.loaded = true;
    list.has_more = has_more;
    for (const auto& [at, author] : messages) list.messages.push_back(message_at(service_ms(at), user(author, "p")));
    return list;
}

// The bar's times are written on the 24-hour clock; the process-wide setting is
// given back afterwards.
class NewMessagesBar : public ::testing::Test {
protected:
    void SetUp() override { i18n::set_24_hour(true); }
    void TearDown() override { i18n::set_24_hour(hour24_); }

private:
    // Initialised when the fixture object is built, which happens before SetUp, so it holds the
    // setting from before the test. Reading it after the change would restore the wrong value.
    bool hour24_ = i18n::uses_24_hour();
};

// The marker is the last message read. Of the three after it one is the user's own and is not
// counted, which leaves 2, and the time is that of the first one counted: 13:05 UTC, shown as
// 10:05. With the marker on the newest message there is no text at all.
TEST_F(NewMessagesBar, CountsOthersMessagesSinceTheMarkerInLocalTime) {
    const sys_seconds now = utc(2026, 12, 18, 18, 0);
    const MessageList list = unread_list({{utc(2026, 12, 18, 12, 0), 2},
                                          {utc(2026, 12, 18, 13, 5), 2},
                                          {utc(2026, 12, 18, 13, 6), 1},   // mine
                                          {utc(2026, 12, 18, 13, 7), 3}});
    const Id read = list.messages[0].id;
    const Id me{1};
    EXPECT_EQ(first_unread(list, read, me), list.messages[1].id);
    EXPECT_EQ(new_messages_text(list, read, me, sao_paulo(now)), "2 new messages since 10:05");
    EXPECT_EQ(new_messages_text(list, list.messages[2].id, me, sao_paulo(now)), "1 new message since 10:07");
    EXPECT_FALSE(new_messages_text(list, list.messages[3].id, me, sao_paulo(now)));
    // Read up to yesterday evening, local: the date follows.
    const MessageList late = unread_list({{utc(2026, 12, 18, 2, 0), 2}, {utc(2026, 12, 18, 2, 30), 3}});
    EXPECT_EQ(new_messages_text(late, late.messages[0].id, me, sao_paulo(now)),
              "1 new message since 23:30 on 17 December 2026");
}

// The same list is read with hiding off and on. When on, the blocked author's message is skipped
// by the divider as well as by the count, so the time moves from 10:05 to 10:07; if only one of
// them skipped it, the bar and the divider would disagree.
TEST_F(NewMessagesBar, HiddenMessagesNeitherCountNorTakeTheDivider) {
    const sys_seconds now = utc(2026, 12, 18, 18, 0);
    const MessageList list = unread_list({{utc(2026, 12, 18, 12, 0), 2},
                                          {utc(2026, 12, 18, 13, 5), 3},   // blocked
                                          {utc(2026, 12, 18, 13, 7), 2}});
    Store store = world();
    store.relationships[Id(3)].type = discord::model::RelationshipType::blocked;
    const Id read = list.messages[0].id;
    const HiddenAuthors off(store, {});
    EXPECT_EQ(first_unread(list, read, Id(1), &off), list.messages[1].id) << "with hiding off it counts";
    EXPECT_EQ(new_messages_text(list, read, Id(1), sao_paulo(now), &off), "2 new messages since 10:05");
    const HiddenAuthors blocked(store, {.on = true});
    EXPECT_EQ(first_unread(list, read, Id(1), &blocked), list.messages[2].id);
    EXPECT_EQ(new_messages_text(list, read, Id(1), sao_paulo(now), &blocked), "1 new message since 10:07");
}

// The marker lies before the oldest loaded message and more can be fetched, so 50 is only a lower
// bound and gets a plus sign. The time comes from the marker's own id, 13:00 UTC or 10:00 local,
// not from the first loaded message, which would give 11:00.
TEST_F(NewMessagesBar, MoreUnreadThanLoadedCountsFromTheMarker) {
    const sys_seconds now = utc(2026, 12, 18, 18, 0);
    MessageList list = unread_list({}, true);
    for (int i = 0; i < 50; ++i) list.messages.push_back(message_at(service_ms(utc(2026, 12, 18, 14, i)), user(2, "bob")));
    const Id marker = message_at(service_ms(utc(2026, 12, 18, 13, 0)), user(2, "bob")).id;  // not loaded
    EXPECT_EQ(new_messages_text(list, marker, Id(1), sao_paulo(now)), "50+ new messages since 10:00");
}

// The limit is a distance of 26 between the two positions: 500 - 474 passes and 500 - 475 does
// not. At the bottom even a distance of 400 does not count.
TEST_F(NewMessagesBar, SeenOnceTheDividerIsBelowTheBar) {
    EXPECT_TRUE(divider_seen(500, 474, false));
    EXPECT_FALSE(divider_seen(500, 475, false));
    EXPECT_FALSE(divider_seen(500, 100, true)) << "not while at the bottom";
}

}  // namespace
}  // namespace kestrava::chat
