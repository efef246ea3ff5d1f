// The application's profile map: each (user, server) is asked for once until
// the session is reset, answers and failures are kept, and the queue views
// fill is sent after the layout.

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "app/app.hpp"
#include "app/profile_steps.hpp"
#include "app_harness.hpp"

namespace {

namespace backend = kestrava::backend;
using backend::Command;
using backend::Event;
using discord::model::Id;

// Starts the app in the constructor, so each test begins with a running session and drives it by
// calling the app, delivering events and reading what was sent.
class ProfileMapApp : public kestrava::testing::AppHarness {
public:
    ProfileMapApp() { start(); }
    // Takes what sent() holds since its last call, so a second loads() counts new loads alone.
    // Commands of other kinds taken along with them are gone for a later check.
    std::vector<Command::LoadUserProfile> loads() { return kestrava::testing::commands_of<Command::LoadUserProfile>(sent()); }
    // The name comes from the id, so user(7) is "user7"; global_name stays unset unless a test
    // fills it in.
    static discord::model::User user(std::uint64_t id) {
        discord::model::User u;
        u.id = Id(id);
        u.username = "user" + std::to_string(id);
        return u;
    }
    static discord::model::UserProfile profile_of(discord::model::User shown) {
        discord::model::UserProfile profile;
        profile.user = std::move(shown);
        return profile;
    }
};

TEST_F(ProfileMapApp, EachKeyIsAskedForOnceUntilTheSessionIsReset) {
    app_->ask_profile({Id(7), std::nullopt});
    app_->ask_profile({Id(7), std::nullopt});
    // Opening the full profile goes through the same map as ask_profile, so this third request for
    // {7, no server} adds no load.
    app_->request_profile(user(7), std::nullopt, kestrava::profiles::kDefaultSection);
    // This key was already asked for directly, so queueing it must not send it again after the
    // layout.
    app_->queue_profile({Id(7), std::nullopt});
    // The server is part of the key: {7, 50} is a new one next to {7, no server}, and queueing it
    // twice still gives one load.
    app_->queue_profile({Id(7), Id(50)});
    app_->queue_profile({Id(7), Id(50)});
    EXPECT_EQ(loads().size(), 1u) << "queued keys wait for the layout";
    // The update runs the layout and then sends the queue. Of the three queued entries one load
    // comes out, for server 50.
    app_->update(host_);
    const auto queued = loads();
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(queued[0].guild_id, Id(50));
    EXPECT_EQ(queued[0].user_id, Id(7));

    app_->reset_session();
    app_->ask_profile({Id(7), std::nullopt});
    EXPECT_EQ(loads().size(), 1u) << "asked again after the reset";
}

TEST_F(ProfileMapApp, AFailedLoadStaysAndTheFullProfileStillOpens) {
    // Neither key was asked for in this test; the answers are filed under their own server and
    // user all the same. The failure is for server 50 and the good answer is the one without a
    // server.
    deliver({Event::UserProfileLoaded{Id(50), Id(7), std::unexpected(backend::Error::local("gone"))}});
    deliver({Event::UserProfileLoaded{std::nullopt, Id(7), profile_of(user(7))}});
    const auto* entry = app_->profile_data().map.entry({Id(7), Id(50)});
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->error(), "gone");
    ASSERT_TRUE(app_->cached_profile(Id(7), Id(50))) << "the failed server profile falls back to the global one";

    // The full profile opens with the server and section it was given, although the entry for that
    // server holds an error.
    app_->request_profile(user(7), Id(50), 3);
    EXPECT_TRUE(loads().empty()) << "a failed key is not retried";
    ASSERT_TRUE(app_->profile_data().full_profile);
    EXPECT_EQ(app_->profile_data().full_profile->guild, Id(50));
    EXPECT_EQ(app_->profile_data().full_profile->section, 3);
}

// Opening the pop-out asks for a profile not loaded yet, once while it is on its
// way; one that failed is asked for again by the next opening.
TEST_F(ProfileMapApp, OpeningThePopoutRetriesAFailedProfileOnly) {
    kestrava::app::open_user_popout(*app_, user(7), Id(50), {10, 10});
    // The first opening's load is still unanswered here, so the second must find the key in flight
    // and send nothing.
    kestrava::app::open_user_popout(*app_, user(7), Id(50), {10, 10});
    auto asked = loads();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].guild_id, Id(50));
    EXPECT_EQ(asked[0].user_id, Id(7));

    deliver({Event::UserProfileLoaded{Id(50), Id(7), std::unexpected(backend::Error::local("gone"))}});
    // Throws away whatever was sent up to here, so that the count below belongs to the next
    // opening alone.
    sent();
    kestrava::app::open_user_popout(*app_, user(7), Id(50), {10, 10});
    EXPECT_EQ(loads().size(), 1u) << "the failed profile is asked for again";

    // A good answer takes the place of the stored failure under the same key, which is what ends
    // the asking.
    deliver({Event::UserProfileLoaded{Id(50), Id(7), profile_of(user(7))}});
    sent();
    kestrava::app::open_user_popout(*app_, user(7), Id(50), {10, 10});
    EXPECT_TRUE(loads().empty()) << "a loaded profile is shown as it is";
}

