// The privacy dialog's lists of the account settings, the security actions'
// pause states and save body, and the raid reasons chosen.

#include <gtest/gtest.h>

#include <boost/json/parse.hpp>

#include "i18n/i18n.hpp"
#include "nav/mutes.hpp"
#include "nav/privacy_security.hpp"

namespace kestrava::nav {
namespace {

// Feeds small JSON documents and fixed times to the helpers behind the privacy dialog and the
// security actions. The list tests pair a reader, guild_listed, with flipped_list, which returns
// the whole new list and must recognise the same spellings of an id. The pause tests pair
// pause_states, which reads the two end times of a server record, with incident_actions_body,
// which writes the same two fields. The current time is passed in, so no result hangs on the
// clock.
TEST(PrivacyLists, AServerIsListedAsANumberOrAsItsDigits) {
    // Text entries are read as unsigned decimals: a plus sign or leading zeros still give 123,
    // while a letter, a minus sign, missing digits or an overflowing number match nothing. A
    // settings value that is no object, or whose key holds no array, lists nobody.
    const struct {
        const char* settings;
        bool listed;
    } cases[] = {
        {R"({"restricted_guilds": ["123"]})", true},
        {R"({"restricted_guilds": [123]})", true},
        {R"({"restricted_guilds": ["+123"]})", true},
        {R"({"restricted_guilds": ["0123"]})", true},
        {R"({"restricted_guilds": ["12a3", "-123", "", "+", 124]})", false},
        {R"({"restricted_guilds": ["99999999999999999999999"]})", false},
        {R"({"restricted_guilds": "123"})", false},
        {R"({"other": [123]})", false},
        {R"([123])", false},
        {R"(null)", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(guild_listed(boost::json::parse(c.settings), "restricted_guilds", Id(123)), c.listed) << c.settings;
}

TEST(PrivacyLists, AFlipTakesEveryMentionOutOrAddsTheDigits) {
    const auto settings = boost::json::parse(R"({"restricted_guilds": ["+123", 7, 123], "other": [1]})");
    // 123 is listed twice, as "+123" and as a number. Both must go in one flip, or the server
    // would still count as listed.
    EXPECT_EQ(flipped_list(settings, "restricted_guilds", Id(123)), (boost::json::array{7}));
    EXPECT_EQ(flipped_list(settings, "restricted_guilds", Id(8)), (boost::json::array{"+123", 7, 123, "8"}));
    // A key the settings lack reads as an empty list, so the flip starts a new one.
    EXPECT_EQ(flipped_list(settings, "activity_restricted_guild_ids", Id(8)), (boost::json::array{"8"}));
}

TEST(SecurityActions, PausesRunWhileTheirEndLiesAhead) {
    const auto now = *parse_utc_text("2026-12-18T10:00:00.000Z");
    const auto record = boost::json::parse(R"({"incidents_data": {"invites_disabled_until": "2026-12-18T11:00:00Z",
                                                                   "dms_disabled_until": "2026-12-18T09:00:00Z"}})");
    // At 10:00 the invite pause ending at 11:00 still runs; the one that ended at 09:00 is over
    // although its field is still set.
    auto states = pause_states(record, false, now);
    EXPECT_TRUE(states.invites);
    EXPECT_FALSE(states.dms);
    states = pause_states(boost::json::parse(R"({"incidents_data": null})"), true, now);
    EXPECT_TRUE(states.invites) << "the server's feature disables invites";
    EXPECT_FALSE(states.dms);
}

TEST(SecurityActions, TheBodyCarriesTheEndOfEachPauseSwitchedOn) {
    // The quarter second shows that milliseconds survive the sum: 10:00:00.250 plus 6 hours is
    // 16:00:00.250. A pause left off is sent as null, not left out.
    const auto now = *parse_utc_text("2026-12-18T10:00:00.250Z");
    // Only the two fields the service's incident actions take.
    EXPECT_EQ(incident_actions_body(1, 0, 6, now),
              (boost::json::object{{"invites_disabled_until", "2026-12-18T16:00:00.250Z"}, {"dms_disabled_until", nullptr}}));
    EXPECT_EQ(incident_actions_body(1, 1, 24, now),
              (boost::json::object{{"invites_disabled_until", "2026-12-19T10:00:00.250Z"},
                                   {"dms_disabled_until", "2026-12-19T10:00:00.250Z"}}));
    EXPECT_EQ(incident_actions_body(0, 0, 6, now),
              (boost::json::object{{"invites_disabled_until", nullptr}, {"dms_disabled_until", nullptr}}));
    // The hour texts are translated, so the language is fixed before English wording is compared.
    i18n::set_language("en-US");
    EXPECT_EQ(pause_hours_text(1), "1 hour");
    EXPECT_EQ(pause_hours_text(3), "3 hours");
}

TEST(RaidReport, ReasonsToggleInClickOrder) {
    std::vector<std::string> chosen;
    toggle_reason(chosen, "DM_SPAM");
    toggle_reason(chosen, "MESSAGE_SPAM");
    toggle_reason(chosen, "SETTINGS_SPAM");
    EXPECT_EQ(chosen, (std::vector<std::string>{"DM_SPAM", "MESSAGE_SPAM", "SETTINGS_SPAM"}));
    // Taking out the middle reason must leave the other two in their order.
    toggle_reason(chosen, "MESSAGE_SPAM");
    EXPECT_EQ(chosen, (std::vector<std::string>{"DM_SPAM", "SETTINGS_SPAM"}));
}

}  // namespace
}  // namespace kestrava::nav
