// The server-level dialogs without a window: channel names as typed, the
// create request's body, the delete confirmation's wording, the invite
// dialog's suggestions and link choices, the server-tag row, the Favourites
// tile and switching "Show All Channels".

#include <gtest/gtest.h>

#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>

#include <algorithm>
#include <string_view>

#include "i18n/i18n.hpp"
#include "nav/favourites.hpp"
#include "nav/guild_menu.hpp"
#include "nav/header_menu.hpp"
#include "nav/invite.hpp"
#include "nav/server_dialogs.hpp"
#include "nav/tests/nav_fixture.hpp"

namespace kestrava::nav {
namespace {

// Checks the logic of the server dialogs by filling in their state structs and comparing the JSON
// bodies, texts and lists made from them. The create, settings and profile dialogs share a
// pattern: raw typed text stays in the dialog, and the body function trims it and drops what does
// not apply. The invite tests follow people from the store through ranking and search, and the
// affinity scores from the service's answer. The last tests cover what a server's menu and the
// Favourites tile take from the store, including a setting that changes the store and returns the
// patch to send.
TEST(CreateChannel, NamesAsTypedPerKind) {
    struct Case {
        std::string typed;
        std::uint8_t type;
        bool category;
        std::string expected;
    };
    // Each space becomes its own hyphen, so a double space gives two and a trailing one stays as a
    // hyphen. Lowercasing goes beyond ASCII: "Ä" becomes "ä". Voice channels keep their name, and
    // so does a category, even with the text type set beside it.
    const Case cases[] = {
        {"My Cool  Room ", kTextChannel, false, "my-cool--room-"},
        {"Ärger Ünd Öl", kForumChannel, false, "ärger-ünd-öl"},
        {"My Cool Room", kVoiceChannel, false, "My Cool Room"},
        {"Big Things", kTextChannel, true, "Big Things"},
    };
    for (const auto& c : cases) EXPECT_EQ(normalised_channel_name(c.typed, c.type, c.category), c.expected) << c.typed;
}

TEST(CreateChannel, BlankNamesCannotBeCreated) {
    CreateChannelDialog dialog;
    dialog.name = " \t ";
    EXPECT_FALSE(can_create_channel(dialog));
    // Hyphens count as a name; only blank text is refused.
    dialog.name = "---";
    EXPECT_TRUE(can_create_channel(dialog));
}

TEST(CreateChannel, BodyTrimsAndHidesAPrivateChannelFromEveryoneButItsCreator) {
    Store store = test::store_with_me();
    test::add_guild(store, 5, "Mine");  // owned: every permission, administrator included
    discord::model::Guild other;
    other.id = Id(6);
    other.owner_id = Id(1);
    store.guilds.emplace(other.id, other);

    CreateChannelDialog dialog{
        .guild = Id(5), .parent = Id(50), .name = "  general-", .is_private = true, .category = false, .type = 0};
    // The spaces go, the trailing hyphen stays. In Discord the role for everyone has the server's
    // own id, so the overwrite for "5" hides the channel from the server by denying bit 1024. An
    // owner sees it regardless and needs no entry.
    EXPECT_EQ(boost::json::value(create_channel_body(dialog, store)),
              boost::json::parse(R"({"name":"general-","type":0,"parent_id":"50","permission_overwrites":
                  [{"id":"5","type":0,"allow":"0","deny":"1024"}]})"));

    dialog.guild = Id(6);
    // Without administrator rights the denial would also hit the creator. A second overwrite, of
    // type 1 for a member, allows user 1000 the same bit.
    EXPECT_EQ(boost::json::value(create_channel_body(dialog, store)),
              boost::json::parse(R"({"name":"general-","type":0,"parent_id":"50","permission_overwrites":
                  [{"id":"6","type":0,"allow":"0","deny":"1024"},{"id":"1000","type":1,"allow":"1024","deny":"0"}]})"));

    CreateChannelDialog category{
        .guild = Id(5), .parent = Id(50), .name = "Stuff", .is_private = false, .category = true, .type = 2};
    // The category flag overrides the rest: type 2 becomes 4 and the parent 50 is left out, as
    // categories do not nest.
    EXPECT_EQ(boost::json::value(create_channel_body(category, store)),
              boost::json::parse(R"({"name":"Stuff","type":4})"));
}

TEST(ChannelSettings, BodyAndWhatCountsAsUnchanged) {
    Store store = test::store_with_me();
    discord::model::Channel group;
    group.id = Id(70);
    group.type = discord::model::ChannelType::group_dm;
    group.name = "crew";
    store.channels.insert_or_assign(group.id, group);
    // A copy that differs in id and type, so a different answer from channel_text_like comes from
    // the type.
    discord::model::Channel voice = group;
    voice.id = Id(71);
    voice.type = discord::model::ChannelType::guild_voice;
    store.channels.insert_or_assign(voice.id, voice);

    ChannelSettingsDialog dialog = channel_settings_for(store, Id(70));
    EXPECT_EQ(dialog.name, "crew");
    EXPECT_TRUE(channel_settings_unchanged(dialog, store));
    dialog.pending = true;
    // The name and other values are untouched here; the open question alone makes the dialog count
    // as changed.
    EXPECT_FALSE(channel_settings_unchanged(dialog, store)) << "the delete question is open";
    dialog.pending = false;
    dialog.name = "  crew two ";
    // The choice is looked up by its label, so the test does not depend on its place in the list.
    // string_view makes this a comparison of text and not of pointers.
    const auto two_hours = std::ranges::find_if(slowmode_choices(), [](const auto& c) { return std::string_view(c.label) == "2h"; });
    dialog.slowmode = two_hours->seconds;
    EXPECT_FALSE(channel_settings_unchanged(dialog, store));
    ASSERT_TRUE(channel_text_like(store, Id(70)));
    // 2 hours are 7200 seconds. The untouched topic is sent as an empty text.
    EXPECT_EQ(boost::json::value(channel_settings_body(dialog, true)),
              boost::json::parse(R"({"name":"crew two","topic":"","rate_limit_per_user":7200,"nsfw":false})"));
    EXPECT_FALSE(channel_text_like(store, Id(71)));
    // The same dialog for a channel without text: the slowmode is still set in it, but the body
    // carries just the name.
    EXPECT_EQ(boost::json::value(channel_settings_body(dialog, false)), boost::json::parse(R"({"name":"crew two"})"));
    EXPECT_FALSE(channel_settings_unchanged(channel_settings_for(store, Id(99)), store)) << "an unknown channel";
}

TEST(ServerProfileEditor, BodyPrefillAndUnchanged) {
    const ServerProfileTexts loaded{.pronouns = "they/them", .about_me = "crabs"};
    ServerProfileDialog dialog;
    dialog.guild = Id(5);
    dialog.nickname = "   ";
    // The dialog's pronouns are still empty here while the loaded ones are "they/them". Comparing
    // the two before the prefill would send an empty text and wipe what the user has.
    EXPECT_EQ(boost::json::value(server_profile_body(dialog, true, true, loaded)), boost::json::parse(R"({"nick":null})"))
        << "a blank nickname clears it; pronouns and bio wait for the profile";
    EXPECT_TRUE(server_profile_body(dialog, false, false, loaded).empty()) << "nothing to send";

    // From here on a difference between dialog and loaded texts is an edit by the user.
    prefill_server_profile(dialog, loaded);
    EXPECT_EQ(dialog.pronouns, "they/them");
    dialog.about_me = " crabs and shells ";
    // A profile that arrives again must not overwrite what was typed in the meantime.
    prefill_server_profile(dialog, ServerProfileTexts{.pronouns = "x", .about_me = "y"});
    EXPECT_EQ(dialog.about_me, " crabs and shells ") << "filled once";
    // The pronouns match the loaded ones and are left out.
    EXPECT_EQ(boost::json::value(server_profile_body(dialog, false, true, loaded)),
              boost::json::parse(R"({"bio":"crabs and shells"})"))
        << "only what changed, trimmed";
    EXPECT_TRUE(server_profile_body(dialog, false, false, loaded).empty()) << "no premium: no pronouns or bio";
    // The saved nickname passed in equals the dialog's, so the bio alone makes the difference.
    // Typing the old text back makes the dialog unchanged again.
    EXPECT_FALSE(server_profile_unchanged(dialog, "   ", loaded));
    dialog.about_me = "crabs";
    EXPECT_TRUE(server_profile_unchanged(dialog, "   ", loaded));
}

TEST(DeleteChannel, WordingNamesChannelsWithAHashAndCategoriesWithout) {
    Store store = test::store_with_me();
    test::add_guild(store, 5, "S");
    test::add_channel(store, 5, 50, 0, std::nullopt);
    test::add_channel(store, 5, 60, 0, std::nullopt, discord::model::ChannelType::guild_category);
    const auto channel = delete_wording({.channel = Id(50), .category = false}, store);
    ASSERT_TRUE(channel);
    EXPECT_EQ(channel->title, "Delete Channel");
    // The fixture names a channel "c" plus its id.
    EXPECT_EQ(channel->what, "#c50");
    const auto category = delete_wording({.channel = Id(60), .category = true}, store);
    ASSERT_TRUE(category);
    EXPECT_EQ(category->title, "Delete Category");
    EXPECT_EQ(category->what, "c60");
    // Channel 70 is not in the store. With no name to ask about there is no wording, hence the
    // check before each dereference above.
    EXPECT_FALSE(delete_wording({.channel = Id(70), .category = false}, store));
}

// Gives each test a new store with server 5, a channel to invite to, three conversations and four
// friends. The people are chosen to overlap: user 2 is both partner and friend, user 4 is a bot
// with the newest conversation, and user 6 has a display name that sorts unlike the username.
class InviteCandidates : public ::testing::Test {
protected:
    InviteCandidates() {
        test::add_guild(store, 5, "S");
        test::add_channel(store, 5, 50, 0, std::nullopt);
        dm(80, test::user(2, "zed"), 900);
        dm(81, test::user(3, "amy"), 800);
        auto bot = test::user(4, "bot");
        bot.bot = true;
        dm(82, bot, 950);
        friend_(test::user(2, "zed"));  // also a conversation partner: listed once
        friend_(test::user(5, "Bob"));
        auto named = test::user(6, "xx");
        named.global_name = "alice";
        friend_(named);
        friend_(test::user(7, "carl"));
    }
    // The last message id sets how recent the conversation is, since higher ids are later: 900
    // puts zed before amy at 800.
    void dm(std::uint64_t id, discord::model::User with, std::uint64_t last) {
        discord::model::Channel channel;
        channel.id = Id(id);
        channel.type = discord::model::ChannelType::dm;
        channel.recipients.push_back(std::move(with));
        channel.last_message_id = Id(last);
        store.channels.emplace(channel.id, channel);
    }
    void friend_(discord::model::User user) {
        discord::model::Relationship relationship;
        // Taken before the user is moved into the relationship two lines below.
        relationship.id = user.id;
        relationship.type = discord::model::RelationshipType::friend_;
        relationship.user = std::move(user);
        store.relationships.emplace(relationship.id, relationship);
    }
    // Reduces the candidates to their ids in order, for the invite to channel 50. By default there
    // are no scores and no search.
    std::vector<std::uint64_t> ids(const std::unordered_map<std::uint64_t, double>& scores = {},
                                   std::string_view search = "") {
        std::vector<std::uint64_t> out;
        for (const auto& c : invite_candidates(store, Id(50), scores, search)) out.push_back(c.user.id.get());
        return out;
    }
    // Initialised before the constructor's body runs, although it is declared last, so the body
    // can fill it.
    Store store = test::store_with_me();
};

TEST_F(InviteCandidates, PartnersFirstThenFriendsByNameWithoutBotsOrMembers) {
    // Partners 2 and 3 come by latest message, then the friends by shown name regardless of case:
    // alice, Bob, carl. By username "xx" would come last, and by plain byte order "Bob" would
    // lead. The bot would be first with its 950.
    EXPECT_EQ(ids(), (std::vector<std::uint64_t>{2, 3, 6, 5, 7}));
    const auto all = invite_candidates(store, Id(50), {}, "");
    // A partner carries the existing conversation to send the invite to; a friend without one has
    // none yet.
    EXPECT_EQ(all[0].dm_channel, Id(80));
    EXPECT_FALSE(all[2].dm_channel);
    // Server 5 and user 5 share a number. The entry makes Bob a member, who no longer needs an
    // invite.
    store.members.emplace(GuildUser{Id(5), Id(5)}, GuildMember{});
    EXPECT_EQ(ids(), (std::vector<std::uint64_t>{2, 3, 6, 7}));
}

// The order without scores is 2, 3, 6, 5, 7. Users 3 and 7 tie at 0.5 and stay in that order, 5
// follows with 0, then 2 and 6 without a score.
TEST_F(InviteCandidates, AffinitiesRankStablyAndSearchMatchesEitherName) {
    // A score of 0 still beats no score; equal scores keep their order.
    EXPECT_EQ(ids({{7, 0.5}, {5, 0.0}, {3, 0.5}}), (std::vector<std::uint64_t>{3, 7, 5, 2, 6}));
    // A blank search is trimmed to nothing and filters nobody.
    EXPECT_EQ(ids({}, "  "), (std::vector<std::uint64_t>{2, 3, 6, 5, 7}));
    // Trimmed and compared without case, this finds the username of user 6, while "ali" finds the
    // same person by display name.
    EXPECT_EQ(ids({}, " XX "), (std::vector<std::uint64_t>{6}));
    EXPECT_EQ(ids({}, "ali"), (std::vector<std::uint64_t>{6}));
}

TEST(InviteAffinities, ScoresCompareInTheTotalOrder) {
    InviteCandidate a, b;
    a.user.id = Id(1);
    b.user.id = Id(2);
    // The usual comparison calls the two zeros equal, so just a total order can put one first.
    const std::unordered_map<std::uint64_t, double> signed_zeros{{1, 0.0}, {2, -0.0}};
    EXPECT_TRUE(affinity_before(a, b, signed_zeros)) << "+0 above −0";
    EXPECT_FALSE(affinity_before(b, a, signed_zeros));
    // User 1 has no score, user 2 has a real one of −1. Neither comes before the other, which a
    // stable sort reads as a tie.
    const std::unordered_map<std::uint64_t, double> one{{2, -1.0}};
    EXPECT_FALSE(affinity_before(a, b, one)) << "no score is −1: a tie keeps the order";
    EXPECT_FALSE(affinity_before(b, a, one));
}

TEST(InviteAffinities, ReadsIdsAsNumbersOrDecimalTextAndSkipsTheRest) {
    const auto answer = boost::json::parse(R"({"user_affinities":[
        {"other_user_id":"+42","communication_probability":0.25},
        {"other_user_id":7,"communication_probability":1},
        {"other_user_id":"-5","communication_probability":0.9},
        {"other_user_id":"","communication_probability":0.9},
        {"other_user_id":"+","communication_probability":0.9},
        {"other_user_id":"99999999999999999999"},
        {"other_user_id":"8"},
        {"other_user_id":"7","communication_probability":0.5}]})");
    const auto scores = read_affinities(&answer);
    // "+42" reads as 42, and an entry without a probability scores 0, as for 8. User 7 appears
    // twice and the later 0.5 replaces the 1. The negative, the two without digits and the
    // twenty-digit id, too large for 64 bits, are dropped.
    EXPECT_EQ(scores, (std::unordered_map<std::uint64_t, double>{{42, 0.25}, {7, 0.5}, {8, 0.0}}));
    const auto other = boost::json::parse(R"([1,2])");
    EXPECT_TRUE(read_affinities(&other).empty());
    // A null pointer stands for no answer at all and gives no scores, just like JSON of the wrong
    // shape.
    EXPECT_TRUE(read_affinities(nullptr).empty());
}

