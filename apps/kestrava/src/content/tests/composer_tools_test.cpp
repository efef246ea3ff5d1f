/*
 * Tests the parts behind the composer's menu: the poll form and its request body, the ready-made
 * send times, the scheduling body and the list of menu items. Time is passed in, as a clock made
 * of a zone and an instant or as an explicit now, so the results do not depend on when the tests
 * run. The preset tests do need a time zone database holding the named zones. The labels also
 * depend on the global 24-hour preference, which their fixture resets.
 */
#include <gtest/gtest.h>

#include <date/date.h>
#include <date/tz.h>

#include <boost/json/parse.hpp>

#include "content/poll_form.hpp"
#include "content/schedule.hpp"

namespace kestrava::content {
namespace {

using namespace std::chrono;
using date::December;
using date::January;

// The text decides whether an answer is sent: the blank one is dropped, and so is the one with
// just an emoji. The question and the remaining answers are trimmed, and the order of the answers
// is kept.
TEST(Poll, AnswersAndBody) {
    PollForm form;
    form.question = "  Lunch?  ";
    form.answers = {{"Pizza", PollUnicodeEmoji{"🍕"}},
                    {"   ", std::monostate{}},
                    {"", PollCustomEmoji{"blob", Id{77}, true}},
                    {" Soup ", PollCustomEmoji{"bowl", Id{88}, true}}};
    form.duration_hours = 72;
    EXPECT_EQ(boost::json::value(poll_body(form, "99")), boost::json::parse(R"({
        "content": "", "nonce": "99",
        "poll": {"question": {"text": "Lunch?"},
                 "answers": [{"poll_media": {"text": "Pizza", "emoji": {"name": "🍕"}}},
                             {"poll_media": {"text": "Soup", "emoji": {"id": "88", "name": "bowl", "animated": true}}}],
                 "duration": 72, "allow_multiselect": false, "layout_type": 1}})"));
    // What the shortcode tables do not know is sent as stored.
    EXPECT_EQ(boost::json::value(poll_emoji_json(PollUnicodeEmoji{"not an emoji"})),
              boost::json::parse(R"({"name": "not an emoji"})"));
    EXPECT_EQ(duration_label(72), "3 days");
    // An hour count without a label of its own, such as 5, is shown as 24 hours.
    EXPECT_EQ(duration_label(5), "24 hours");
}

// A new form starts with two answers, and removal never goes below that number.
TEST(Poll, EditingRules) {
    PollForm form;
    form.answers[0].text = "a";
    remove_answer(form, 0);  // two left: the answer is cleared
    EXPECT_EQ(form.answers.size(), 2u);
    EXPECT_EQ(form.answers[0].text, "");

    form.question = "q";
    EXPECT_FALSE(can_post(form, false));
    form.answers[1].text = "b";
    // One filled answer beside the question is enough here, although the other is empty. The
    // second argument blocks posting even when the form is complete.
    EXPECT_TRUE(can_post(form, false));
    EXPECT_FALSE(can_post(form, true));

    form.answers.resize(kPollMaxAnswers);
    EXPECT_FALSE(can_add_answer(form));
    // With more than two answers the entry is really removed, which makes room below the maximum
    // again.
    remove_answer(form, 3);
    EXPECT_TRUE(can_add_answer(form));
}

class Presets : public ::testing::Test {
protected:
    // The preference is global and would otherwise carry over into later tests in the same
    // process.
    void TearDown() override { i18n::set_24_hour(false); }

