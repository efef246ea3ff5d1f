// Actions panels ask of the shell: reaction uses, quick reactions, nonces of
// direct messages, invites sent to a user, a server's top emojis.

#include <gtest/gtest.h>

#include <memory>
#include <tuple>
#include <utility>
#include <vector>

#include "app/app.hpp"
#include "app/expression_host.hpp"
#include "app/profile_steps.hpp"
#include "app_harness.hpp"
#include "app/panel_actions.hpp"
#include "emoji/lookups.hpp"
#include "discord/model/profile.hpp"
#include "discord/settings_proto/frecency.hpp"

namespace {

using namespace std::chrono;
namespace backend = kestrava::backend;
using backend::Command;
using discord::model::Id;
using kestrava::App;
namespace app = kestrava::app;

// The emoji tables' usage names, as the App counts them.
const app::EmojiNames kNames = [](std::string_view emoji) { return kestrava::emoji::frecency_name(emoji); };

// Table of an emoji's id and name against the key its use is counted under. An id wins over a
// name, a tone adds a suffix from the first modifier, and an emoji with neither an id nor a known
// name has no key.
TEST(ReactionUses, KeysByCustomIdOrNameWithTone) {
    const struct {
        std::optional<Id> id;
        std::optional<std::string_view> name;
        std::optional<std::string> key;
    } cases[] = {
        {Id(123), "thumbsup", "123"},                                     // a custom emoji: its id, never its name
        {std::nullopt, "\xF0\x9F\x91\x8D", "thumbsup"},
        {std::nullopt, "\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD", "thumbsup_tone3"},  // U+1F3FD
        {std::nullopt, "\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBF", "thumbsup_tone5"},
        {std::nullopt, "\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD\xF0\x9F\x8F\xBF", "thumbsup_tone3"},  // the first tone
        {std::nullopt, "?", std::nullopt},                                // unknown to the tables
        {std::nullopt, std::nullopt, std::nullopt},
    };
    // The name is printed on failure, with a dash for a case without one, to tell which row broke.
    for (const auto& c : cases) EXPECT_EQ(app::reaction_use_key(c.id, c.name, kNames), c.key) << c.name.value_or("-");
}

// The synced ranking is used whole or not at all: when it holds fewer emojis than asked for, the
// local list replaces it and the two are never mixed.
TEST(QuickReactions, SyncedRankingOnlyWhenItGivesEnough) {
    discord::settings_proto::Frecency synced;
    const std::uint64_t now = 1'700'000'000'000;
    // Two uses of fire against one of heart give the ranking its order, and every use lies shortly
    // before now.
    synced.reaction_uses["fire"].track(now - 1000);
    synced.reaction_uses["fire"].track(now - 500);
    synced.reaction_uses["heart"].track(now - 1000);
    const std::vector<std::string> local = {"a", "b", "c", "d"};
    // Two are wanted and two are synced, so the synced ranking is enough.
    EXPECT_EQ(app::quick_reactions(&synced, now, local, 2), (std::vector<std::string>{"fire", "heart"}));
    // Three are wanted but only two are synced, so the first three local ones are taken instead.
    EXPECT_EQ(app::quick_reactions(&synced, now, local, 3), (std::vector<std::string>{"a", "b", "c"}));
    // Without synced data, asking for nine of four local entries returns the four and does not pad
    // the list.
    EXPECT_EQ(app::quick_reactions(nullptr, now, local, 9), local);
}

TEST(DirectMessageNonce, ServiceMillisecondsAboveTheRecipientsLowBits) {
    // 1,420,070,400,000 is the Discord epoch in Unix milliseconds, so this moment is 5 ms into the
    // service's own time.
    const auto at = system_clock::time_point(milliseconds(1'420'070'400'000 + 5));
    // The 5 ms are shifted up by 22 bits and only the low 12 bits of the recipient are kept:
    // 0x1234 becomes 0x234, giving 20,971,520 + 564 = 20,972,084.
    EXPECT_EQ(app::direct_message_nonce(at, Id(0x1234)), std::to_string((5ull << 22) | 0x234));
    // One second after the Unix epoch lies before the service's epoch. The time part becomes 0
    // instead of wrapping round, which leaves just the recipient's 7.
    EXPECT_EQ(app::direct_message_nonce(system_clock::time_point(milliseconds(1000)), Id(7)), "7");
}

// Fixture for the shell's actions. Its own start takes the demo switch and hides the harness's
// version, so each test chooses its world before it touches the App.
class Actions : public kestrava::testing::AppHarness {
public:
    void start(bool demo) {
        kestrava::AppOptions options;
        options.demo = demo;
        AppHarness::start(std::move(options), true);
        // Throws away what starting the App queued, so that the counts in the tests cover only the
        // commands of the actions under test.
        commands_->drain();
    }
    // The backend's answer to a keyed request, taken in by a frame.
    void sink_done(std::string key) { answer(std::move(key), boost::json::value("saved")); }
};

TEST_F(Actions, AnInviteGoesToTheUserAsADirectMessageOrFailsAsAToast) {
    start(false);
    // A failed creation has no link to send: it leaves an error toast and no command.
    app_->on_invite_sent(Id(5), std::unexpected("Discord refused that."));
    EXPECT_TRUE(sent().empty());
    // The success value is the link itself, which becomes the text of the direct message
    // unchanged.
    app_->on_invite_sent(Id(5), "https://example.invalid/abc");
    const auto commands = sent();
    ASSERT_EQ(commands.size(), 1u);
    const auto& dm = std::get<Command::SendToUser>(commands[0].value);
    EXPECT_EQ(dm.channel_id, std::nullopt) << "no conversation with the user yet";
    EXPECT_EQ(dm.content, "https://example.invalid/abc");
    EXPECT_EQ(dm.user_id, Id(5));
    const auto& toasts = app_->toasts();
    // Toasts pile up in order, so the earlier failure stays at index 0 and the success follows it.
    ASSERT_EQ(toasts.size(), 2u);
    EXPECT_EQ(toasts[0].text, "Couldn't create an invite: Discord refused that.");
    EXPECT_TRUE(toasts[0].is_error);
    EXPECT_EQ(toasts[1].text, "Invite sent.");
    EXPECT_FALSE(toasts[1].is_error);
}

TEST_F(Actions, TopEmojisAreAskedOnceAndNeverInTheDemoWorld) {
    start(false);
    kestrava::app::request_top_emojis(*app_, Id(9));
    // The second call comes before any answer, so the request in flight is enough to hold it back.
    kestrava::app::request_top_emojis(*app_, Id(9));
    const auto commands = sent();
    ASSERT_EQ(commands.size(), 1u);
    // The server id is part of the key, which keeps the requests of different servers apart.
    EXPECT_EQ(std::get<Command::Request>(commands[0].value).key, "top-emojis:9");
    EXPECT_EQ(std::get<Command::Request>(commands[0].value).path, "/guilds/9/top-emojis");
    // Started again as the demo world, where even the first request for the server sends nothing.
    start(true);
    kestrava::app::request_top_emojis(*app_, Id(9));
    EXPECT_TRUE(sent().empty());
}

TEST_F(Actions, AReactionUseIsRecordedOnlyWithAKey) {
    start(false);
    // The name table must be in its slot before uses are recorded, since the Unicode emoji below
    // is turned into its key through it.
    app_->panel_slots().emoji_names = kNames;
    kestrava::app::record_reaction_use(*app_, std::nullopt, "\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD");
    kestrava::app::record_reaction_use(*app_, std::nullopt, "?");
    kestrava::app::record_reaction_use(*app_, Id(77), std::nullopt);
    // Three uses were recorded but two are pending: the question mark has no key and is dropped,
    // and the custom emoji is kept under its id although it came without a name.
    EXPECT_EQ(app_->expressions().pending_reaction_uses, (std::vector<std::string>{"thumbsup_tone3", "77"}));
}

}  // namespace

