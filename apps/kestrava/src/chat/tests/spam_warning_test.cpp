/*
 * Checks the cards that warn about one's own bursts of activity. take adds warnings, expire
 * removes those a minute old, and dismiss, mute and choose apply the user's answer. Time points
 * are passed in, counted from an arbitrary zero, so a minute passes without waiting. The last test
 * checks the words that warning_title and warning_text make from a warning.
 */
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "chat/spam_warning.hpp"
#include "i18n/i18n.hpp"

namespace kestrava::chat {
namespace {

using discord::guard::Kind;
using namespace std::chrono_literals;

// The last value is a filler: the tests that use this helper look at kind and count alone.
discord::guard::Warning pace(Kind kind, std::uint64_t count) { return {kind, count, 5}; }

TEST(SpamWarnings, ASecondOfOneKindReplacesTheFirstAndItsMinuteStartsAnew) {
    SpamWarnings warnings;
    const auto t0 = std::chrono::steady_clock::time_point{};
    warnings.take({pace(Kind::Messages, 6), pace(Kind::Joins, 3)}, true, t0);
    warnings.take({pace(Kind::Messages, 7)}, true, t0 + 30s);
    ASSERT_EQ(warnings.shown().size(), 2u);
    // The replacing card goes to the end of the list, behind the joins card, though its kind came
    // first in the first batch.
    EXPECT_EQ(warnings.shown()[1].warning.count, 7u);
    EXPECT_TRUE(warnings.expire(t0 + 60s));  // the joins card goes, the newer one stays
    ASSERT_EQ(warnings.shown().size(), 1u);
    EXPECT_EQ(warnings.shown()[0].warning.kind, Kind::Messages);
    // The result tells whether cards are left. At 60 s the messages card is 30 s old and stays,
    // giving true; at 90 s it reaches its own minute and goes, giving false.
    EXPECT_FALSE(warnings.expire(t0 + 90s));
}

TEST(SpamWarnings, DismissedKindsWarnAgainMutedOnesDoNot) {
    SpamWarnings warnings;
    const auto now = std::chrono::steady_clock::time_point{};
    warnings.take({pace(Kind::Reactions, 15), pace(Kind::Deletes, 10)}, true, now);
    warnings.dismiss(Kind::Reactions);
    warnings.mute(Kind::Deletes);
    EXPECT_TRUE(warnings.shown().empty());
    warnings.take({pace(Kind::Reactions, 15), pace(Kind::Deletes, 10)}, true, now);
    ASSERT_EQ(warnings.shown().size(), 1u);
    EXPECT_EQ(warnings.shown()[0].warning.kind, Kind::Reactions);
    // The false keeps the new joins warning out but does not take down the card already shown.
    warnings.take({pace(Kind::Joins, 3)}, false, now);
    EXPECT_EQ(warnings.shown().size(), 1u) << "with the switch off nothing is shown";
}

// One frame's two choices: only the dismissed kind's card goes; the muted
// kind keeps its card until it expires, and is kept out from then on.
TEST(SpamWarnings, ADismissAndAMuteInOneFrameRemoveOnlyTheDismissedCard) {
    struct Case {
        const char* name;
        std::optional<Kind> dismissed, muted;
        std::vector<Kind> left;
        bool deletes_muted;
    };
    const Case cases[] = {
        {"both", Kind::Reactions, Kind::Deletes, {Kind::Deletes}, true},
        {"dismiss only", Kind::Reactions, std::nullopt, {Kind::Deletes}, false},
        {"mute only", std::nullopt, Kind::Deletes, {Kind::Reactions}, true},
        {"neither", std::nullopt, std::nullopt, {Kind::Reactions, Kind::Deletes}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SpamWarnings warnings;
        const auto now = std::chrono::steady_clock::time_point{};
        warnings.take({pace(Kind::Reactions, 15), pace(Kind::Deletes, 10)}, true, now);
        warnings.choose(c.dismissed, c.muted);
        std::vector<Kind> left;
        for (const auto& shown : warnings.shown()) left.push_back(shown.warning.kind);
        EXPECT_EQ(left, c.left);
        // Clears the first cards, by now a minute old, so that the deletes warning taken a second
        // later shows up only if its kind is not muted.
        warnings.expire(now + 60s);
        warnings.take({pace(Kind::Deletes, 11)}, true, now + 61s);
        EXPECT_EQ(warnings.shown().empty(), c.deletes_muted);
    }
}

}  // namespace
}  // namespace kestrava::chat

namespace kestrava::chat {
namespace {

// A warning is worded where it is drawn, in the window's language, from its kind and counts.
TEST(SpamWarnings, WordedFromTheKindInTheWindowLanguage) {
    // The destructor sets English again however the test body ends, so later tests do not run in
    // the language of the last case.
    struct English {
        ~English() { i18n::set_language("en-US"); }
    } back_to_english;
    struct Case {
        const char* language;
        discord::guard::Warning warning;
        const char* title;
        const char* text_start;
    };
    // For mentions the third value enters the text as well: {Mentions, 3, 5} speaks of 3 messages
    // and 5 or more people.
    const Case cases[] = {
        {"en-US", {Kind::ApiBurst, 40, 5}, "Kestrava is talking to Discord a lot", "40 requests in 10 seconds."},
        {"en-US", {Kind::Mentions, 2, 5}, "Mentioning lots of people", "2 messages in 10 minutes pinged 5 or more people"},
        {"pt-BR", {Kind::RateLimited, 2, 5}, "O Discord pediu ao Kestrava para ir mais devagar",
         "O Discord respondeu \"solicitações demais\" 2 vezes"},
        {"pt-BR", {Kind::Mentions, 3, 5}, "Mencionando muitas pessoas", "3 mensagens em 10 minutos mencionaram 5 ou mais"},
        {"pt-BR", {Kind::Creates, 3, 5}, "Criando muitos servidores", "3 servidores criados em uma hora."},
    };
    for (const auto& c : cases) {
        i18n::set_language(c.language);
        EXPECT_EQ(warning_title(c.warning.kind), c.title);
        // Only the start is compared, so the rest of the text may change freely; a failure prints
        // all of it.
        EXPECT_TRUE(warning_text(c.warning).starts_with(c.text_start)) << warning_text(c.warning);
    }
}

}  // namespace
}  // namespace kestrava::chat