TEST_F(ProfileMapApp, TheUserCardTogglesForTheSameUserAndMovesForAnother) {
    kestrava::app::toggle_user_card(*app_, user(7), std::nullopt, 10, 20);
    ASSERT_TRUE(app_->profile_data().user_card);
    // The card is open for user 7, so a call for user 8 replaces its user and position and doesn't
    // close it.
    kestrava::app::toggle_user_card(*app_, user(8), Id(50), 30, 40);
    ASSERT_TRUE(app_->profile_data().user_card);
    EXPECT_EQ(app_->profile_data().user_card->user.id, Id(8));
    EXPECT_EQ(app_->profile_data().user_card->x, 30);
    EXPECT_EQ(app_->profile_data().user_card->sub_state, 2);
    // The same user again closes the card, even at the same position and server.
    kestrava::app::toggle_user_card(*app_, user(8), Id(50), 30, 40);
    EXPECT_FALSE(app_->profile_data().user_card);
}

TEST_F(ProfileMapApp, MessageUserQuotesTheStatusAboveTheDraftOfTheirConversation) {
    discord::model::User bee = user(5);
    bee.global_name = "Bee";
    // The quote names the user by the global name, so the record has to be in the store before
    // message_user runs.
    app_->store().users.emplace(bee.id, bee);
    // Opens the full profile first, so that the last check of this test has something to see
    // closed.
    app_->request_profile(bee, std::nullopt, kestrava::profiles::kDefaultSection);
    discord::model::Channel dm;
    // A one-to-one conversation whose sole recipient is the user; message_user gets from user 5 to
    // channel 60 through it.
    dm.id = Id(60);
    dm.type = discord::model::ChannelType::dm;
    dm.recipients = {bee};
    app_->store().channels.emplace(dm.id, dm);
    // The draft was there before the quote. It must survive below it: two quoted lines, then "hi"
    // on a line of its own.
    app_->chat().message_actions.drafts[Id(60)] = "hi";
    kestrava::app::message_user(*app_, Id(5), "afk");
    EXPECT_EQ(app_->chat().message_actions.drafts[Id(60)], "> -# *Replied to Bee's status*\n> afk\nhi");
    EXPECT_TRUE(app_->chat().message_actions.composer_focus);
    EXPECT_EQ(app_->place().channel, Id(60));
    EXPECT_FALSE(app_->profile_data().full_profile) << "the full profile closes";
}

TEST_F(ProfileMapApp, MessageUserWithoutAConversationOpensOneAndKeepsNoQuote) {
    // The store has the user but no conversation with them, so the app must ask the backend to
    // open one.
    app_->store().users.emplace(Id(5), user(5));
    kestrava::app::message_user(*app_, Id(5), "afk");
    EXPECT_EQ(kestrava::testing::commands_of<Command::OpenDm>(sent()).size(), 1u);
    // There is no channel id to look under yet, so every draft is searched for the status text.
    for (const auto& [channel, draft] : app_->chat().message_actions.drafts) EXPECT_EQ(draft.find("afk"), std::string::npos);
}

TEST_F(ProfileMapApp, AStatusReplyFromTheCardQuotesTheStatusAndAnEmptyOneWaits) {
    discord::model::User bee = user(5);
    bee.global_name = "Bee";
    app_->store().users.emplace(bee.id, bee);
    // The waiting reply pairs the user with the status text it answers; the quote is built from it
    // when the message goes out.
    app_->profiles().status_reply = std::pair{Id(5), std::string("afk")};
    // Spaces count as nothing typed, so this box must neither send nor use up the waiting reply.
    std::string box = "   ";
    kestrava::app::send_profile_message(*app_, Id(5), box);
    EXPECT_TRUE(kestrava::testing::commands_of<Command::SendToUser>(sent()).empty()) << "nothing typed: nothing sent";
    ASSERT_TRUE(app_->profiles().status_reply) << "the reply still waits";
    // The outer spaces are cut before sending while the one between the words stays.
    box = " welcome back ";
    kestrava::app::send_profile_message(*app_, Id(5), box);
    const auto replies = kestrava::testing::commands_of<Command::SendToUser>(sent());
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(replies[0].content, "> -# *Replied to Bee's status*\n> afk\nwelcome back");
    EXPECT_TRUE(box.empty());
    // Sending uses up the reply, so the next message to this user carries no quote.
    EXPECT_FALSE(app_->profiles().status_reply);
}

TEST_F(ProfileMapApp, GamesViewsWantAreFetchedOnceAfterTheLayoutAndKeptWhenTheyCome) {
    // Wanting an app just notes its id. The two calls stand for two views in one frame and end as
    // a single id in one command.
    app_->profile_data().apps.want(Id(77));
    app_->profile_data().apps.want(Id(77));
    app_->update(host_);
    const auto asked = kestrava::testing::commands_of<Command::LoadGameInfo>(sent());
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].ids, std::vector<Id>{Id(77)});
    discord::model::AppInfo chess;
    chess.id = Id(77);
    chess.name = "Chess";
    // The answer is filed under the app's own id, 77, which is where the next want looks before
    // asking.
    deliver({Event::GameInfoLoaded{{chess}}});
    ASSERT_TRUE(app_->profile_data().apps.find(Id(77)));
    app_->profile_data().apps.want(Id(77));
    app_->update(host_);
    EXPECT_TRUE(kestrava::testing::commands_of<Command::LoadGameInfo>(sent()).empty()) << "known: not asked again";
}

}  // namespace
