/*
 * Checks how activity JSON becomes the entries shown on a profile card. An entry's age comes from
 * the timestamp inside its id, so the tests build ids from a fixed now and never read the real
 * clock. The age becomes the first mark, and traits add further marks behind it.
 */
#include <gtest/gtest.h>

#include <boost/json/parse.hpp>

#include "profiles/card_sections.hpp"
#include "profiles/recent_entries.hpp"

namespace {

namespace profile = kestrava::ui::profile;

// Rounding decides the unit as well as the number: 90 s is 1.5 minutes and gives 2m, 43,199 s is
// just under half a day and stays 12h, and 43,200 s becomes 1d. Nine days round to one week, and a
// negative age counts as 0.
TEST(RecentActivity, TimeAgoRoundsToTheNearestUnit) {
    const struct {
        std::int64_t seconds;
        const char *short_text, *long_text;
    } cases[] = {
        {-5, "0s ago", "0 seconds ago"},     {1, "1s ago", "1 second ago"},    {59, "59s ago", "59 seconds ago"},
        {90, "2m ago", "2 minutes ago"},     {43'199, "12h ago", "12 hours ago"}, {43'200, "1d ago", "1 day ago"},
        {777'600, "1w ago", "1 week ago"},   {28 * 86'400, "1mo ago", "1 month ago"},
    };
    for (const auto& c : cases) {
        const auto texts = profile::time_ago(c.seconds);
        EXPECT_EQ(texts.short_text, c.short_text) << c.seconds;
        EXPECT_EQ(texts.long_text, c.long_text) << c.seconds;
    }
}

// An entry made `age` seconds before `now`.
std::string entry_id(std::int64_t now, std::int64_t age) {
    // Discord ids hold milliseconds since the start of 2015 above their low 22 bits, which stay
    // zero here. For now = 1,800,000,000 and an age of 120 the time part is 379,929,480,000. A
    // time before 2015 would wrap in the unsigned cast.
    const auto ms = static_cast<std::uint64_t>((now - age) * 1000 - 1420070400000);
    return std::to_string(ms << 22);
}

TEST(RecentActivity, SpotifyEntryGivesEncodedLinksAndItsAge) {
    constexpr std::int64_t now = 1'800'000'000;
    const auto entry = boost::json::parse(R"({"id": ")" + entry_id(now, 120) + R"(",
        "extra": {"type": "listened_session_extra", "entries": [{"media": {"title": "Song", "image_url": "https://i/x.png",
          "external_id": "t1", "external_parent_id": "a/../b", "artists": [{"name": "Band", "external_id": "r 1"}]}}]}})");
    const auto read = profile::read_entry(entry, now);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->title, "Song");
    EXPECT_EQ(read->subtitle, "Band");
    EXPECT_EQ(read->track_link, "https://open.spotify.com/track/t1");
    // The slashes are escaped, so an id stays one path segment and can't lead to another page.
    EXPECT_EQ(read->album_link, "https://open.spotify.com/album/a%2F..%2Fb");
    EXPECT_EQ(read->artist_link, "https://open.spotify.com/artist/r%201");
    EXPECT_EQ(read->age, 120);
    ASSERT_EQ(read->marks.size(), 1u);
    EXPECT_EQ(read->marks[0].text, "2m ago");
}

TEST(RecentActivity, GameMarks) {
    constexpr std::int64_t now = 1'800'000'000;
    const auto game = [&](std::int64_t age, std::string_view traits) {
        return profile::read_entry(boost::json::parse(R"({"id": ")" + entry_id(now, age) +
                                                      R"(", "extra": {"type": "played_game_extra", "game_name": "G",
                                                      "application_id": "42"}, "traits": )" + std::string(traits) + "}"),
                                   now);
    };
    const auto texts = [](const std::optional<profile::RecentEntry>& entry) {
        std::vector<std::string> out;
        // Reads the entry without checking it, so it must be given JSON that read_entry accepts.
        for (const auto& mark : entry->marks) out.push_back(mark.text);
        return out;
    };
    using Texts = std::vector<std::string>;
    EXPECT_EQ(texts(game(60, R"([{"type": 8, "streak_count_days": 3}])")), (Texts{"1m ago", "3x Streak"}));
    EXPECT_EQ(texts(game(60, R"([{"type": 8, "streak_count_days": 2}])")), (Texts{"1m ago"})) << "a 2-day streak shows nothing";
    // 172,801 s is one second more than two days, so the five-day streak is dropped and just the
    // age mark is left.
    EXPECT_EQ(texts(game(172'801, R"([{"type": 8, "streak_count_days": 5}])")).size(), 1u) << "an old streak";
    EXPECT_EQ(texts(game(60, R"([{"type": 1, "first_time": true}, {"type": 9, "trending": 1}])")),
              (Texts{"1m ago", "New Player", "Trending"}));
    EXPECT_EQ(texts(game(60, R"([{"type": 1, "first_time": 1}])")).size(), 1u) << "only true counts";
    // The length comes from a different trait than the marathon flag, here one that follows it:
    // 5400 s is 1.5 hours, rounded to 2h.
    EXPECT_EQ(texts(game(60, R"([{"type": 6, "marathon": true}, {"type": 2, "duration_seconds": 5400}])")),
              (Texts{"1m ago", "2h Marathon"}));
    EXPECT_EQ(game(60, "[]")->application, discord::model::Id(42));
    EXPECT_FALSE(profile::read_entry(boost::json::parse(R"({"extra": {"type": "other"}})"), now));
    EXPECT_FALSE(profile::read_entry(boost::json::parse(R"({"id": "1"})"), now));
}

TEST(RecentActivity, ReturningAfterMonthsOrDays) {
    constexpr std::int64_t now = 1'800'000'000;  // 2027-01-15
    // These entries carry no id and so get no age mark, which is why an unreadable date leaves the
    // list of marks empty.
    const auto back = [&](std::string_view when) {
        const auto entry = profile::read_entry(
            boost::json::parse(R"({"extra": {"type": "played_game_extra", "game_name": "G"},
                                   "traits": [{"type": 5, "resurrected_last_played": ")" + std::string(when) + R"("}]})"),
            now);
        return entry->marks.empty() ? std::string() : entry->marks.back().text;
    };
    // now is 08:00 UTC on that day. 10 November is 66 days back, which gives 2 months, and 14
    // December at 08:00 is 32 days back, which gives 1 month. Midnight on 14 January is 32 hours
    // back and counts as 1 day.
    EXPECT_EQ(back("2026-11-10T00:00:00Z"), "Returning after 2 months");
    EXPECT_EQ(back("2026-12-14T08:00:00Z"), "Returning after 1 month");
    EXPECT_EQ(back("2027-01-14T00:00:00Z"), "Returning after 1 day");
    EXPECT_EQ(back("2027-01-10T00:00:00Z"), "Returning after 5 days");
    EXPECT_EQ(back("not a date"), "");
}

}  // namespace