TEST(InviteDialogLayout, ListHeightGrowsWithPeopleUpToTheScreen) {
    // A row takes 48 on top of a fixed 60: two people need 2 × 48 + 60 = 156. Ten would need 540
    // and are held at 419.
    EXPECT_EQ(invite_list_height(10, true, 1000), 419);
    // The rest of the dialog adds 283 to the list.
    EXPECT_EQ(invite_dialog_height(invite_list_height(10, true, 1000)), 702);
    // On a screen of 600 the dialog may be 560 high, which leaves 560 - 283 = 277 for the list.
    EXPECT_EQ(invite_list_height(10, true, 600), 277);
    EXPECT_EQ(invite_list_height(2, true, 1000), 156);
    EXPECT_EQ(invite_list_height(0, true, 1000), 108) << "the note that nobody is left to invite takes a row";
    EXPECT_EQ(invite_list_height(10, false, 1000), 60);
    // The same sum gives less than nothing on a screen of 300, so the list stops shrinking at 120.
    EXPECT_EQ(invite_list_height(10, true, 300), 120);
}

TEST(InviteDialogLayout, SettingLabelsAndANewLinkForgetWhoWasInvited) {
    EXPECT_EQ(expiry_label(43200), "12 hours");
    // A duration that is not among the choices falls back to a fixed label, as 7 uses fall back to
    // "No limit" below.
    EXPECT_EQ(expiry_label(999), "30 days");
    EXPECT_EQ(i18n::tr_contextual(expiry_label(0)), "Never") << "shown in English without its context";
    EXPECT_EQ(max_uses_label(7), "No limit");
    EXPECT_EQ(max_uses_label(25), "25 uses");
    EXPECT_EQ(invite_expiry_note(0), "Your invite link will never expire.");
    EXPECT_EQ(invite_expiry_note(3600), "Your invite link expires in 1 hour.");

    InviteDialog dialog;
    dialog.link = InviteDialog::Link::ready;
    dialog.link_text = "https://example.test/invite/abc";
    // The statuses are kept by user id and belong to the link that was sent.
    dialog.invite_status[2] = InviteDialog::Send::sent;
    // The new settings are stored as applied at once, while the link waits for the answer. The old
    // text must go with it, or the dialog would offer a link with other settings.
    regenerate(dialog, InviteSettings{.max_age = 0, .max_uses = 5, .temporary = true});
    EXPECT_EQ(dialog.link, InviteDialog::Link::pending);
    EXPECT_TRUE(dialog.link_text.empty());
    EXPECT_TRUE(dialog.invite_status.empty());
    EXPECT_EQ(dialog.applied, (InviteSettings{.max_age = 0, .max_uses = 5, .temporary = true}));
}

