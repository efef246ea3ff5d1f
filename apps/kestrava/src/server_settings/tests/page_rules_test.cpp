// The rules the pages draw by: channel slugs, boost levels and bitrate caps,
// system message bits, role lists and the frame's columns.

#include <gtest/gtest.h>

#include <boost/json.hpp>

#include "i18n/dates.hpp"
#include "server_settings/draft.hpp"
#include "server_settings/rules.hpp"
#include "server_settings/server_lists.hpp"
#include "server_settings/window_view.hpp"
#include "ui/json_get.hpp"

namespace {

namespace ss = kestrava::server_settings;
using discord::model::Id;

// Case and white space are handled as Unicode, so a tab counts as a space and "Ü" is lowered along
// with the ASCII letters.
TEST(ChannelSlug, WhiteSpaceBecomesDashesAndLettersLowerCase) {
    EXPECT_EQ(ss::channel_name_form("Foo Bar"), "foo-bar");
    EXPECT_EQ(ss::channel_name_form("Ünïcode\tTAB"), "ünïcode-tab");
    EXPECT_EQ(ss::channel_name_form("a\u3000b"), "a-b") << "ideographic space is white space";
    // One character becomes two, an i and a combining dot, so the result can be longer than the
    // input and cannot be written over it in place.
    EXPECT_EQ(ss::channel_name_form("İ"), "i\u0307") << "full case mapping";
}

// A slow mode set elsewhere to an interval the drop-down does not offer
// still shows as itself, not as "Off".
TEST(SlowmodeLabel, OfferedIntervalsByNameOthersInSeconds) {
    // 21600 is 6 * 3600 and is on offer, so it has a name. 45 and 1 are not, and show as bare
    // seconds.
    const struct {
        std::uint32_t seconds;
        const char* label;
    } cases[] = {{0, "Off"}, {21600, "6 hours"}, {45, "45s"}, {1, "1s"}};
    for (const auto& c : cases) EXPECT_EQ(ss::slowmode_label(c.seconds), c.label) << c.seconds;
}

// Without a tier the count decides, with steps at 2, 7 and 14 boosts: 13 is still level 2. A tier
// given by the server wins over the count, so tier 1 with 30 boosts stays 1, and a tier of 5 is
// held to 3.
TEST(BoostLevels, FromTierOrBoostCount) {
    const struct {
        std::optional<std::uint8_t> tier;
        std::uint32_t boosts;
        int level;
    } cases[] = {{std::nullopt, 1, 0}, {std::nullopt, 2, 1}, {std::nullopt, 7, 2}, {std::nullopt, 13, 2},
                 {std::nullopt, 14, 3}, {5, 0, 3}, {1, 30, 1}};
    for (const auto& c : cases) EXPECT_EQ(ss::boost_level(c.tier, c.boosts), c.level) << c.boosts;
}

TEST(Bitrate, CapsByLevelAndWhatTheSliderShows) {
    EXPECT_EQ(ss::bitrate_cap_kbps(0, false), 96u);
    EXPECT_EQ(ss::bitrate_cap_kbps(1, false), 128u);
    EXPECT_EQ(ss::bitrate_cap_kbps(2, false), 256u);
    EXPECT_EQ(ss::bitrate_cap_kbps(3, false), 384u);
    // A level outside 0 to 3 gets the cap of level 0.
    EXPECT_EQ(ss::bitrate_cap_kbps(7, false), 96u);
    // With the second argument true the cap is 64 whatever the level, so boosts do not raise it.
    for (int level = 0; level <= 3; ++level) EXPECT_EQ(ss::bitrate_cap_kbps(level, true), 64u);
    // The first argument is in bits per second and the cap in kbps: 384000 reads as 384 and is cut
    // to 256.
    EXPECT_EQ(ss::bitrate_shown_kbps(384000, 256), 256u) << "shown capped; the form is written only on a change";
    // 7999 falls just short of 8 kbps and still shows as 8, the lowest value of the slider.
    EXPECT_EQ(ss::bitrate_shown_kbps(7999, 96), 8u);
    EXPECT_EQ(ss::bitrate_shown_kbps(64000, 96), 64u);
}

// The arguments and the result are the allow mask, then the deny mask; 1024 is View Channel. Going
// private takes 1024 out of allow and puts it into deny, while 2048 and 64 stay. Going public only
// takes it out of deny: allow stays 2048 and does not gain the bit.
TEST(PrivateMasks, OnlyViewChannelMoves) {
    EXPECT_EQ(ss::private_masks(1024 | 2048, 64, true), (std::pair<std::uint64_t, std::uint64_t>{2048, 64 | 1024}));
    EXPECT_EQ(ss::private_masks(2048, 64 | 1024, false), (std::pair<std::uint64_t, std::uint64_t>{2048, 64}));
}

// A set bit means that kind of message is off. 0x20 is outside the four switches and must survive
// them.
TEST(SystemMessages, EverySwitchOffSetsTheLowFourBitsOnly) {
    std::uint64_t flags = 0x20;
    // The bits are taken out of order on purpose: 1, 8, 2 and 4 add up to 15 whichever goes first.
    for (const std::uint64_t bit : {1, 8, 2, 4}) flags = ss::system_flags_after(flags, bit, false);
    EXPECT_EQ(flags, 0x20u | 15u);
    // Switching 2 back on clears just that bit: 15 - 2 = 13.
    EXPECT_EQ(ss::system_flags_after(flags, 2, true), 0x20u | 13u);
}

// The first argument is the typed code, the second the current one. The typed code is trimmed
// before the comparison, so " abc " is no change from "abc", and a text of spaces is no code at
// all.
TEST(VanityLink, SaveNeedsANewNonBlankCode) {
    EXPECT_FALSE(ss::vanity_savable(" abc ", "abc"));
    EXPECT_FALSE(ss::vanity_savable("   ", ""));
    EXPECT_TRUE(ss::vanity_savable("crabs", "abc"));
    EXPECT_TRUE(ss::vanity_savable(" crabs", ""));
}

TEST(RoleList, SortedSearchedAndLocked) {
    const auto roles = ss::roles_from_json(boost::json::parse(R"([
        {"id":"10","name":"@everyone","position":0},
        {"id":"31","name":"Moderators","position":2,"color":3447003},
        {"id":"30","name":"Helpers","position":2},
        {"id":"40","name":"Bot","position":5,"managed":true},
        {"name":"no id","position":9}])"));
    // An ASSERT, since the checks below index the list.
    ASSERT_EQ(roles.size(), 4u) << "an element without an id is left out";
    // The highest position comes first, so position 5 leads although it stood fourth in the
    // answer.
    EXPECT_EQ(roles[0].id, Id(40));
    EXPECT_EQ(roles[1].id, Id(30)) << "equal positions: the smaller id first";
    EXPECT_EQ(roles[2].id, Id(31));
    // Id(10) is the server's id, which the @everyone role shares; that is how the role is told
    // apart. The search text is trimmed and matched in any case against a part of the name.
    const auto found = ss::matching_roles(roles, Id(10), " MOD ");
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0]->name, "Moderators");
    EXPECT_EQ(ss::matching_roles(roles, Id(10), "").size(), 3u) << "@everyone is never listed";
    // The owner stands above every role, expressed as the highest possible position.
    const std::int64_t owner = std::numeric_limits<std::int64_t>::max();
    // 0x10000000 is the Manage Roles bit. Each refusal below changes a single argument of this
    // call, so each rule is tested alone.
    EXPECT_TRUE(ss::can_edit_role(roles[1], Id(10), 0x10000000, owner));
    EXPECT_FALSE(ss::can_edit_role(roles[0], Id(10), 0x10000000, owner)) << "managed: locked for the owner too";
    // The role's position is 2 as well. Equal is not enough: the user's highest role has to be
    // strictly above.
    EXPECT_FALSE(ss::can_edit_role(roles[1], Id(10), 0x10000000, 2)) << "not below my highest role";
    EXPECT_FALSE(ss::can_edit_role(roles[1], Id(10), 0, owner)) << "without Manage Roles";
}

