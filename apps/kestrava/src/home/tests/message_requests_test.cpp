// The message requests page's model: which requests a tab lists and in what
// order, a row's age and preview line, the preview's width and which answer wins.
#include <gtest/gtest.h>

#include "home/message_requests.hpp"
#include "store/store.hpp"

namespace kestrava::home {
namespace {

// Without `last` the channel has no last message id, which the fallback cases below rely on.
Channel request(std::uint64_t id, std::optional<std::uint64_t> last = std::nullopt, bool spam = false) {
    Channel c;
    c.id = Id(id);
    c.type = discord::model::ChannelType::dm;
    if (last) c.last_message_id = Id(*last);
    c.is_message_request = true;
    c.is_spam = spam;
    return c;
}

std::vector<std::uint64_t> ids(const RequestList& list) {
    std::vector<std::uint64_t> out;
    for (const auto& c : list.requests) out.push_back(c.id.get());
    return out;
}

TEST(MessageRequests, NewestFirstByLastMessageElseOwnIdSpamApart) {
    Store store;
    // The spam requests' last messages, 100 and 90, fall between the others' 500 and 20, so a list
    // that mixed them in would show 40 and 50 in the middle.
    for (const Channel& c : {request(10, 500), request(20), request(30, 15), request(40, 100, true), request(50, 90, true)})
        store.channels.emplace(c.id, c);
    // Its last message id is the highest here, so it would head the list if the request flag were
    // ignored.
    Channel plain_dm = request(60, 9999);
    plain_dm.is_message_request = false;
    store.channels.emplace(plain_dm.id, plain_dm);

    const RequestList requests = collect_requests(store, 0);
    // 500 (ch 10), then ch 20 by its own id, then 15 (ch 30); the plain DM is no request.
    EXPECT_EQ(ids(requests), (std::vector<std::uint64_t>{10, 20, 30}));
    // The spam count does not depend on the tab asked for: both calls give 2.
    EXPECT_EQ(requests.spam_count, 2u);
    const RequestList spam = collect_requests(store, 1);
    EXPECT_EQ(ids(spam), (std::vector<std::uint64_t>{40, 50}));
    EXPECT_EQ(spam.spam_count, 2u);
}

TEST(MessageRequests, ShortDurationSteps) {
    // The cases sit on both sides of each step: 59,999 ms is still "just now" and 60,000 is "1m".
    // Units round down, so the extra 5 ms leaves ten days at "10d".
    const std::pair<std::uint64_t, const char*> cases[] = {
        {0, "just now"},       {59'999, "just now"}, {60'000, "1m"},        {3'599'999, "59m"},
        {3'600'000, "1h"},     {86'399'999, "23h"},  {86'400'000, "1d"},    {10 * 86'400'000ull + 5, "10d"},
    };
    for (const auto& [ms, text] : cases) EXPECT_EQ(short_duration(ms), text) << ms;
}

TEST(MessageRequests, AgeFromTheRequestTimeElseTheLastMessageAndNeverAhead) {
    const std::uint64_t now = 1'766'000'000'000;  // 2025-12-17
    Channel c = request(1);
    EXPECT_EQ(request_age(c, now), std::nullopt) << "neither a timestamp nor a last message";
    c.is_message_request_timestamp = "2025-12-17T19:33:20+00:00";  // now − 0 s
    EXPECT_EQ(request_age(c, now), "just now");
    c.is_message_request_timestamp = "2025-12-17T17:33:20+00:00";
    // Two hours before `now`; the short duration gets "ago" added, whereas "just now" above stands
    // without it.
    EXPECT_EQ(request_age(c, now), "2h ago");
    c.is_message_request_timestamp = "2025-12-17T19:43:20+00:00";  // ten minutes ahead
    EXPECT_EQ(request_age(c, now), std::nullopt);
    // An unreadable timestamp falls back to the last message's creation time.
    c.is_message_request_timestamp = "yesterday";
    // Builds a snowflake id, whose bits from 22 up count milliseconds since the start of 2015,
    // which is 1,420,070,400,000 in Unix time. Taking that and three minutes off `now` before the
    // shift gives an id created three minutes ago.
    c.last_message_id = Id((now - 1420070400000 - 3 * 60'000) << 22);
    EXPECT_EQ(request_age(c, now), "3m ago");
}

TEST(MessageRequests, PreviewLineIsTheFirstLineOfTheFirstMessage) {
    std::unordered_map<std::uint64_t, discord::model::Message> previews;
    // Each call replaces the content of channel 7's preview, creating the entry at first, so the
    // check for a missing preview has to run before any of these.
    const auto with = [&](std::string content) {
        previews[7].content = std::move(content);
        return preview_line(previews, Id(7));
    };
    EXPECT_EQ(preview_line(previews, Id(7)), "Sent you a message");
    // The carriage return is dropped along with the line feed. Content that begins with a line
    // feed gives an empty line, not the text used when there is no preview.
    EXPECT_EQ(with("hello\r\nsecond"), "hello");
    EXPECT_EQ(with("\nafter a line feed"), "");
    EXPECT_EQ(with("one line"), "one line");
}

TEST(MessageRequests, PreviewWidth) {
    EXPECT_FLOAT_EQ(preview_width(1000), 462);
    EXPECT_FLOAT_EQ(preview_width(600), 330);
}

TEST(MessageRequests, TheListsActionBeatsThePreviewsAnswer) {
    // The preview accepts channel 5 throughout, so a result that names channel 9 can only come
    // from the list's action.
    const PreviewAnswer preview{Id(5), true};
    const auto selected = resolve_request_actions(RequestAction{Id(9), kSelect}, preview, false);
    EXPECT_EQ(selected.select, Id(9));
    EXPECT_FALSE(selected.answer) << "a select in the same frame drops the preview's answer";

    // Both the channel and the refusal must come from the list's action, with nothing mixed in
    // from the preview's acceptance.
    const auto declined = resolve_request_actions(RequestAction{Id(9), kDecline}, preview, false);
    ASSERT_TRUE(declined.answer);
    EXPECT_EQ(declined.answer->channel, Id(9));
    EXPECT_FALSE(declined.answer->accept);

    // With no action from the list the preview's answer goes through. The third argument is true
    // only here, and the preview is expected to close.
    const auto from_preview = resolve_request_actions(std::nullopt, preview, true);
    ASSERT_TRUE(from_preview.answer);
    EXPECT_EQ(from_preview.answer->channel, Id(5));
    EXPECT_TRUE(from_preview.answer->accept);
    EXPECT_TRUE(from_preview.close_preview);
    EXPECT_FALSE(from_preview.select);
}

}  // namespace
}  // namespace kestrava::home
