/*
 * Pins down the wording chat shows for events and summaries: call lengths, system lines, call
 * lines, AutoMod cards, poll results, and the age and link text of a thread preview. The functions
 * under test take plain values or a message built by hand and return text, flags or small records,
 * so no store or window is set up. The call and poll tests change one message step by step, so
 * their later expectations depend on the statements before them.
 */
#include <gtest/gtest.h>

#include "chat/system_lines.hpp"
#include "chat/thread_preview.hpp"
#include "chat/tests/chat_fixture.hpp"

namespace kestrava::chat {
namespace {

using discord::model::Embed;
using discord::model::EmbedField;

// The cases sit on both sides of each change of unit. Within a unit the length is rounded to the
// nearest whole: 2699 s is 44.98 minutes and reads as 45, and 5400 s is 1.5 hours and reads as 2.
TEST(CallDuration, ReadsAsAPhrase) {
    const std::pair<std::int64_t, const char*> cases[]{
        {0, "a few seconds"},  {44, "a few seconds"}, {45, "a minute"},   {89, "a minute"},
        {90, "2 minutes"},     {2699, "45 minutes"},  {2700, "an hour"},  {5399, "an hour"},
        {5400, "2 hours"},     {79199, "22 hours"},   {79200, "a day"},   {129599, "a day"},
        {129600, "2 days"},
    };
    for (const auto& [seconds, want] : cases) EXPECT_EQ(call_duration_text(seconds), want) << seconds;
}

Message of_type(std::uint8_t type, std::string content = "") {
    Message m = testing::message_at(1, testing::user(9, "ann"), std::move(content));
    m.type = type;
    return m;
}

// The type alone does not decide: type 12 is a line while its content is empty but not once it
// carries text, whereas type 24 is no line either way.
TEST(SystemLines, WhichTypesAreLines) {
    struct Case {
        std::uint8_t type;
        std::string content;
        bool want;
    };
    const Case cases[]{
        {0, "", false},   {19, "", false},  {20, "", false}, {23, "", false}, {24, "", false},
        {24, "x", false}, {18, "x", true},  {46, "", true},  {67, "", true},  {1, "", true},
        {3, "", true},    {7, "x", true},   {11, "", true},  {12, "", true},  {12, "text", false},
        {45, "x", false}, {68, "", true},
    };
    for (const Case& c : cases) EXPECT_EQ(is_system_line(of_type(c.type, c.content)), c.want) << int(c.type);
    EXPECT_EQ(system_line_text(of_type(7), "Ann"), "Ann joined the server. Say hi! 👋");
    // Type 30 gets the general sentence, while type 0 is no system line and gives no text at all.
    EXPECT_EQ(system_line_text(of_type(30), "Ann"), "Ann did something Kestrava can't display yet.");
    EXPECT_EQ(system_line_text(of_type(0), "Ann"), std::nullopt);
}

TEST(SystemLines, CallLines) {
    Message call = of_type(3);
    call.timestamp = "2026-12-18T10:00:00+00:00";
    EXPECT_EQ(call_line_text(call, "Ann", Id(1)).text, "Ann started a call.");
    // User 9 alone took part, so the viewer, user 1, missed the call. Its length runs from the
    // message's timestamp to the end stamp, here 10:00 to 10:30.
    call.call = discord::model::MessageCall{{Id(9)}, "2026-12-18T10:30:00+00:00"};
    const auto missed = call_line_text(call, "Ann", Id(1));
    EXPECT_EQ(missed.text, "You missed a call from Ann that lasted 30 minutes.");
    EXPECT_TRUE(missed.missed);
    // Without a known viewer nobody can have missed the call, although the participants are
    // unchanged.
    EXPECT_FALSE(call_line_text(call, "Ann", std::nullopt).missed);
    call.call->participants.push_back(Id(1));
    EXPECT_EQ(call_line_text(call, "Ann", Id(1)).text, "Ann started a call that lasted 30 minutes.");
    call.author.id = Id(1);
    call.call->participants = {};
    EXPECT_FALSE(call_line_text(call, "me", Id(1)).missed);  // one's own call is never missed
    // An end one hour before the start would be a negative length; it reads as the shortest phrase
    // instead.
    call.call->ended_timestamp = "2026-12-18T09:00:00+00:00";
    EXPECT_EQ(call_line_text(call, "me", Id(1)).text, "me started a call that lasted a few seconds.");
}

TEST(AutoModCards, TimeoutAndCounts) {
    // Anything under a minute is raised to 1m, but longer times are rounded down: 3599 s holds 59
    // whole minutes.
    EXPECT_EQ(timeout_text(59), "1m");
    EXPECT_EQ(timeout_text(3599), "59m");
    EXPECT_EQ(timeout_text(7200), "2h");
    EXPECT_EQ(parse_count("+12"), 12u);
    // This is one more than 32 unsigned bits can hold, and it must be refused rather than wrap
    // round to 0.
    EXPECT_EQ(parse_count("4294967296"), std::nullopt);
    EXPECT_EQ(parse_count("-1"), std::nullopt);
    EXPECT_EQ(parse_count(""), std::nullopt);
    EXPECT_EQ(automod_alert_words("mention_raid").title, "Unusual Mention Activity Detected");
    EXPECT_EQ(automod_alert_words("spam_wave").title, "AutoMod Alert");
    EXPECT_EQ(automod_alert_words("spam_wave").description, std::nullopt);
}

TEST(PollResultCard, ReadsTheResultEmbed) {
    Message result = of_type(46);
    // With no embed attached the card still has a question and a count to show.
    EXPECT_EQ(poll_result_figures(result).question, "A poll");
    EXPECT_EQ(poll_result_detail(poll_result_figures(result)), "0 votes");
    Embed embed;
    embed.type = "poll_result";
    // total_votes occurs twice and the first value, 8, must win over 99. The winner's 3 of 8 votes
    // are 37.5%, shown as 38%.
    embed.fields = {EmbedField{"poll_question_text", "Lunch?", false}, EmbedField{"total_votes", "8", false},
                    EmbedField{"victor_answer_votes", "3", false}, EmbedField{"victor_answer_text", "Soup", false},
                    EmbedField{"total_votes", "99", false}};
    result.embeds = {embed};
    const auto figures = poll_result_figures(result);
    EXPECT_EQ(figures.question, "Lunch?");
    EXPECT_EQ(figures.total, 8u);
    EXPECT_TRUE(figures.has_winner());
    EXPECT_EQ(poll_result_detail(figures), "Winning answer • 38%");
    // A winner with no votes is not announced, even though its answer text is still there; the
    // detail goes back to the total, in the singular for 1.
    result.embeds[0].fields[2].value = "0";
    result.embeds[0].fields[1].value = "1";
    EXPECT_EQ(poll_result_detail(poll_result_figures(result)), "1 vote");
}

}  // namespace
}  // namespace kestrava::chat

namespace kestrava::chat {
namespace {

TEST(ThreadPreview, ShortRelativeTimeAndLink) {
    // Larger than the greatest age below, 30 days or 2,592,000,000 ms, so that now - age stays
    // positive.
    constexpr std::int64_t now = 10'000'000'000;
    const std::pair<std::int64_t, const char*> cases[]{
        {59'000, "just now"},          {60'000, "1m ago"},        {(23 * 60 + 59) * 60'000, "23h ago"},
        {29 * 86'400'000ll, "29d ago"}, {30 * 86'400'000ll, "30d+ ago"}, {-5'000, "just now"},
    };
    // Ages are rounded down, so 23 h 59 min gives 23h, and an instant 5 seconds in the future
    // counts as just now.
    for (const auto& [age, want] : cases) EXPECT_EQ(relative_time_short(now - age, now), want) << age;
    EXPECT_EQ(thread_link_text(std::nullopt), "See Thread ›");
    EXPECT_EQ(thread_link_text(0), "See Thread ›");
    EXPECT_EQ(thread_link_text(1), "1 Message ›");
    EXPECT_EQ(thread_link_text(12), "12 Messages ›");
}

}  // namespace
}  // namespace kestrava::chat
