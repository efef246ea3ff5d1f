// The sample world read back through the model readers, the store and the
// settings codec, as the interface reads it.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <limits>
#include <set>
#include <string>

#include <boost/json/serialize.hpp>
#include <boost/json/value.hpp>

#include "demo/sample_members.hpp"
#include "demo/sample_ready.hpp"
#include "demo/sample_settings.hpp"
#include "demo/sample_stickers.hpp"
#include "demo/sample_users.hpp"
#include "discord/model/guild.hpp"
#include "discord/model/user.hpp"
#include "store/dispatch.hpp"
#include "store/store.hpp"

namespace kestrava::demo {
namespace {

namespace json = boost::json;
using discord::model::User;

// Object keys are unique, so the size of the set is the number of fields, and comparing sets
// ignores the order in which a payload was built.
std::set<std::string> keys_of(const json::object& object) {
    std::set<std::string> keys;
    for (const auto& entry : object) keys.emplace(entry.key());
    return keys;
}

// An id keeps its time in the bits above the low 22, counted in milliseconds from
// SERVICE_EPOCH_MS. (5 << 22) + 3 therefore gives SERVICE_EPOCH_MS + 5, and the 3 is dropped. Text
// that does not begin with a number makes stoull throw, which fails the test.
std::uint64_t id_time_ms(std::string_view id) { return (std::stoull(std::string(id)) >> 22) + SERVICE_EPOCH_MS; }

// ---- sample users -------------------------------------------------------------

TEST(SampleUsers, EveryIdReadsBackThroughTheUserReaderFromValueAndText) {
    // Expected fields of one user. An empty tag_guild means that the person wears no server tag.
    struct Case {
        std::uint64_t id;
        const char* username;
        const char* discriminator;
        bool bot;
        bool system;
        std::uint64_t flags;
        std::optional<std::uint64_t> tag_guild;
    };
    // The largest 64-bit id has to pass through its decimal text without losing a digit.
    constexpr auto max = std::numeric_limits<std::uint64_t>::max();
    // Ids 1000 to 1005 are the sample people. 0, 999, 1006 and the maximum lie outside that run
    // and expect the "someone" record, which still carries the id that was asked for.
    const Case cases[] = {
        {1000, "you", "0001", false, false, 0, 10},        {1001, "marlow", "0004", false, false, 0, 10},
        {1002, "sorrel", "0003", false, false, 0, {}},     {1003, "pinch", "0005", false, false, 0, 20},
        {1004, "solvane-bot", "0002", true, false, 65536, {}}, {1005, "discord", "0000", false, true, 0, {}},
        {0, "someone", "0", false, false, 0, {}},           {999, "someone", "0", false, false, 0, {}},
        {1006, "someone", "0", false, false, 0, {}},        {max, "someone", "0", false, false, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        const json::object object = user(c.id);
        // The field count is the same for each case, so a person without a tag or a style differs
        // in values and not in the set of fields.
        EXPECT_EQ(keys_of(object).size(), 10u);
        EXPECT_EQ(object.at("id").as_string(), std::to_string(c.id));

        // The record is read once as a value and once from its serialized text. The two results
        // must be equal, so nothing may depend on which way the payload arrived.
        const auto from_value = User::deserialize_value_ref(json::value(object));
        const auto from_text = User::deserialize_json_str(json::serialize(object));
        // Both results are dereferenced below, so a failed read has to end the test here with the
        // reader's message.
        ASSERT_TRUE(from_value) << from_value.error().message;
        ASSERT_TRUE(from_text) << from_text.error().message;
        EXPECT_EQ(*from_value, *from_text);
        // A second call must build the same object, which rules out clock or counter values inside
        // a user.
        EXPECT_EQ(user(c.id), object) << "equal ids give equal objects";

        const User& read = *from_value;
        EXPECT_EQ(read.id.value, c.id);
        EXPECT_EQ(read.username, c.username);
        EXPECT_EQ(read.discriminator, c.discriminator);
        EXPECT_EQ(read.bot, c.bot);
        EXPECT_EQ(read.system, c.system);
        EXPECT_EQ(read.public_flags, c.flags);
        EXPECT_FALSE(read.avatar);
        // With no avatar set, the address must point at one of the default images.
        EXPECT_NE(read.avatar_or_default(64).find("/embed/avatars/"), std::string::npos);
        // The optional Id is turned into an optional number, so a missing tag compares equal to
        // the empty tag_guild of the case.
        EXPECT_EQ(read.server_tag_guild().transform(&discord::model::Id::get), c.tag_guild);
        // Styles are expected on the demo account and on no other case.
        EXPECT_EQ(read.display_name_styles.has_value(), c.id == DEMO_ACCOUNT_ID);
    }
}

TEST(SampleUsers, TagsAndNamesHaveTheirShapes) {
    EXPECT_EQ(user(1000).at("primary_guild").at("tag").as_string(), SAMPLE_SERVER_TAG);
    EXPECT_EQ(user(1003).at("primary_guild").at("tag").as_string(), SECOND_SERVER_TAG);
    EXPECT_EQ(SAMPLE_SERVER_TAG.size(), 4u);
    EXPECT_EQ(SECOND_SERVER_TAG.size(), 3u);
    // Sizes of strings here are UTF-8 bytes, so a character outside ASCII counts more than once.
    EXPECT_EQ(user(1003).at("global_name").as_string().size(), 27u);

    // The styles are copied out of the temporary result, so they stay valid after this statement.
    const auto styles = User::deserialize_value_ref(json::value(user(1000)))->display_name_styles;
    ASSERT_TRUE(styles);
    EXPECT_EQ(styles->font_id, 11u);
    EXPECT_EQ(styles->effect_id, 2u);
    // The vectors compare in order, so swapping the two colors would fail.
    EXPECT_EQ(styles->colors, (std::vector<std::uint32_t>{0x5865F2, 0xEB459E}));
}

// ---- clock, timestamps and small builders -------------------------------------

TEST(SampleTime, FormatTimestampWritesRfc3339WithNumericOffset) {
    // The fraction appears only when the milliseconds are not zero: 1700000000000 ends in ":20",
    // 1700000000123 in ":20.123". A negative time has to round down to the earlier second, so -1
    // is 23:59:59 plus 999 ms and not a negative fraction of 00:00:00. 951782400000 falls on a
    // leap day.
    const std::pair<std::int64_t, const char*> cases[] = {
        {0, "1970-01-01T00:00:00+00:00"},
        {1420070400000, "2015-01-01T00:00:00+00:00"},
        {1700000000000, "2023-11-14T22:13:20+00:00"},
        {1700000000123, "2023-11-14T22:13:20.123+00:00"},
        {-1, "1969-12-31T23:59:59.999+00:00"},
        {951782400000, "2000-02-29T00:00:00+00:00"},
        // Outside the calendar's range: the epoch.
        {std::numeric_limits<std::int64_t>::max(), "1970-01-01T00:00:00+00:00"},
        {std::numeric_limits<std::int64_t>::min(), "1970-01-01T00:00:00+00:00"},
    };
    for (const auto& [ms, text] : cases) EXPECT_EQ(format_timestamp(ms), text) << ms;
}

TEST(SampleTime, NowReadsTheWallClockAndIdsEncodeTimes) {
    using namespace std::chrono;
    // The clock is read on both sides of now_ms(), so the result can be bounded exactly without a
    // tolerance for slow machines.
    const auto before = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
    const auto now = now_ms();
    const auto after = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
    EXPECT_GE(now, static_cast<std::uint64_t>(before));
    EXPECT_LE(now, static_cast<std::uint64_t>(after));

    // The time goes above the low 22 bits and the second argument fills them: 5 * 4194304 + 3 =
    // 20971523.
    EXPECT_EQ(snowflake_at(SERVICE_EPOCH_MS + 5, 3), (5u << 22) + 3);
    // The difference is unsigned, so without the clamp to 0 an earlier time would wrap round to a
    // huge id.
    EXPECT_EQ(snowflake_at(SERVICE_EPOCH_MS - 5, 3), 3u) << "before the service epoch counts as 0";
}

TEST(SampleReactions, ChosenByHowTheTextBegins) {
    const std::string crab = "\U0001F980";
    const std::string summary_welcome = crab + " 5 no, \U0001F44D 2 me";
    // Each text is paired with its reactions in the summary form built below. The match is on the
    // beginning of the text: a longer welcome message still gets the welcome set, while "See:
    // Markdown works" holds the words further in and gets nothing. The empty text must give an
    // empty list too.
    const std::pair<std::string, std::string> cases[] = {
        {std::string(WELCOME_PREFIX), summary_welcome},
        {std::string(WELCOME_PREFIX) + ", a native client.", summary_welcome},
        {"Markdown works: **bold**", "\U0001F525 3 no"},
        {std::string(PARTY_PREFIX) + " tonight?", crab + " 2 no, \U0001F389 1 no"},
        {"Crab rave tonight?", ""},
        {"See: Markdown works", ""},
        {"Welcome to", ""},
        {"", ""},
    };
    for (const auto& [text, expected] : cases) {
        // Reactions are flattened to "emoji count me" or "emoji count no", joined by commas, so
        // one comparison covers order, counts and the own-reaction flag. A 5 that is not mine
        // followed by a 2 that is mine reads "🦀 5 no, 👍 2 me".
        std::string summary;
        for (const auto& reaction : sample_reactions(text)) {
            const auto& object = reaction.as_object();
            if (!summary.empty()) summary += ", ";
            summary += std::string(object.at("emoji").at("name").as_string()) + " " +
                       std::to_string(object.at("count").to_number<std::uint32_t>()) +
                       (object.at("me").as_bool() ? " me" : " no");
            // A Unicode emoji has no id of its own; the character itself travels in the name.
            EXPECT_TRUE(object.at("emoji").at("id").is_null());
            // Each emoji used is a single code point above U+FFFF, which takes four bytes in
            // UTF-8.
            EXPECT_EQ(object.at("emoji").at("name").as_string().size(), 4u);
        }
        EXPECT_EQ(summary, expected) << text;
    }
}

TEST(SampleReactions, EventCarriesTheServerOfSampleChannelsOnly) {
    // The rows take both ends of the runs 11 to 16 and 21 to 24, then ids just outside them and
    // one private conversation. Those last ones expect a null server.
    const std::pair<std::uint64_t, json::value> cases[] = {
        {11, "10"}, {16, "10"}, {21, "20"}, {24, "20"},
        {10, nullptr}, {17, nullptr}, {18, nullptr}, {25, nullptr}, {30, nullptr},
    };
    for (const auto& [channel_id, guild_id] : cases) {
        // The event name is handed through unchanged next to the payload, so one builder can serve
        // more than one reaction event.
        const auto [name, data] = reaction_event("MESSAGE_REACTION_ADD", channel_id, 77, 1000, "\U0001F980");
        EXPECT_EQ(name, "MESSAGE_REACTION_ADD");
        EXPECT_EQ(data.at("guild_id"), guild_id) << channel_id;
        EXPECT_EQ(data.at("channel_id").as_string(), std::to_string(channel_id));
        EXPECT_EQ(data.at("message_id").as_string(), "77");
        EXPECT_EQ(data.at("user_id").as_string(), "1000");
        EXPECT_EQ(data.at("emoji"), (json::object{{"id", nullptr}, {"name", "\U0001F980"}}));
        // Five fields are expected even when the server is null: guild_id stays in the payload and
        // is not left out.
        EXPECT_EQ(keys_of(data).size(), 5u);
    }
}

TEST(SampleBuilders, MemberAvatarAndTwoDigitParts) {
    // The demo account has no roles, yet the roles field must be there as an empty array.
    EXPECT_EQ(author_member(1000, 10), (json::object{{"roles", json::array{}}}));
    // Role ids depend on the server: the same person has 18 in server 10 and 26 in server 20.
    EXPECT_EQ(author_member(1002, 20), (json::object{{"roles", json::array{"26"}}}));

    const json::object image = avatar_image(3);
    EXPECT_TRUE(image.at("url").as_string().ends_with("/embed/avatars/3.png"));
    EXPECT_EQ(image.at("url"), image.at("proxy_url"));
    EXPECT_EQ(image.at("width").to_number<int>(), 256);
    EXPECT_EQ(image.at("height").to_number<int>(), 256);
    // The address is the one the user record picks for a default avatar.
    User someone;
    someone.discriminator = "3";
    EXPECT_EQ(someone.avatar_or_default(256), image.at("url").as_string());

    // Padding applies below 10 only; 10 and 99 are the ends of the range that already has two
    // digits.
    EXPECT_EQ(two_digits(7), "07");
    EXPECT_EQ(two_digits(0), "00");
    EXPECT_EQ(two_digits(10), "10");
    EXPECT_EQ(two_digits(99), "99");
}

TEST(SampleSettings, AccountSettingsThroughTheSettingsCodec) {
    namespace settings = discord::settings_proto;
    // The settings come back with their fields read out and with the raw form they belong to, and
    // both are checked below.
    const settings::UserSettings mine = my_activities();
    EXPECT_EQ(mine.status, "online");
    ASSERT_TRUE(mine.custom_status);
    EXPECT_EQ(mine.custom_status->text, CUSTOM_STATUS_TEXT);
    EXPECT_EQ(mine.custom_status->text.size(), 20u);
    EXPECT_EQ(mine.custom_status->emoji_name, "\U0001F980");
    // The status uses a Unicode emoji, so there is no emoji id, and it has no expiry time.
    EXPECT_FALSE(mine.custom_status->emoji_id);
    EXPECT_FALSE(mine.custom_status->expires_at_ms);

    // front() on an empty vector is undefined, so the size is asserted first.
    ASSERT_EQ(mine.folders.size(), 1u);
    const settings::Folder& folder = mine.folders.front();
    EXPECT_EQ(folder.id, 1u);
    EXPECT_EQ(folder.guild_ids, (std::vector<std::uint64_t>{10, 20}));
    EXPECT_EQ(folder.color, 0xE8590Cu);
    ASSERT_TRUE(folder.name);
    EXPECT_EQ(folder.name->size(), 10u);
    // The folder lives in the raw settings too, and survives encoding.
    EXPECT_EQ(mine.raw.folders(), mine.folders);
    // The raw settings are encoded to bytes and decoded again, so a folder field that the codec
    // dropped on either side would show up here.
    const auto decoded = settings::decode_wire(mine.raw.to_wire());
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->folders, mine.folders);

    // Positions run through the whole list, categories included. The third entry is a category
    // whose own id, 900, stands in channel_id, and the last entry refers to it through parent_id.
    // The first two have no parent and stand at the top level.
    const std::vector<settings::Favorite> favorites{
        {.channel_id = 32, .nickname = {}, .is_category = false, .position = 0, .parent_id = {}},
        {.channel_id = 12, .nickname = "\U0001F4AC\u30FBtalking", .is_category = false, .position = 1, .parent_id = {}},
        {.channel_id = 900, .nickname = "Channels", .is_category = true, .position = 2, .parent_id = {}},
        {.channel_id = 23, .nickname = {}, .is_category = false, .position = 3, .parent_id = 900},
    };
    EXPECT_EQ(mine.favorites, favorites);
    // The bytes add up as 4 for the emoji, 3 for the middle dot and 7 for "talking".
    EXPECT_EQ(mine.favorites[1].nickname->size(), 14u);
}

// ---- READY --------------------------------------------------------------------

class SampleReady : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture for each test, so each one starts from its own store filled
    // from a fresh READY payload and cannot see changes made by another.
    void SetUp() override { store.apply_ready(json::value(guild())); }