    // Turns a local wall time into the instant the clock needs, taking the earlier one when the
    // time is ambiguous. An unknown zone name makes locate_zone throw.
    std::vector<std::string> labels(const char* zone, date::local_seconds local_now) {
        const auto* tz = date::locate_zone(zone);
        const i18n::Clock clock{tz, sys_seconds(tz->to_sys(local_now, date::choose::earliest))};
        std::vector<std::string> out;
        for (const auto& preset : schedule_presets(clock)) out.push_back(preset.label);
        return out;
    }
};

TEST_F(Presets, TodayTomorrowAndMonday) {
    i18n::set_24_hour(false);
    // 2026-12-16 is a Wednesday.
    const auto wednesday = date::local_days(date::year{2026} / December / 16);
    using Labels = std::vector<std::string>;
    // At 8:59 the morning preset is still today. At 9:00 sharp, in the next check, it moves to
    // tomorrow, because a preset must lie in the future; the 13:00 one is decided separately.
    EXPECT_EQ(labels("Europe/Berlin", wednesday + hours(8) + minutes(59)),
              (Labels{"Today at 9:00 AM", "Today at 1:00 PM", "Monday at 9:00 AM"}));
    EXPECT_EQ(labels("Europe/Berlin", wednesday + hours(9)),
              (Labels{"Tomorrow at 9:00 AM", "Today at 1:00 PM", "Monday at 9:00 AM"}));

    // On a Sunday after 09:00 the morning preset is Monday 09:00 already: no second one.
    const auto sunday = date::local_days(date::year{2026} / December / 20);
    // The duplicate is found by its instant, not its label: "Tomorrow at 9:00 AM" and Monday 09:00
    // are both 21 December.
    EXPECT_EQ(labels("Europe/Berlin", sunday + hours(10)), (Labels{"Tomorrow at 9:00 AM", "Today at 1:00 PM"}));

    i18n::set_24_hour(true);
    EXPECT_EQ(labels("UTC", wednesday + hours(6)), (Labels{"Today at 09:00", "Today at 13:00", "Monday at 09:00"}));
}

TEST_F(Presets, ALocalTimeThatDoesNotExistGivesNoPreset) {
    // Samoa skipped 30 December 2011 entirely.
    const auto thursday = date::local_days(date::year{2011} / December / 29);
    // At 10:00 the morning preset would fall on the 30th, which the zone does not have, so it is
    // left out and not moved to another day. The other two presets are unaffected.
    EXPECT_EQ(labels("Pacific/Apia", thursday + hours(10)),
              (std::vector<std::string>{"Today at 1:00 PM", "Monday at 9:00 AM"}));
}

TEST_F(Presets, MondayIsAWeekOnFromAMonday) {
    const auto monday = date::local_days(date::year{2026} / December / 14);
    const auto* tz = date::locate_zone("UTC");
    // to_sys without a choice throws on an ambiguous or missing local time; UTC has neither.
    const auto presets = schedule_presets({tz, sys_seconds(tz->to_sys(monday + hours(12)))});
    ASSERT_EQ(presets.size(), 3u);
    // Counted from Monday the 14th at noon, the next Monday is the 21st, not the same day.
    EXPECT_EQ(presets[2].instant, sys_seconds((date::sys_days(date::year{2026} / December / 21) + hours(9)).time_since_epoch()));
}

TEST(Schedule, BodyAndThePast) {
    const auto now = system_clock::time_point(date::sys_days(date::year{2027} / January / 1).time_since_epoch());
    // The 7 ms check that the timestamp keeps milliseconds, padded to three digits: .007.
    const auto body = schedule_body(Id{5}, "hi", now + hours(9) + milliseconds(7), now);
    ASSERT_TRUE(body);
    EXPECT_EQ(boost::json::value(*body), boost::json::parse(R"({"channel_id": "5", "content": "hi",
        "scheduled_timestamp": "2027-01-01T09:00:00.007Z", "flags": 0, "attachments": []})"));
    // An instant equal to now already counts as passed.
    EXPECT_EQ(schedule_body(Id{5}, "hi", now, now).error(), "That time has already passed.");
}

TEST(ComposerMenu, ItemsByPermission) {
    using A = ComposerAction;
    EXPECT_EQ(composer_menu_actions(std::nullopt, false), (std::vector{A::upload_file, A::create_poll, A::use_apps}));
    EXPECT_EQ(composer_menu_actions(std::nullopt, true),
              (std::vector{A::upload_file, A::create_thread, A::create_poll, A::use_apps}));
    // Given a permission value, each item needs its bit: bit 15 alone leaves just the upload, even
    // with threads allowed.
    EXPECT_EQ(composer_menu_actions(1ull << 15, true), (std::vector{A::upload_file}));
    // Bits 49 and 35 give the thread and the poll, in menu order and not in the order of the bits.
    EXPECT_EQ(composer_menu_actions((1ull << 49) | (1ull << 35), true), (std::vector{A::create_thread, A::create_poll}));
}

}  // namespace
}  // namespace kestrava::content