// Another 1000 of width moves the side from 218 to 718, half of the gain, while the content grows
// by just 80, from 660 to 740.
TEST(FrameLayout, SideAndContentWidths) {
    const auto narrow = ss::frame_layout(0, 1018);
    EXPECT_EQ(narrow.side, 218);
    EXPECT_EQ(narrow.content_width, 660);
    const auto wide = ss::frame_layout(0, 2018);
    EXPECT_EQ(wide.side, 718);
    EXPECT_EQ(wide.content_width, 740);
    EXPECT_EQ(ss::frame_layout(0, 400).content_width, 240) << "never narrower than 240";
}

}  // namespace

namespace {

TEST(ServerReaders, FieldsOfTheServersAnswer) {
    struct Case {
        const char* server;
        std::uint32_t afk_timeout;
        std::optional<std::uint64_t> system_channel;
    };
    // An afk_timeout of 0 reads like a missing one and gives 300. A channel id may be a string or
    // a whole number; an empty, negative, fractional or partly numeric one gives no channel. An
    // answer that is not an object gives a form of defaults and does not throw.
    const Case cases[] = {{R"({"afk_timeout":0,"system_channel_id":"123"})", 300, 123},
                          {R"({"system_channel_id":123})", 300, 123},
                          {R"({"afk_timeout":900,"system_channel_id":""})", 900, std::nullopt},
                          {R"({"system_channel_id":"-5"})", 300, std::nullopt},
                          {R"({"system_channel_id":"12a"})", 300, std::nullopt},
                          {R"({"system_channel_id":1.5})", 300, std::nullopt},
                          {R"({"system_channel_id":null})", 300, std::nullopt},
                          {R"("not a server")", 300, std::nullopt}};
    for (const auto& c : cases) {
        const auto form = kestrava::server_settings::ServerForm::from_json(boost::json::parse(c.server));
        EXPECT_EQ(form.afk_timeout, c.afk_timeout) << c.server;
        // Both sides are brought to an optional plain number, so "no channel" is compared as well
        // as the value.
        EXPECT_EQ(form.system_channel_id ? std::optional(form.system_channel_id->get()) : std::nullopt, c.system_channel) << c.server;
    }
    // 300 - 256 = 44 is what is left of the badge in 8 bits. Colours lose their outer spaces and
    // leading # signs, even doubled ones, but a plus sign makes the text unreadable as a colour.
    const auto tag = kestrava::server_settings::TagForm::from_json(
        boost::json::parse(R"({"tag":"CRAB","badge":300,"badge_color_primary":" ##5865f2 ","badge_color_secondary":"+12345"})"));
    EXPECT_EQ(tag.badge, std::optional<std::uint8_t>(44)) << "the badge's low 8 bits";
    EXPECT_EQ(tag.badge_color_primary, std::optional<std::uint32_t>(0x5865F2));
    EXPECT_EQ(tag.badge_color_secondary, std::nullopt) << "hexadecimal digits only";
    const auto joined = kestrava::i18n::parse_rfc3339("2021-03-04T05:06:07.890+01:00");
    // An ASSERT, because the next line dereferences the result.
    ASSERT_TRUE(joined);
    // The offset of +01:00 makes this 04:06:07 UTC, and the .890 is cut off, not rounded up.
    EXPECT_EQ(joined->time_since_epoch().count(), 1614830767);
}

TEST(ChannelReaders, TagMatchingIsSomeUnlessAll) {
    using kestrava::server_settings::ChannelForm;
    // A wrong word, a wrong type and a missing key all fall back to match_some, so the form holds
    // one of the two known words in each of these cases.
    for (const auto& [channel, want] : std::initializer_list<std::pair<const char*, const char*>>{
             {R"({"default_tag_setting":"match_all"})", "match_all"},
             {R"({"default_tag_setting":"bogus"})", "match_some"},
             {R"({"default_tag_setting":7})", "match_some"},
             {R"({})", "match_some"}})
        EXPECT_EQ(ChannelForm::from_json(boost::json::parse(channel)).default_tag_setting, want) << channel;
    // The default is in minutes: 4320 is 3 * 1440, three days.
    EXPECT_EQ(ChannelForm::from_json(boost::json::parse("{}")).default_auto_archive_duration, 4320u);
}

TEST(ChannelReaders, DefaultReactionAndHidingReadAsTheServiceWritesThem) {
    using kestrava::server_settings::ChannelForm;
    struct Case {
        const char* channel;
        std::optional<std::uint64_t> emoji_id;
        std::optional<std::string> emoji_name;
        bool reaction;
        std::uint32_t archive;
    };
    // An id text may carry a leading plus, but needs digits and nothing after them. When neither
    // an id nor a name can be read, the reaction as a whole is absent, not an object with two
    // empty fields. An archive duration that is null or negative gives the default of 4320.
    const Case cases[] = {
        {R"({"default_reaction_emoji":{"emoji_id":"123","emoji_name":null}})", 123, std::nullopt, true, 4320},
        {R"({"default_reaction_emoji":{"emoji_id":"+123"}})", 123, std::nullopt, true, 4320},
        {R"({"default_reaction_emoji":{"emoji_id":null,"emoji_name":"🦀"}})", std::nullopt, "🦀", true, 4320},
        {R"({"default_reaction_emoji":{"emoji_id":"+","emoji_name":null}})", std::nullopt, std::nullopt, false, 4320},
        {R"({"default_reaction_emoji":{"emoji_id":"12a"}})", std::nullopt, std::nullopt, false, 4320},
        {R"({"default_reaction_emoji":{"emoji_id":null,"emoji_name":null}})", std::nullopt, std::nullopt, false, 4320},
        {R"({"default_reaction_emoji":null,"default_auto_archive_duration":1440})", std::nullopt, std::nullopt, false, 1440},
        {R"({"default_auto_archive_duration":null})", std::nullopt, std::nullopt, false, 4320},
        {R"({"default_auto_archive_duration":-60})", std::nullopt, std::nullopt, false, 4320},
    };
    for (const auto& c : cases) {
        const ChannelForm form = ChannelForm::from_json(boost::json::parse(c.channel));
        // Stops here on a mismatch, because the checks below dereference the reaction.
        ASSERT_EQ(form.default_reaction_emoji.has_value(), c.reaction) << c.channel;
        if (c.reaction) {
            EXPECT_EQ(form.default_reaction_emoji->id ? std::optional(form.default_reaction_emoji->id->get()) : std::nullopt,
                      c.emoji_id) << c.channel;
            EXPECT_EQ(form.default_reaction_emoji->name, c.emoji_name) << c.channel;
        }
        EXPECT_EQ(form.default_auto_archive_duration, c.archive) << c.channel;
    }
}

// An id matches as text or as a number, so both "7" and 7 go. The scan must not stop at the first
// match, and an element without an id is left in place.
TEST(ResultLists, RemovingAnIdRemovesEveryElementWithIt) {
    auto list = boost::json::parse(R"([{"id":"7"},{"id":8},{"id":7},{"name":"no id"}])").as_array();
    kestrava::ui::json::remove_by_id(list, 7);
    EXPECT_EQ(boost::json::value(list), boost::json::parse(R"([{"id":8},{"name":"no id"}])"));
}

// The last argument is the revision of the stored answer and the memo's only sign of change. The
// memo compares that number and not the JSON, so a caller who passes new data under an old
// revision gets the old roles.
TEST(RoleList, ReadOncePerStoredAnswer) {
    ss::RoleListMemo memo;
    const auto one = boost::json::parse(R"([{"id":"1","name":"a","position":0}])");
    const auto two = boost::json::parse(R"([{"id":"1","name":"a","position":0},{"id":"2","name":"b","position":1}])");
    EXPECT_EQ(ss::roles_read_once(memo, one, 5).size(), 1u);
    EXPECT_EQ(ss::roles_read_once(memo, two, 5).size(), 1u) << "the same answer is not read again";
    // "b" leads because its position, 1, is above that of "a".
    EXPECT_EQ(ss::roles_read_once(memo, two, 6).front().name, "b") << "a new answer is";
    EXPECT_EQ(ss::roles_read_once(memo, one, 0).size(), 1u) << "an unknown revision reads every time";
    EXPECT_EQ(ss::roles_read_once(memo, two, 0).size(), 2u);
}

// Minutes are cut, not rounded: 119 / 60 is 1. Only 3600 reads as an hour, since it is an offered
// label; 7200 is not, so it shows as 120 minutes. Below 60 the text counts seconds, and a count of
// one takes the singular.
TEST(PageRules, AnAfkTimeOutReadsAsItsLabelOrItsWholeMinutes) {
    const std::pair<std::uint32_t, const char*> cases[] = {
        {60, "1 minute"},    {300, "5 minutes"},  {3600, "1 hour"},     {61, "1 minute"},
        {119, "1 minute"},   {120, "2 minutes"},  {7200, "120 minutes"}, {1, "1 second"},
        {45, "45 seconds"},  {0, "0 seconds"},
    };
    for (const auto& [seconds, text] : cases) EXPECT_EQ(ss::afk_timeout_text(seconds), text) << seconds;
}

}  // namespace