namespace {

TEST_F(Actions, TheNicknameDialogOpensForAUserKnownThroughTheRelationshipAndForgetsTheLastSave) {
    start(false);
    discord::model::Relationship friendship;
    // User 5 is put only in the relationships, not among the store's users, so the dialog has to
    // take the user from there.
    friendship.id = Id(5);
    friendship.nickname = "Bee";
    friendship.user = discord::model::User{};
    friendship.user->id = Id(5);
    friendship.user->username = "bea";
    app_->store().relationships.emplace(Id(5), friendship);
    // Stages an earlier save: the request is started, its command taken off the queue, and an
    // answer delivered, which leaves a stored result under the same key the dialog uses.
    app_->start_request("friend-nick:5", backend::HttpMethod::patch, "/users/@me/relationships/5");
    kestrava::testing::take_sent(*commands_);
    sink_done("friend-nick:5");
    // Makes sure the old result is really there; otherwise the last expectation would hold without
    // the dialog clearing anything.
    ASSERT_NE(app_->result("friend-nick:5"), nullptr);

    kestrava::app::open_friend_nickname_dialog(*app_, Id(6));
    EXPECT_FALSE(app_->profiles().friend_nickname) << "a user nobody knows";
    kestrava::app::open_friend_nickname_dialog(*app_, Id(5));
    ASSERT_TRUE(app_->profiles().friend_nickname);
    EXPECT_EQ(app_->profiles().friend_nickname->user.username, "bea");
    // The text starts as the present nickname, and had_nickname records that there was one when
    // the dialog opened.
    EXPECT_EQ(app_->profiles().friend_nickname->text, "Bee");
    EXPECT_TRUE(app_->profiles().friend_nickname->had_nickname);
    // Opening the dialog dropped the old result, so an earlier success cannot be taken for the
    // outcome of the new edit.
    EXPECT_EQ(app_->result("friend-nick:5"), nullptr);
}

TEST_F(Actions, SpotifyActivityIsAListeningActivityWithASpotifyParty) {
    start(false);
    kestrava::Presence presence;
    // Three near misses and matches in one list: an activity without the listening type or a
    // party, one listening with a party of another kind, and one with both marks.
    discord::model::Activity game, other_listening, spotify;
    other_listening.type = discord::model::ActivityType::listening;
    other_listening.party = discord::model::ActivityParty{.id = "radio:1"};
    spotify.type = discord::model::ActivityType::listening;
    spotify.party = discord::model::ActivityParty{.id = "spotify:42"};
    spotify.name = "Spotify";
    // Spotify comes last, so taking the first activity, or the first listening one, would fail the
    // test.
    presence.activities = {game, other_listening, spotify};
    app_->store().presences.emplace(Id(5), presence);
    const auto found = app_->spotify_activity_of(Id(5));
    ASSERT_TRUE(found);
    EXPECT_EQ(found->name, "Spotify");
    // User 6 has no presence at all, which gives no activity rather than an error.
    EXPECT_FALSE(app_->spotify_activity_of(Id(6)));
}

}  // namespace