    // Sorted, so the tests that use it check which conversations are listed and not their order.
    std::vector<std::uint64_t> private_channel_ids() const {
        std::vector<std::uint64_t> ids;
        for (const Id id : store.private_channels()) ids.push_back(id.value);
        std::sort(ids.begin(), ids.end());
        return ids;
    }

    Store store;
};

TEST_F(SampleReady, AccountSessionAndServers) {
    // The account is dereferenced from here on, so the test stops if READY did not set it.
    ASSERT_TRUE(store.me);
    EXPECT_EQ(store.me->id.value, DEMO_ACCOUNT_ID);
    EXPECT_EQ(store.me->username, "you");
    EXPECT_EQ(store.session_id, "demo");
    EXPECT_EQ(store.status, "online");
    // A copy is sorted because this test is about which servers are present, not how the rail
    // orders them.
    std::vector<Id> rail = store.guild_ids;
    std::sort(rail.begin(), rail.end());
    EXPECT_EQ(rail, (std::vector<Id>{Id(10), Id(20)}));
    EXPECT_EQ(store.guilds.at(Id(10)).name, SAMPLE_SERVER_NAME);
    EXPECT_EQ(store.guilds.at(Id(20)).name, SECOND_SERVER_NAME);
    EXPECT_EQ(SAMPLE_SERVER_NAME.size(), 11u);
    EXPECT_EQ(SECOND_SERVER_NAME.size(), 16u);
    // at() throws for a missing server, so this tells "known, with no roles" apart from "no entry
    // at all".
    EXPECT_EQ(store.my_roles.at(Id(10)), std::vector<Id>{});
    EXPECT_EQ(store.my_roles.at(Id(20)), std::vector<Id>{});
    // The servers whose tags the sample people wear offer server tags, so the
    // own tag picker lists them.
    ASSERT_TRUE(store.me->primary_guild);
    EXPECT_EQ(store.me->primary_guild->identity_guild_id, Id(10));
    for (const Id server : {Id(10), Id(20)}) {
        const auto& features = store.guilds.at(server).features;
        ASSERT_TRUE(features) << server.value;
        // A count of exactly 1 also rules out a feature that is listed twice.
        EXPECT_EQ(std::count(features->begin(), features->end(), "GUILD_TAGS"), 1) << server.value;
    }
}

TEST_F(SampleReady, ChannelTreesOfBothServers) {
    // Writes the tree as one line, with "#" before a category title and " | " between rows. A row
    // of any other kind would add its separator and no title, so it shows up as an empty slot.
    auto titles = [&](std::uint64_t guild_id) {
        std::string text;
        for (const SidebarRow& row : store.channel_tree(Id(guild_id))) {
            if (!text.empty()) text += " | ";
            if (const auto* category = std::get_if<SidebarRow::Category>(&row.row))
                text += "#" + category->title;
            else if (const auto* channel = std::get_if<SidebarRow::Channel>(&row.row))
                text += channel->title;
        }
        return text;
    };
    EXPECT_EQ(titles(10),
              "#Text Channels | general | solvane-dev | \U0001F517\u30FBlinks | gifs | stickers | "
              "#Voice Channels | Hangout");
    // "mod-only" is hidden from the demo account by its overwrite.
    EXPECT_EQ(titles(20), "#Chat | chat | themes");
    // The voice channel is looked up in the store directly, since the flattened tree shows titles
    // but no types or limits.
    EXPECT_EQ(store.channels.at(Id(16)).type, discord::model::ChannelType::guild_voice);
    EXPECT_EQ(store.channels.at(Id(16)).user_limit, 5u);
    // The hidden channel is still stored with its overwrite. The tree leaves it out; the store
    // does not drop it.
    EXPECT_EQ(store.channels.at(Id(24)).permission_overwrites.size(), 1u);
}

TEST_F(SampleReady, PermissionsFollowOwnershipAndTheEveryoneRole) {
    EXPECT_EQ(store.guild_permissions(Id(10)), permission::all) << "the demo account owns server 10";
    // These are the two rights of the everyone role, whose permissions text "3072" is 1024 + 2048.
    // The demo account has no other role in server 20 to add to them.
    EXPECT_EQ(store.guild_permissions(Id(20)), permission::view_channel | permission::send_messages);
    EXPECT_TRUE(store.can_view_channel(Id(23)));
    // The everyone role grants viewing in the whole server, so the refusal must come from the
    // channel's own overwrite. Channel 23 next to it stays visible.
    EXPECT_FALSE(store.can_view_channel(Id(24)));
    EXPECT_TRUE(store.can_view_channel(Id(18)));
}

TEST_F(SampleReady, RolesAreKeptApartFromChannelsWithTheSameIds) {
    const auto& roles10 = store.guilds.at(Id(10)).roles;
    // Roles are counted with the everyone role included.
    ASSERT_EQ(roles10.size(), 5u);
    EXPECT_EQ(store.role_name(Id(10), Id(17)), "Crab");
    EXPECT_EQ(store.role_name(Id(10), Id(18)), "Paperclip");
    EXPECT_EQ(store.role_name(Id(20), Id(27)), "Unsafe");
    // Role names are looked up within one server, so id 17 of server 10 means nothing in server
    // 20.
    EXPECT_EQ(store.role_name(Id(20), Id(17)), std::nullopt);
    const Id crab[] = {Id(17)};
    EXPECT_EQ(store.member_color(Id(10), crab), 0xE8590Cu);
    // Id 17 is the role "Crab" and also a channel. Keeping both in one map by id would let one
    // overwrite the other.
    EXPECT_EQ(store.channels.at(Id(17)).name, "gifs");
}

TEST_F(SampleReady, ConversationsReadStatesAndUnread) {
    // The message request (34) is listed apart from the conversations.
    EXPECT_EQ(private_channel_ids(), (std::vector<std::uint64_t>{30, 31, 32, 33}));
    EXPECT_EQ(store.channels.at(Id(31)).name, GROUP_DM_NAME);
    EXPECT_EQ(GROUP_DM_NAME.size(), 18u);
    EXPECT_EQ(store.channels.at(Id(31)).recipients.size(), 2u);
    EXPECT_TRUE(store.channels.at(Id(34)).is_message_request);
    // The conversation with the system account has it as first recipient; at(0) throws if the list
    // is empty.
    EXPECT_EQ(store.channels.at(Id(33)).recipients.at(0).id.value, SYSTEM_ACCOUNT_ID);

    // The stored message id 1 is far below the id of a message sent a minute ago, which is what
    // channel 13 has as its last one. That makes the channel unread below, along with its 2
    // mentions.
    EXPECT_EQ(store.read_states.at(Id(13)), (ReadState{Id(1), 2}));
    EXPECT_EQ(store.read_states.at(Id(31)), (ReadState{Id(1), 1}));
    EXPECT_EQ(store.read_state_mentions(Id(13)), 2u);
    EXPECT_TRUE(store.channel_unread(Id(13)));
}

TEST_F(SampleReady, PresencesRelationshipsAndVoice) {
    EXPECT_EQ(store.status_of(Id(1001)), "online");
    EXPECT_EQ(store.status_of(Id(1002)), "idle");
    EXPECT_EQ(store.status_of(Id(1003)), "dnd");
    const auto& activities = store.presences.at(Id(1002)).activities;
    // Both entries are indexed below, so the size is asserted first.
    ASSERT_EQ(activities.size(), 2u);
    EXPECT_EQ(activities[0].name, CODE_EDITOR_NAME);
    EXPECT_EQ(CODE_EDITOR_NAME.size(), 18u);
    EXPECT_EQ(activities[1].name, "Spotify");
    const auto& custom = store.presences.at(Id(1001)).activities.at(0);
    EXPECT_EQ(custom.type, discord::model::ActivityType::custom_status);
    EXPECT_EQ(custom.state, CUSTOM_STATUS_TEXT);
    // READY brings no presence for the bot. Its online status in the member list test comes from
    // the list payload instead.
    EXPECT_FALSE(store.presences.contains(Id(1004)));

    using discord::model::RelationshipType;
    EXPECT_EQ(store.relationships.at(Id(1001)).type, RelationshipType::friend_);
    EXPECT_EQ(store.relationships.at(Id(1002)).type, RelationshipType::friend_);
    EXPECT_EQ(store.relationships.at(Id(1003)).type, RelationshipType::incoming_request);
    // The relationship carries the user record itself, so the name of a person who is not yet a
    // friend can be shown.
    EXPECT_EQ(store.relationships.at(Id(1003)).user->username, "pinch");

    EXPECT_EQ(store.voice_channel_users.at(Id(16)), std::vector<Id>{Id(1002)});
    // Default flags mean that no voice flag is set for the person in the channel.
    EXPECT_EQ(store.voice_flags(Id(16), Id(1002)), VoiceFlags{});
}

TEST(SampleReadyPayload, ShapeOfTheDocument) {
    const json::object ready = guild();
    // The whole key set is compared, so a field that is added to the payload or lost from it fails
    // the test.
    EXPECT_EQ(keys_of(ready), (std::set<std::string>{"v", "user", "session_id", "guilds", "private_channels",
                                                       "merged_members", "user_settings", "read_state", "presences",
                                                       "relationships", "sessions"}));
    const auto& guilds = ready.at("guilds").as_array();
    EXPECT_TRUE(guilds[0].as_object().contains("voice_states"));
    // The second server leaves the key out altogether; an empty array would fail here.
    EXPECT_FALSE(guilds[1].as_object().contains("voice_states"));
    for (const auto& server : guilds) {
        for (const auto& channel : server.at("channels").as_array()) {
            const auto& object = channel.as_object();
            const bool hangout = object.at("id") == "16";
            // The voice channel 16 has one field more than the others.
            EXPECT_EQ(keys_of(object).size(), hangout ? 8u : 7u) << object.at("id");
            const bool recent = object.at("id") == "13" || object.at("id") == "22";
            // Only channels 13 and 22 have a last message. The others must still carry the key
            // with a null, because at() throws when it is missing.
            EXPECT_EQ(object.at("last_message_id").is_null(), !recent) << object.at("id");
        }
        // Every server record reads through the model's guild reader.
        const auto read = discord::model::Guild::deserialize_value_ref(server);
        ASSERT_TRUE(read) << read.error().message;
    }
    // Each server's list holds the demo account alone, with no roles.
    for (const auto& members : ready.at("merged_members").as_array())
        EXPECT_EQ(members, (json::array{json::object{{"user_id", "1000"}, {"roles", json::array{}}}}));
}

TEST(SampleReadyPayload, RecentIdsLieTheirAgeBeforeNow) {
    // The payload reads the clock while it is built, so its time lies between these two readings.
    const std::uint64_t before = now_ms();
    const json::object ready = guild();
    const std::uint64_t after = now_ms();
    // An id that is age milliseconds old must lie between before - age and after - age. With
    // before at 1700000000000 and an age of 60000, the earliest time allowed is 1699999940000.
    auto expect_age = [&](const json::value& id, std::uint64_t age, std::string_view where) {
        const std::uint64_t time = id_time_ms(id.as_string());
        EXPECT_GE(time, before - age) << where;
        EXPECT_LE(time, after - age) << where;
    };
    for (const auto& server : ready.at("guilds").as_array())
        for (const auto& channel : server.at("channels").as_array())
            if (!channel.at("last_message_id").is_null()) expect_age(channel.at("last_message_id"), 60'000, "server");
    // Listed in the order of private_channels: one minute, two minutes, ten minutes, one day and
    // five minutes. Reordering the conversations means reordering these too.
    const std::uint64_t ages[] = {60'000, 120'000, 600'000, 86'400'000, 300'000};
    const auto& conversations = ready.at("private_channels").as_array();
    // The loop indexes ages by conversation, so a sixth one would read past the end of the array.
    ASSERT_EQ(conversations.size(), 5u);
    for (std::size_t i = 0; i < conversations.size(); ++i)
        expect_age(conversations[i].at("last_message_id"), ages[i], json::serialize(conversations[i].at("id")));

    // An age equal to the present time leads back to 1970, before the service epoch, so both the
    // time and the low bits come out as 0.
    EXPECT_EQ(recent_message_id(now_ms()), "0") << "an age reaching before the service epoch gives 0";
}

TEST(SampleReadyPayload, RoleListsOfTheTwoServersDifferOnlyInIds) {
    // Mutable copies, because the ids of the second list are rewritten below.
    json::array first = roles(10);
    json::array second = roles(20);
    ASSERT_EQ(first.size(), 5u);
    // The everyone role has the id of its server.
    EXPECT_EQ(first[0], (json::object{{"id", "10"}, {"name", "@everyone"}, {"permissions", "3072"}, {"position", 0}}));
    const char* second_ids[] = {"20", "25", "26", "27", "41"};
    const char* first_ids[] = {"10", "17", "18", "19", "40"};
    for (std::size_t i = 0; i < first.size(); ++i) {
        EXPECT_EQ(first[i].at("id"), first_ids[i]);
        EXPECT_EQ(second[i].at("id"), second_ids[i]);
        // Once its own id is checked, the role takes the id of its counterpart. The comparison
        // after the loop then covers all remaining fields and the order.
        second[i].as_object()["id"] = first_ids[i];
    }
    EXPECT_EQ(first, second);
    const auto read = discord::model::Role::vec_from_value_seq_ref(first);
    ASSERT_TRUE(read) << read.error().message;
    // Index 1 is "Crab", which has an emoji; index 3 has none and must read as empty, not as an
    // empty text.
    EXPECT_EQ((*read)[1].unicode_emoji, "\U0001F980");
    EXPECT_EQ((*read)[3].unicode_emoji, std::nullopt);
}

// ---- member list --------------------------------------------------------------

TEST(SampleMembers, ListAppliedThroughTheDispatch) {
    for (const std::uint64_t guild_id : {10, 20}) {
        SCOPED_TRACE(guild_id);
        // Each server gets its own store, so a list left by the first pass cannot satisfy the
        // checks of the second.
        Store store;
        store.apply_ready(json::value(guild()));
        const auto outcome =
            store::apply_dispatch(store, "GUILD_MEMBER_LIST_UPDATE", json::value(member_list(guild_id)));
        // An event name that the dispatch does not recognise would leave this false.
        EXPECT_TRUE(outcome.known);

        // Lists are stored by server and list id together, so one server may have several. at()
        // throws if the update was not stored under this key.
        const MemberList& list = store.member_lists.at({Id(guild_id), "everyone"});
        EXPECT_EQ(list.member_count, 5u);
        EXPECT_EQ(list.online_count, 5u);
        // The list is flattened to one text, with "g:" and the id for a group and name/status for
        // a member. A "." stands for an item that is neither, so a gap in the list fails the
        // comparison.
        std::string shape;
        for (const auto& item : list.items) {
            if (!shape.empty()) shape += ' ';
            if (const auto* group = item.group()) {
                shape += "g:" + group->id;
                EXPECT_EQ(group->count, 1u);
            } else if (const auto* member = item.member()) {
                shape += store.users.at(member->user_id).username + "/" + member->presence.status;
                std::vector<Id> expected_roles;
                // Role ids are text in the payload and numbers in the store, so they are converted
                // before comparing.
                for (const auto& role : member_roles(member->user_id.value, guild_id))
                    expected_roles.emplace_back(std::stoull(std::string(role.as_string())));
                EXPECT_EQ(member->roles, expected_roles);
                EXPECT_EQ(member->premium_since.has_value(), member->user_id.value == 1002);
            } else {
                shape += '.';
            }
        }
        // People are grouped by role and not by status, which is why "pinch" on dnd stands before
        // the bot that is online. The demo account has no role and falls into the closing "online"
        // group.
        EXPECT_EQ(shape, guild_id == 10 ? "g:17 marlow/online g:18 sorrel/idle g:19 pinch/dnd g:40 solvane-bot/online "
                                          "g:online you/online"
                                        : "g:25 marlow/online g:26 sorrel/idle g:27 pinch/dnd g:41 solvane-bot/online "
                                          "g:online you/online");
    }
}

TEST(SampleMembers, PayloadsOfTwoServersDifferOnlyInIds) {
    json::object first = member_list(10);
    const json::object second = member_list(20);
    EXPECT_FALSE(first.contains("groups"));
    // An unknown server keeps its own id in the payload but gets the role ids of server 20, as the
    // next comparison shows.
    EXPECT_EQ(member_list(999).at("guild_id"), "999");
    EXPECT_EQ(member_list(999), [] {
        json::object other = member_list(20);
        other["guild_id"] = "999";
        return other;
    }());

    // Map server 10's role ids onto server 20's and the two payloads are equal.
    const std::pair<const char*, const char*> swaps[] = {{"17", "25"}, {"18", "26"}, {"19", "27"}, {"40", "41"}};
    // The loop may run on after a match because no replacement is itself an id to be replaced: 17
    // becomes 25, and 25 is not on the left side. The group id "online" matches no pair and stays
    // as it is.
    auto swap = [&](json::value& id) {
        for (const auto& [from, to] : swaps)
            if (id == from) id = to;
    };
    first["guild_id"] = "20";
    auto& items = first.at("ops").at(0).at("items").as_array();
    ASSERT_EQ(items.size(), 10u);
    for (std::size_t i = 0; i < items.size(); ++i) {
        auto& item = items[i].as_object();
        // Five groups of one member each alternate, so groups have the even indexes and members
        // the odd ones.
        EXPECT_EQ(item.contains("group"), i % 2 == 0) << i;
        if (auto* group = item.if_contains("group")) swap(group->at("id"));
        if (auto* member = item.if_contains("member"))
            for (auto& role : member->at("roles").as_array()) swap(role);
    }
    EXPECT_EQ(first, second);

    // The fourth member stands at index 2 * 3 + 1 = 7; "pinch", the third, is at 5.
    const auto& bot = second.at("ops").at(0).at("items").at(7).at("member");
    EXPECT_EQ(bot.at("presence").at("activities"), (json::array{json::object{{"type", 0}, {"name", "with crabs"}}}));
    const auto& pinch = second.at("ops").at(0).at("items").at(5).at("member");
    EXPECT_EQ(pinch.at("presence").at("activities"), json::array{});
    EXPECT_TRUE(pinch.at("premium_since").is_null());
}

TEST(SampleMembers, RolesOfEachPerson) {
    // The demo account, the system account and an unknown person have no roles. Server 999 is
    // unknown and gets the id from server 20's set.
    const std::tuple<std::uint64_t, std::uint64_t, json::array> cases[] = {
        {1000, 10, {}},          {1005, 20, {}},         {4242, 10, {}},         {1001, 10, {"17"}},
        {1001, 20, {"25"}},      {1002, 10, {"18"}},     {1003, 999, {"27"}},    {1004, 10, {"40"}},
        {1004, 20, {"41"}},
    };
    for (const auto& [user_id, guild_id, roles] : cases)
        EXPECT_EQ(member_roles(user_id, guild_id), roles) << user_id << " in " << guild_id;
}

// ---- stickers -----------------------------------------------------------------

TEST(SampleStickers, AnswersByPath) {
    // The answer is either a JSON value or an error text, so it is asserted before use.
    const auto packs = stickers("/sticker-packs");
    ASSERT_TRUE(packs);
    EXPECT_EQ(keys_of(packs->as_object()), std::set<std::string>{"sticker_packs"});
    const auto& pack_list = packs->at("sticker_packs").as_array();
    ASSERT_EQ(pack_list.size(), 1u);
    const auto& pack_stickers = pack_list[0].at("stickers").as_array();
    ASSERT_EQ(pack_stickers.size(), 5u);
    for (const auto& sticker : pack_stickers) {
        EXPECT_EQ(sticker.at("pack_id"), "823972583707377686");
        EXPECT_EQ(sticker.at("format_type"), 3);
    }
    // The raw array is also read through the model, which checks that each sticker has the fields
    // the reader needs.
    const auto read = discord::model::Sticker::vec_from_value_seq_ref(pack_stickers);
    ASSERT_TRUE(read) << read.error().message;
    EXPECT_EQ(read->back().name, "Screaming");

    // Asking for one sticker gives the same object as the one inside its pack.
    EXPECT_EQ(stickers("/stickers/823974530686648440").value(), pack_stickers[4]);

    const auto turtle = stickers("/stickers/1317593362869522502");
    const auto dog = stickers("/stickers/865264423663697941");
    ASSERT_TRUE(turtle && dog);
    EXPECT_EQ(turtle->at("guild_id"), "10");
    EXPECT_EQ(turtle->at("format_type"), 4);
    EXPECT_EQ(dog->at("guild_id"), "10");
    EXPECT_EQ(dog->at("format_type"), 1);

    // This sticker belongs to a server outside the two sample ones. The path with "/guild" answers
    // with that server, so its id equals the sticker's guild_id.
    const auto caught = stickers("/stickers/859902015018237973");
    ASSERT_TRUE(caught);
    EXPECT_EQ(caught->at("guild_id"), "321845546534830085");
    const auto other = stickers("/stickers/859902015018237973/guild");
    ASSERT_TRUE(other);
    EXPECT_EQ(other->at("id"), "321845546534830085");
    EXPECT_EQ(other->at("name").as_string().size(), 8u);
    EXPECT_EQ(other->at("stickers").as_array().size(), 5u);

    // The path is matched as a whole: a query, a closing slash or a "/guild" after a sticker of
    // server 10 is enough to miss. The first three are well-formed paths with ids that have no
    // answer.
    for (const char* path : {"/stickers/823973720266899506", "/stickers/1242614475618652180",
                             "/stickers/875544476985212958", "/stickers/823974530686648440?x=1",
                             "/stickers/823974530686648440/", "/stickers/859902015018237973/guild/",
                             "/stickers/865264423663697941/guild", "/sticker-packs/", "", "/stickers/"}) {
        const auto answer = stickers(path);
        ASSERT_FALSE(answer) << path;
        EXPECT_EQ(answer.error(), "Unknown Sticker");
    }
}

}  // namespace
}  // namespace kestrava::demo
