// Scheduled events: the cards read from the service's list, their time texts,
// the wizard's fresh form, its checks (a time zone fixture for the clock
// changes) and the body it posts.

#include <gtest/gtest.h>

#include <date/tz.h>

#include <boost/json/parse.hpp>

#include "i18n/i18n.hpp"
#include "nav/events.hpp"
#include "nav/mutes.hpp"
#include "nav/tests/nav_fixture.hpp"

namespace kestrava::nav {
namespace {

using namespace std::chrono_literals;
using date::operator""_y;
using date::December;
using date::January;
using date::March;
using date::November;

SystemTime at(std::string_view text) { return *parse_utc_text(text); }

class Events : public ::testing::Test {
protected:
    Events() { i18n::set_language("en-US"); }
    // Friday 18 December 2026, 16:40 in UTC.
    Clock clock{.now = at("2026-12-18T16:40:00Z"), .zone = date::locate_zone("Etc/UTC"), .hour24 = false};
};

TEST_F(Events, StartTextsByDayAndClock) {
    const struct {
        const char* start;
        bool hour24;
        const char* text;
    } cases[] = {
        {"2026-12-18T23:30:00Z", false, "Today at 11:30 PM"},
        {"2026-12-18T23:30:00Z", true, "Today at 23:30"},
        {"2026-12-19T00:15:00Z", false, "Tomorrow at 12:15 AM"},
        {"2026-12-23T18:00:00Z", false, "Wed 23 Dec at 6:00 PM"},
        {"2026-12-17T09:05:00Z", true, "Thu 17 Dec at 09:05"},  // a live event begun yesterday
    };
    for (const auto& c : cases) {
        Clock shown = clock;
        shown.hour24 = c.hour24;
        EXPECT_EQ(event_time_text(at(c.start), shown), c.text) << c.start;
    }
    EXPECT_EQ(time_of_day_text(13 * 60 + 45, false), "1:45 PM");
    EXPECT_EQ(time_of_day_text(13 * 60 + 45, true), "13:45");
    EXPECT_EQ(time_of_day_text(0, false), "12:00 AM");
    EXPECT_EQ(time_of_day_text(1445, true), "00:00");
}

TEST_F(Events, CardsLiveFirstThenByStartWithoutEndedOnes) {
    Store store = test::store_with_me();
    test::add_guild(store, 5, "S");
    test::add_channel(store, 5, 123, 0, std::nullopt, discord::model::ChannelType::guild_voice);
    const auto answer = boost::json::parse(R"([
        {"name": "late", "status": 1, "scheduled_start_time": "2026-12-20T10:00:00Z", "entity_type": 3,
         "entity_metadata": {"location": "Park"}},
        {"name": "done", "status": 3},
        {"name": "cancelled", "status": 4},
        {"name": "live later", "status": 2, "scheduled_start_time": "2026-12-18 16:00:00.5+00:00",
         "entity_type": 2, "channel_id": "+123", "user_count": 4},
        {"name": "no start", "status": "soon", "entity_type": 1, "channel_id": "12a"},
        {"name": "live early", "status": 2, "scheduled_start_time": "2026-12-18t15:00:00-01:00", "entity_type": 1,
         "id": "77", "image": "cover"},
        {"name": "early", "status": -1, "scheduled_start_time": "2026-12-19T10:00:00Z", "entity_type": 3,
         "image": "cover"}
    ])");
    const auto cards = read_event_cards(answer, store, clock);
    std::vector<std::string> names;
    for (const auto& card : cards) names.push_back(card.name);
    EXPECT_EQ(names, (std::vector<std::string>{"live early", "live later", "no start", "early", "late"}));
    EXPECT_TRUE(cards[0].live);
    EXPECT_EQ(cards[0].location, "Stage channel");
    EXPECT_EQ(cards[0].icon, kStageGlyph);
    EXPECT_EQ(cards[0].image_url, "https://cdn.discordapp.com/guild-events/77/cover.png?size=512");
    EXPECT_EQ(cards[1].location, "c123") << "+123 names channel 123";
    EXPECT_EQ(cards[1].icon, kVoiceGlyph);
    EXPECT_EQ(cards[1].interested, 4u);
    EXPECT_EQ(cards[2].location, "Stage channel") << "12a names no channel";
    EXPECT_EQ(cards[2].time_text, "");
    EXPECT_FALSE(cards[2].live);
    EXPECT_EQ(cards[3].location, "");
    EXPECT_EQ(cards[3].icon, kPlaceGlyph);
    EXPECT_FALSE(cards[3].image_url) << "an image without an event id";
    EXPECT_EQ(cards[4].location, "Park");
    EXPECT_TRUE(read_event_cards(boost::json::parse(R"({"message": "Missing Access"})"), store, clock).empty());
    EXPECT_TRUE(read_event_cards(nullptr, store, clock).empty());
}

TEST_F(Events, AFreshFormStartsAtTheFullHourInNinetyMinutes) {
    const std::vector<EventChannel> channels{{Id(9), 13, "stage"}, {Id(8), 2, "lounge"}, {Id(7), 2, "other"}};
    const auto form = new_event_form(channels, clock);
    EXPECT_EQ(form.start_date, 2026_y / December / 18);
    EXPECT_EQ(form.start_minute, 18u * 60);
    EXPECT_EQ(form.end_minute, 19u * 60);
    EXPECT_EQ(form.entity, EventEntity::voice);
    EXPECT_EQ(form.channel, Id(8));
    EXPECT_EQ(form.step, WizardStep::location);
    const auto elsewhere = new_event_form(std::span(channels).first(1), clock);
    EXPECT_EQ(elsewhere.entity, EventEntity::elsewhere);
    EXPECT_FALSE(elsewhere.channel);
    Clock late = clock;
    late.now = at("2026-12-18T23:10:00Z");
    EXPECT_EQ(new_event_form({}, late).start_date, 2026_y / December / 19) << "the start's own date";
}

TEST_F(Events, ChecksOfEachStep) {
    EventForm form = new_event_form({}, clock);
    form.topic = "Party";
    form.location = "Park";
    const auto message = [&](WizardStep step) { return validate_event_form(form, step, clock); };
    EXPECT_EQ(message(WizardStep::review), std::nullopt);
    const struct {
        void (*change)(EventForm&);
        WizardStep step;
        std::optional<std::string_view> message;
    } cases[] = {
        {[](EventForm& f) { f.location = "  "; }, WizardStep::location, "Enter where the event is."},
        {[](EventForm& f) { f.topic = " "; }, WizardStep::location, std::nullopt},
        {[](EventForm& f) { f.topic = " \t"; }, WizardStep::event_info, "Give your event a topic."},
        {[](EventForm& f) { f.entity = EventEntity::voice; }, WizardStep::review, "Pick a channel for the event."},
        {[](EventForm& f) { f.start_minute = 16 * 60 + 40; }, WizardStep::event_info, "Pick a start time in the future."},
        {[](EventForm& f) { f.start_minute = 1440; }, WizardStep::event_info, "Pick a start time in the future."},
        {[](EventForm& f) { f.end_minute = f.start_minute; }, WizardStep::event_info,
         "The end has to be after the start."},
        {[](EventForm& f) {
             f.entity = EventEntity::stage;
             f.channel = Id(4);
             f.end_minute = 0;
         },
         WizardStep::review, std::nullopt},  // no end for stage and voice
    };
    for (const auto& c : cases) {
        EventForm changed = form;
        c.change(changed);
        EXPECT_EQ(validate_event_form(changed, c.step, clock), c.message) << static_cast<int>(c.step);
    }
}

TEST_F(Events, LocalTimesTheClocksSkipAreRefusedAndRepeatedOnesTakeTheEarlier) {
    Clock new_york = clock;
    new_york.zone = date::locate_zone("America/New_York");
    EventForm form = new_event_form({}, new_york);
    form.topic = "Party";
    form.location = "Park";
    form.start_date = 2027_y / March / 14;  // clocks jump from 02:00 to 03:00
    form.start_minute = 2 * 60 + 30;
    form.end_date = form.start_date;
    form.end_minute = 5 * 60;
    EXPECT_EQ(validate_event_form(form, WizardStep::event_info, new_york), "Pick a start time in the future.");
    EXPECT_FALSE(event_create_body(form, new_york.zone));
    EXPECT_EQ(local_instant(2027_y / November / 7, 90, new_york.zone), at("2027-11-07T05:30:00Z"))
        << "01:30 comes twice; daylight time first";
}

TEST_F(Events, TheBodyOfEachKindOfEvent) {
    EventForm form = new_event_form({}, clock);
    form.topic = "  Party ";
    form.location = " Park ";
    form.description = " ";
    EXPECT_EQ(*event_create_body(form, clock.zone),
              (boost::json::object{{"name", "Party"},
                                   {"privacy_level", 2},
                                   {"entity_type", 3},
                                   {"scheduled_start_time", "2026-12-18T18:00:00Z"},
                                   {"entity_metadata", {{"location", "Park"}}},
                                   {"scheduled_end_time", "2026-12-18T19:00:00Z"}}));
    form.entity = EventEntity::voice;
    EXPECT_FALSE(event_create_body(form, clock.zone)) << "no channel";
    form.channel = Id(8);
    form.description = "Bring snacks\n";
    const auto body = *event_create_body(form, clock.zone);
    EXPECT_EQ(body.at("channel_id"), "8");
    EXPECT_EQ(body.at("description"), "Bring snacks");
    EXPECT_FALSE(body.contains("scheduled_end_time"));
    const std::vector<EventChannel> channels{{Id(8), 2, "lounge"}};
    const auto card = preview_card(form, channels, clock);
    EXPECT_EQ(card.time_text, "Today at 6:00 PM");
    EXPECT_EQ(card.location, "lounge");
    EXPECT_EQ(card.interested, 1u);
}

// The service's time texts: separators, fractions and offsets; malformed ones refused.
TEST(Rfc3339, ReadsWhatTheServiceSendsAndRefusesTheRest) {
    using std::chrono::nanoseconds;
    using std::chrono::seconds;
    const auto since_epoch = [](std::string_view text) -> std::optional<nanoseconds> {
        const auto t = parse_rfc3339(text);
        if (!t) return std::nullopt;
        return std::chrono::duration_cast<nanoseconds>(t->time_since_epoch());
    };
    const nanoseconds noon = seconds(1740830400);  // 2025-03-01T12:00:00Z
    const struct {
        std::string_view text;
        std::optional<nanoseconds> expected;
    } cases[] = {
        {"2025-03-01T12:00:00Z", noon},
        {"2025-03-01t12:00:00z", noon},
        {"2025-03-01 12:00:00Z", noon},
        {"2025-03-01T12:00:00.250Z", noon + nanoseconds(250'000'000)},
        {"2025-03-01T12:00:00.123456789Z", noon + nanoseconds(123'456'789)},
        {"2025-03-01T13:30:00+01:30", noon},
        {"2025-03-01T07:00:00-05:00", noon},
        {"2024-02-29T23:59:59+00:00", seconds(1709251199)},
        {"2025-02-29T12:00:00Z", std::nullopt},  // not a leap year
        {"2025-03-01T24:00:00Z", std::nullopt},
        {"2025-03-01T12:00:00", std::nullopt},  // no zone
        {"2025-03-01T12:00:00.Z", std::nullopt},
        {"2025-03-01T12:00:00Z ", std::nullopt},
        {"2025-3-01T12:00:00Z", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(since_epoch(c.text), c.expected) << c.text;
    // The mute texts keep milliseconds only.
    EXPECT_EQ(parse_utc_text("2025-03-01T12:00:00.250999Z")->time_since_epoch(), noon + nanoseconds(250'000'000));
}

}  // namespace
}  // namespace kestrava::nav