namespace {

TEST_F(Actions, AStatusReplyQuotesTheStatusAndGoesToTheConversationWithTheUser) {
    start(false);
    discord::model::User bee;
    bee.id = Id(5);
    bee.username = "bea";
    bee.global_name = "Bee";
    app_->store().users.emplace(bee.id, bee);
    // Sent before the store has a conversation with the user, so the first command must carry the
    // user id and no channel.
    app_->send_status_reply(Id(5), "afk", "Replied", "welcome back");
    discord::model::Channel dm;
    dm.id = Id(60);
    dm.type = discord::model::ChannelType::dm;
    dm.recipients = {bee};
    // From here a direct conversation with user 5 is stored, and the second reply has to find it
    // through its recipients.
    app_->store().channels.emplace(dm.id, dm);
    app_->send_status_reply(Id(5), "afk", "Reacted", "\xF0\x9F\x91\x8D");
    app_->send_status_reply(Id(6), "", "Replied", "hi");  // a user the store does not know
    const auto commands = sent();
    ASSERT_EQ(commands.size(), 3u);
    const auto& first = std::get<Command::SendToUser>(commands[0].value);
    EXPECT_EQ(first.channel_id, std::nullopt) << "no conversation yet: the command still goes out";
    EXPECT_EQ(first.user_id, Id(5));
    // The subtext line and the status are both quoted, and the reply follows on a line of its own.
    EXPECT_EQ(first.content, "> -# *Replied to Bee's status*\n> afk\nwelcome back");
    EXPECT_FALSE(first.nonce.empty());
    const auto& second = std::get<Command::SendToUser>(commands[1].value);
    EXPECT_EQ(second.channel_id, Id(60));
    EXPECT_EQ(second.content, "> -# *Reacted to Bee's status*\n> afk\n\xF0\x9F\x91\x8D");
    // An unknown user leaves the name blank, and an empty status leaves out its quote line
    // altogether, so the reply comes straight after the heading.
    EXPECT_EQ(std::get<Command::SendToUser>(commands[2].value).content, "> -# *Replied to 's status*\nhi");
    const auto& toasts = app_->toasts();
    ASSERT_EQ(toasts.size(), 3u);
    EXPECT_EQ(toasts[0].text, "Reply sent.");
    // The verb passed in also picks the toast, so a reaction is reported as a reaction though it
    // travels as an ordinary direct message.
    EXPECT_EQ(toasts[1].text, "Reaction sent.");
    EXPECT_FALSE(toasts[1].is_error);
}

TEST_F(Actions, AProfileEffectIsTheServerProfilesFirstAndItsConfigurationIsAskedOnce) {
    start(false);
    discord::model::UserProfile profile;
    // The pair holds whether there is an effect and which one; a profile without any gives false
    // and a zero id.
    EXPECT_EQ(app_->ensure_profile_effect(profile), std::pair(false, Id(0)));
    profile.user_profile = discord::model::ProfileMeta{};
    profile.user_profile->profile_effect = discord::model::ProfileEffectRef{.id = Id(11), .sku_id = {}};
    EXPECT_EQ(app_->ensure_profile_effect(profile), std::pair(true, Id(11)));
    profile.guild_member_profile = discord::model::ProfileMeta{};
    profile.guild_member_profile->profile_effect = discord::model::ProfileEffectRef{.id = Id(22), .sku_id = {}};
    // Both profiles now carry an effect, and the one of the server profile, 22, hides 11 of the
    // user profile.
    EXPECT_EQ(app_->ensure_profile_effect(profile), std::pair(true, Id(22)));
    // Repeated on purpose: the answer for 22 has not come, and the call must still name the effect
    // without asking again.
    EXPECT_EQ(app_->ensure_profile_effect(profile), std::pair(true, Id(22)));
    const auto commands = sent();
    // Four calls in all: the first had no effect, the last repeated 22, which leaves one request
    // each for 11 and 22.
    ASSERT_EQ(commands.size(), 2u) << "one request per effect";
    const auto& user_effect = std::get<Command::Request>(commands[0].value);
    EXPECT_EQ(user_effect.key, "effect:11");
    // Only the start of the path is compared, so the test does not depend on the locale that
    // follows.
    EXPECT_TRUE(user_effect.path.starts_with("/collectibles-products/11?locale=")) << user_effect.path;
    EXPECT_EQ(std::get<Command::Request>(commands[1].value).key, "effect:22");
}

// A server page selects its server, remembers the channel current then, closes
// the server menus and asks for what the page shows unless it is stored.
TEST_F(Actions, AServerPageOpensOnItsServerAndAsksOnlyForWhatIsNotStored) {
    start(false);
    // Reading the sent commands also empties them, so each call gives only what was asked since
    // the one before. Commands other than requests are skipped.
    const auto keys_and_paths = [&] {
        std::vector<std::pair<std::string, std::string>> out;
        for (auto& command : sent())
            if (const auto* request = std::get_if<Command::Request>(&command.value)) {
                EXPECT_EQ(request->method, backend::HttpMethod::get);
                out.emplace_back(request->key, request->path);
            }
        return out;
    };
    using Requests = std::vector<std::pair<std::string, std::string>>;
    // An open server menu is staged so that its closing can be seen.
    app_->nav_panels().guild_menu = kestrava::nav::OpenMenu{Id(5), {0, 0}, 1};
    app_->request_guild_boost_data(Id(5), 2);
    EXPECT_EQ(app_->place().guild, Id(5));
    ASSERT_TRUE(app_->shell_layout().server_page);
    const auto& page = *app_->shell_layout().server_page;
    // No channel was current in this test, so the page remembers none.
    EXPECT_EQ(std::tuple(page.guild, page.kind, page.channel), std::tuple(Id(5), std::uint8_t{2}, std::optional<Id>{}));
    EXPECT_FALSE(app_->nav_panels().guild_menu);
    EXPECT_EQ(keys_and_paths(), (Requests{{"gp:shop:5", "/guilds/5/products"}}));
    // The answer puts the products under their key. Opening the page again must then find them and
    // send nothing.
    sink_done("gp:shop:5");
    app_->request_guild_boost_data(Id(5), 2);
    EXPECT_TRUE(keys_and_paths().empty()) << "the stored products are shown again";

    // The three requests of page kind 1, in the order they are sent. The comparisons below depend
    // on that order.
    const Requests boosts{
        {"gp:boosts:5", "/guilds/5/premium/subscriptions?include_ended=true"},
        {"gp:boost-unlocked:5", "/guilds/5/powerups?include_ends_at=true"},
        {"gp:boost-catalog:5", "/store/published-listings/skus?application_id=1340102344645283891&guild_id=5"}};
    app_->request_guild_boost_data(Id(5), 1);
    EXPECT_EQ(keys_and_paths(), boosts);
    // None of the three has been answered yet, so the requests in flight hold back the repeat.
    app_->request_guild_boost_data(Id(5), 1);
    EXPECT_TRUE(keys_and_paths().empty()) << "nothing is asked twice while in flight";
    // Answers all three, so what the next call asks for depends on the stored results and no
    // longer on requests under way.
    for (const auto& [key, path] : boosts) sink_done(key);
    app_->request_guild_boost_data(Id(5), 1);
    EXPECT_EQ(keys_and_paths(), (Requests{boosts[0], boosts[1]})) << "stored Boosts and perks are asked for again, the catalogue never";
    // The same server's page was replaced in place: it was kind 2 when the test began.
    EXPECT_EQ(app_->shell_layout().server_page->kind, 1u);
}

}  // namespace