TEST(HeaderMenu, ServerTagRowNeedsTheFeatureAndATagText) {
    discord::model::Guild guild;
    guild.id = Id(9);
    guild.profile = discord::model::GuildTag{"KST", "hash"};
    EXPECT_FALSE(header_tag(guild));  // no GUILD_TAGS feature
    guild.features = std::vector<std::string>{"GUILD_TAGS"};
    const auto tag = header_tag(guild);
    // Ends the test here, as the lines below dereference the tag.
    ASSERT_TRUE(tag);
    EXPECT_EQ(tag->text, "KST");
    ASSERT_TRUE(tag->badge_url);
    // Just the path is compared: server id, badge hash and size, not the host.
    EXPECT_TRUE(tag->badge_url->ends_with("/guild-tag-badges/9/hash.png?size=32")) << *tag->badge_url;
    // The badge is optional. Without it the tag is still shown, with no image address.
    guild.profile->badge.reset();
    EXPECT_EQ(header_tag(guild), (HeaderTag{"KST", std::nullopt}));
    // The feature is still there, but an empty tag leaves nothing to show.
    guild.profile->tag = "";
    EXPECT_FALSE(header_tag(guild));
}

TEST(FavouritesTile, ShownUnlessSwitchedOffAndOnlyWithAFavouriteChannel) {
    Store store = test::store_with_me();
    test::add_guild(store, 5, "S");
    // The last message, 900, lies past the read mark of 800, which makes the tile unread below.
    test::add_channel(store, 5, 50, 900, 800);
    discord::settings_proto::Favorite category;
    category.channel_id = 60;
    category.is_category = true;
    store.favorites.push_back(category);
    EXPECT_FALSE(favourites_tile(store));  // only a category saved
    discord::settings_proto::Favorite channel;
    channel.channel_id = 50;
    store.favorites.push_back(channel);
    // An unset setting counts as on, so there are three states: unset and true show the tile,
    // false hides it.
    EXPECT_EQ(favourites_tile(store), (FavouritesTile{.unread = true, .mentions = 0}));  // the setting is unset
    store.show_favorites = true;
    EXPECT_TRUE(favourites_tile(store));
    store.show_favorites = false;
    EXPECT_FALSE(favourites_tile(store));
}

