// The direct-message home's order and rows, and marking servers read in
// acknowledgement batches of a hundred.

#include <gtest/gtest.h>

#include <boost/json/array.hpp>
#include <boost/json/object.hpp>

#include "nav/dm_list_model.hpp"
#include "nav/mark_read.hpp"
#include "nav/tests/nav_fixture.hpp"

namespace kestrava::nav {
namespace {

using discord::model::ChannelType;

// Checks the functions behind the direct-message home and the mark-as-read command against a Store
// filled by hand, with no network or drawing. The home tests read the store through dm_row_order,
// dm_row, presence_line and unloaded_message_request_ids, and change it between calls to see the
// result follow. The last test covers mark_guilds_read, which both returns the request bodies to
// send and updates the store's read states, so a second call over the same servers finds nothing
// to do.
TEST(HomeList, PinnedConversationsComeFirstEachInTheStoresOrder) {
    const std::vector<Id> order{Id(1), Id(2), Id(3), Id(4)};
    const auto pinned = [](Id id) { return id == Id(3) || id == Id(4); };
    EXPECT_EQ(dm_row_order(order, pinned), (std::vector<Id>{Id(3), Id(4), Id(1), Id(2)}));
    EXPECT_EQ(dm_row_order(order, [](Id) { return false; }), order);
}

// A row is worked out from the store at the time of the call, so the test asks for channel 31
// three times: before its recipient is a known user, after, and once a presence exists.
TEST(HomeList, GroupsCountRecipientsAndMeAndAnUnknownRecipientMakesAGroupRow) {
    Store store = test::store_with_me();
    discord::model::Channel group;
    group.id = Id(30);
    group.type = ChannelType::group_dm;
    group.icon = "ic";
    // These four users go into the group's recipients and not into the store's users; the member
    // count comes from the recipient list alone.
    for (std::uint64_t u = 1; u <= 4; ++u) group.recipients.push_back(test::user(u, "u" + std::to_string(u)));
    store.channels.emplace(group.id, group);
    discord::model::Channel dm;
    dm.id = Id(31);
    dm.type = ChannelType::dm;
    dm.recipients.push_back(test::user(9, "nine"));
    store.channels.emplace(dm.id, dm);
    store.pinned_dms.insert(Id(31));
    store.read_states[Id(31)] = ReadState{std::nullopt, 3};

    const auto group_row = dm_row(store, Id(30));
    ASSERT_TRUE(group_row);
    // Four recipients plus the signed-in user, who is not listed among them: 4 + 1 = 5.
    EXPECT_EQ(group_row->member_count, 5u);
    EXPECT_FALSE(group_row->person);
    EXPECT_EQ(group_row->image_url, "https://cdn.discordapp.com/channel-icons/30/ic.png?size=64");

    const auto stranger = dm_row(store, Id(31));  // the recipient is not in the store's users
    ASSERT_TRUE(stranger);
    EXPECT_FALSE(stranger->person);
    // The count follows the same sum as for a group, 1 + 1 = 2, even though the channel's type is
    // dm.
    EXPECT_EQ(stranger->member_count, 2u);
    EXPECT_EQ(stranger->mentions, 3u);
    EXPECT_TRUE(stranger->pinned);

    // The channel itself is unchanged here. Knowing user 9 is enough to turn the row into a
    // person's row.
    store.users.emplace(Id(9), test::user(9, "nine"));
    const auto known = dm_row(store, Id(31));
    EXPECT_EQ(known->person, Id(9));
    EXPECT_FALSE(known->has_presence) << "no presence, no subtitle";
    // A channel id the store does not hold gives no row instead of an empty one.
    EXPECT_FALSE(dm_row(store, Id(99)));

    Presence presence;
    discord::model::Activity listening;
    listening.type = discord::model::ActivityType::listening;
    listening.name = "Spotify";
    presence.activities.push_back(listening);
    store.presences[Id(9)] = presence;
    const auto present = dm_row(store, Id(31));
    EXPECT_TRUE(present->has_presence);
    // The activity's type picks the verb and its name fills the rest: listening and "Spotify" give
    // "Listening to Spotify".
    EXPECT_EQ(present->presence_line, "Listening to Spotify");
}

// The custom status comes first, its Unicode emoji before its text; then
// the first activity with a name.
TEST(HomeList, APresenceLineIsTheCustomStatusElseTheFirstNamedActivity) {
    using discord::model::Activity;
    using discord::model::ActivityEmoji;
    using discord::model::ActivityType;
    const auto activity = [](ActivityType type, std::string name, std::optional<std::string> state = std::nullopt,
                             std::optional<ActivityEmoji> emoji = std::nullopt) {
        Activity made;
        made.type = type;
        made.name = std::move(name);
        made.state = std::move(state);
        made.emoji = std::move(emoji);
        return made;
    };
    // An emoji without an id is a Unicode one, so its name is the character itself and can stand
    // in a line of text.
    const Activity custom = activity(ActivityType::custom_status, "Custom Status", "Out for lunch",
                                     ActivityEmoji{.name = "\U0001F354", .id = std::nullopt});
    // An emoji with an id has just a name such as "blob" to show as text, so it is left out. With
    // no state either, this status yields nothing and the search moves on to the other activities.
    const Activity server_emoji_only =
        activity(ActivityType::custom_status, "Custom Status", std::nullopt, ActivityEmoji{.name = "blob", .id = Id(5)});
    const Activity game = activity(ActivityType::playing, "Chess");
    const Activity nameless = activity(ActivityType::watching, "");
    const Activity contest = activity(ActivityType::competing, "Finals");
    // The first case lists the game before the custom status to show that the status wins by its
    // type, not by its position. The third shows an empty name being skipped, and the last that a
    // status with nothing to print gives no line at all.
    const std::pair<std::vector<Activity>, std::optional<std::string>> cases[] = {
        {{game, custom}, "\U0001F354 Out for lunch"},
        {{server_emoji_only, game}, "Playing Chess"},
        {{nameless, contest}, "Competing in Finals"},
        {{activity(ActivityType::custom_status, "Custom Status", "busy")}, "busy"},
        {{}, std::nullopt},
        {{server_emoji_only}, std::nullopt},
    };
    for (const auto& [activities, line] : cases) {
        Presence presence;
        presence.activities = activities;
        EXPECT_EQ(presence_line(presence), line) << (line ? *line : "none");
    }
}

TEST(HomeList, MessageRequestsWithoutDataIncludeSpam) {
    Store store = test::store_with_me();
    for (const auto& [id, spam] : {std::pair{10u, false}, std::pair{11u, true}}) {
        discord::model::Channel channel;
        channel.id = Id(id);
        channel.type = ChannelType::dm;
        channel.is_message_request = true;
        channel.is_spam = spam;
        store.channels.emplace(channel.id, channel);
    }
    // The predicate tells whether a request's data is already loaded. Answering false for both ids
    // must return the ordinary request 10 and the spam one 11.
    auto none_loaded = unloaded_message_request_ids(store, [](Id) { return false; });
    // Sorted before comparing, so the test does not depend on the order in which the store's
    // channels are walked.
    std::ranges::sort(none_loaded);
    EXPECT_EQ(none_loaded, (std::vector<Id>{Id(10), Id(11)}));
    EXPECT_TRUE(unloaded_message_request_ids(store, [](Id) { return true; }).empty());
}

TEST(MarkRead, TwoHundredFiftyUnreadChannelsGoOutAsAHundredAHundredAndFifty) {
    Store store = test::store_with_me();
    test::add_guild(store, 5, "S");
    test::add_guild(store, 6, "Other");
    // Channels 1001 to 1250, with a last message of 900 and a read position of 100, which makes
    // them unread.
    for (std::uint64_t c = 1; c <= 250; ++c) test::add_channel(store, 5, 1000 + c, 900, 100);
    test::add_channel(store, 5, 2000, 900, 900);           // already read
    test::add_channel(store, 6, 3000, 900, 100);           // another server
    test::add_channel(store, 5, 2001, 500, 500);           // read but mentioned
    // A mention count above zero is reason enough to acknowledge a channel whose last message is
    // already read.
    store.read_states[Id(2001)].mention_count = 2;

    const std::vector<Id> guilds{Id(5)};
    const auto bodies = mark_guilds_read(store, guilds);
    ASSERT_EQ(bodies.size(), 3u);
    EXPECT_EQ(bodies[0].at("read_states").as_array().size(), 100u);
    EXPECT_EQ(bodies[1].at("read_states").as_array().size(), 100u);
    // 250 + 1 = 251 entries, cut as 100, 100 and 51.
    EXPECT_EQ(bodies[2].at("read_states").as_array().size(), 51u);  // 250 unread and the mentioned one
    const auto& first = bodies[0].at("read_states").as_array()[0].as_object();
    EXPECT_EQ(first.at("read_state_type").as_int64(), 0);
    // Ids travel as strings because a 64-bit id can exceed what many JSON readers hold exactly in
    // a number.
    EXPECT_TRUE(first.at("channel_id").is_string());
    EXPECT_TRUE(first.at("message_id").is_string());

    // The store changes as the bodies are built, without waiting for an answer from the service.
    EXPECT_FALSE(store.channel_unread(Id(1001)));
    EXPECT_EQ(store.read_state_mentions(Id(2001)), 0u);
    // Server 6 was not in the list passed in, so its channel stays unread.
    EXPECT_TRUE(store.channel_unread(Id(3000)));
    EXPECT_TRUE(mark_guilds_read(store, guilds).empty());  // nothing left: nothing sent
}

}  // namespace
}  // namespace kestrava::nav
