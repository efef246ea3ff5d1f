// The friend nickname and group dialogs' requests and answers on App: the test plays the
// backend on a bare queue.

#include <gtest/gtest.h>

#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>

#include <memory>
#include <vector>

#include "app/app.hpp"
#include "app/profile_steps.hpp"
#include "app/conversation_steps.hpp"
#include "app/frame_steps.hpp"
#include "app_harness.hpp"

namespace {

namespace backend = kestrava::backend;
using backend::Command;
using backend::Event;
using discord::model::Id;
using kestrava::App;

// The tests call the dialogs' save and take steps directly and check the queued requests, the
// store and the toasts. A save queues a request, the test queues an answer under the matching key,
// an update takes it in, and the take step then closes the dialog or reports the failure. The
// nickname dialog is already open when a test begins, for a friend stored with the nickname "Old".
constexpr Id kFriend{44};

// The answer key and the expected request path spell out 44, so they have to change together with
// kFriend.
class ConversationDialogs : public kestrava::testing::AppHarness {
public:
    ConversationDialogs() {
        start({}, true);
        discord::model::Relationship friendship;
        friendship.id = kFriend;
        friendship.type = discord::model::RelationshipType::friend_;
        friendship.nickname = "Old";
        friendship.user.emplace().id = kFriend;
        app_->store().relationships.emplace(kFriend, friendship);
        kestrava::app::open_friend_nickname_dialog(*app_, kFriend);
    }
    // The nickname save's answer.
    void answer(kestrava::app::RequestResult result) { AppHarness::answer("friend-nick:44", std::move(result)); }
    // Looks the friend up without a check, relying on the entry the constructor added. The result
    // refers into the store, so it shows the current value.
    const std::optional<std::string>& stored_nickname() { return app_->store().relationships.find(kFriend)->second.nickname; }
};

TEST_F(ConversationDialogs, BlanksAreSentAsNullAndASecondSaveWaitsForTheFirst) {
    app_->profiles().friend_nickname->text = "   ";
    kestrava::app::save_friend_nickname(*app_);
    // No answer has arrived yet, so this call must add nothing; the count of one below proves it.
    kestrava::app::save_friend_nickname(*app_);  // Enter pressed again at once
    const auto commands = sent();
    ASSERT_EQ(commands.size(), 1u);
    const auto& request = std::get<Command::Request>(commands[0].value);
    EXPECT_EQ(request.path, "/users/@me/relationships/44");
    EXPECT_EQ(boost::json::serialize(*request.body), R"({"nickname":null})");

    // A JSON null is still a success, since the result holds a value. Failures are passed as
    // std::unexpected.
    answer(boost::json::value(nullptr));
    kestrava::app::take_friend_nickname_answer(*app_);
    EXPECT_FALSE(app_->profiles().friend_nickname);
    // Clearing leaves no nickname at all, not an empty string.
    EXPECT_EQ(stored_nickname(), std::nullopt);
}

TEST_F(ConversationDialogs, ASavedNicknameIsStoredTrimmedARefusalKeepsTheDialog) {
    app_->profiles().friend_nickname->text = "  Bestie ";
    kestrava::app::save_friend_nickname(*app_);
    const auto commands = sent();
    ASSERT_EQ(commands.size(), 1u);
    const auto& request = std::get<Command::Request>(commands[0].value);
    EXPECT_EQ(boost::json::serialize(*request.body), R"({"nickname":"Bestie"})");

    answer(std::unexpected(backend::Error::local("refused")));
    kestrava::app::take_friend_nickname_answer(*app_);
    ASSERT_TRUE(app_->profiles().friend_nickname);
    // Trimming applies to what is sent, not to the text field: the user gets back exactly what was
    // typed, spaces included.
    EXPECT_EQ(app_->profiles().friend_nickname->text, "  Bestie ");
    ASSERT_FALSE(app_->toasts().empty());
    EXPECT_TRUE(app_->toasts().back().is_error);
    // The store changes only once the service accepts, so a refusal has nothing to roll back.
    EXPECT_EQ(stored_nickname(), "Old");

    // The refusal must also end the wait for an answer; otherwise this second try would be ignored
    // like a repeated Enter and "Bestie" would never be stored.
    kestrava::app::save_friend_nickname(*app_);
    answer(boost::json::value(nullptr));
    kestrava::app::take_friend_nickname_answer(*app_);
    EXPECT_FALSE(app_->profiles().friend_nickname);
    EXPECT_EQ(stored_nickname(), "Bestie");
}

TEST_F(ConversationDialogs, GroupAnswersFailedAddsMakeOneToastAndANewGroupOpens) {
    // Filled by hand in place of real add requests. The ids match the ends of the two answer keys
    // below.
    app_->conversation_dialogs().pending_group_adds = {7, 8};
    kestrava::app::open_group_invite(*app_, std::nullopt);
    sink_->send({Event::RequestDone{.key = "group-dm-add:7", .result = std::unexpected(backend::Error::local("Full"))}});
    sink_->send({Event::RequestDone{.key = "group-dm-add:8", .result = std::unexpected(backend::Error::local("No"))}});
    // The nickname answer itself does not matter here. The update it brings moves both failures
    // out of the queue, so the group step can find them.
    answer(boost::json::value(nullptr));  // runs a frame's intake
    step(kestrava::app::group_dm_step);
    EXPECT_TRUE(app_->conversation_dialogs().pending_group_adds.empty());
    ASSERT_FALSE(app_->toasts().empty());
    // Both failures are counted in one message; a toast for each person would not contain "2
    // people".
    EXPECT_NE(app_->toasts().back().text.find("2 people"), std::string::npos) << app_->toasts().back().text;

    sink_->send({Event::RequestDone{.key = "group-dm-create",
                                    .result = boost::json::parse(R"({"id": "555", "type": 3, "recipients": []})")}});
    // The update has to come before the step, which can act only on answers already taken in.
    app_->update(host_);
    step(kestrava::app::group_dm_step);
    EXPECT_FALSE(app_->conversation_dialogs().group_dm);
    EXPECT_TRUE(app_->store().channels.contains(Id(555)));
    // The new group is both stored and shown, using the id from the answer.
    EXPECT_EQ(app_->place().channel, Id(555));
}

}  // namespace