TEST(ShowAllChannels, SwitchingOffPicksEveryVisibleChannelOnlyWhenNonePicked) {
    const auto now = std::chrono::system_clock::now();
    Store store = test::store_with_me();
    test::add_guild(store, 5, "S");
    test::add_channel(store, 5, 50, 0, std::nullopt);
    test::add_channel(store, 5, 51, 0, std::nullopt, discord::model::ChannelType::guild_voice);
    test::add_channel(store, 5, 52, 0, std::nullopt, discord::model::ChannelType::guild_category);
    // A flag set beforehand, to show that picking a channel adds its bit and keeps the others.
    store.channel_flags[Id(51)] = 0x2;
    // The same action is applied again and again. It flips whatever the store holds, so the order
    // of the calls below matters.
    const auto toggle = MenuAction::of(MenuAction::toggle_show_all_channels);

    // 16384 is 0x4000, the server's switch, and 4096 is 0x1000, the pick of a channel. Channel 51
    // had 0x2 already, hence 4096 + 2 = 4098. The store is changed in the same call that returns
    // the patch.
    EXPECT_EQ(apply_guild_setting(store, Id(5), toggle, now),
              boost::json::parse(R"({"5":{"flags":16384,"channel_overrides":{"50":{"flags":4096},"51":{"flags":4098}}}})"));
    EXPECT_EQ(store.guild_settings.at(Id(5)).flags, 0x4000u);
    // The category is no channel to pick and gets no entry, not even one of 0.
    EXPECT_FALSE(store.channel_flags.contains(Id(52)));

    // Back on: only the flags, the picks stay.
    EXPECT_EQ(apply_guild_setting(store, Id(5), toggle, now), boost::json::parse(R"({"5":{"flags":0}})"));
    // The kept pick is what the next switch off finds: with a channel already picked it must not
    // pick the others again and undo the user's choice.
    EXPECT_EQ(store.channel_flags.at(Id(50)), 0x1000u);
    // Off again with channels already picked: only the flags.
    EXPECT_EQ(apply_guild_setting(store, Id(5), toggle, now), boost::json::parse(R"({"5":{"flags":16384}})"));
    // A server the store does not hold still gets its patch.
    EXPECT_EQ(apply_guild_setting(store, Id(77), toggle, now),
              boost::json::parse(R"({"77":{"flags":16384,"channel_overrides":{}}})"));
}

}  // namespace
}  // namespace kestrava::nav
