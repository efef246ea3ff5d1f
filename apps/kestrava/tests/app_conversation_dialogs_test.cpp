// The friend nickname dialog's save and answer on App: the test plays the
// backend on a bare queue.

#include <gtest/gtest.h>

#include <boost/json/serialize.hpp>

#include <memory>
#include <vector>

#include "app/app.hpp"
#include "app/conversation_steps.hpp"
#include "login/tests/recording_host.hpp"
#include "sent_commands.hpp"

namespace {

namespace backend = kestrava::backend;
using backend::Command;
using backend::Event;
using discord::model::Id;
using kestrava::App;

constexpr Id kFriend{44};

class NicknameDialog : public ::testing::Test {
public:
    NicknameDialog() {
        auto [sink, receiver] = backend::event_queue(nullptr);
        sink_ = std::make_unique<backend::EventSink>(sink.for_session(0));
        app_ = std::make_unique<App>(backend::CommandSender(commands_), std::move(receiver), kestrava::AppOptions{});
        discord::model::Relationship friendship;
        friendship.id = kFriend;
        friendship.type = discord::model::RelationshipType::friend_;
        friendship.nickname = "Old";
        friendship.user.emplace().id = kFriend;
        app_->store().relationships.emplace(kFriend, friendship);
        app_->open_friend_nickname_dialog(kFriend);
    }
    void answer(kestrava::app::RequestResult result) {
        sink_->send({Event::RequestDone{.key = "friend-nick:44", .result = std::move(result)}});
        app_->update(host_);
    }
    std::vector<Command> sent() { return kestrava::testing::take_sent(*commands_); }
    const std::optional<std::string>& stored_nickname() { return app_->store().relationships.find(kFriend)->second.nickname; }

    std::shared_ptr<backend::CommandQueue> commands_ = std::make_shared<backend::CommandQueue>();
    std::unique_ptr<backend::EventSink> sink_;
    std::unique_ptr<App> app_;
    kestrava::login::testing::RecordingHost host_;
};

TEST_F(NicknameDialog, BlanksAreSentAsNullAndASecondSaveWaitsForTheFirst) {
    app_->friend_nick_dialog()->text = "   ";
    kestrava::app::save_friend_nickname(*app_);
    kestrava::app::save_friend_nickname(*app_);  // Enter pressed again at once
    const auto commands = sent();
    ASSERT_EQ(commands.size(), 1u);
    const auto& request = std::get<Command::Request>(commands[0].value);
    EXPECT_EQ(request.path, "/users/@me/relationships/44");
    EXPECT_EQ(boost::json::serialize(*request.body), R"({"nickname":null})");

    answer(boost::json::value(nullptr));
    kestrava::app::take_friend_nickname_answer(*app_);
    EXPECT_FALSE(app_->friend_nick_dialog());
    EXPECT_EQ(stored_nickname(), std::nullopt);
}

TEST_F(NicknameDialog, ASavedNicknameIsStoredTrimmedARefusalKeepsTheDialog) {
    app_->friend_nick_dialog()->text = "  Bestie ";
    kestrava::app::save_friend_nickname(*app_);
    const auto commands = sent();
    ASSERT_EQ(commands.size(), 1u);
    const auto& request = std::get<Command::Request>(commands[0].value);
    EXPECT_EQ(boost::json::serialize(*request.body), R"({"nickname":"Bestie"})");

    answer(std::unexpected(backend::Error::local("refused")));
    kestrava::app::take_friend_nickname_answer(*app_);
    ASSERT_TRUE(app_->friend_nick_dialog());
    EXPECT_EQ(app_->friend_nick_dialog()->text, "  Bestie ");
    ASSERT_FALSE(app_->toasts().empty());
    EXPECT_TRUE(app_->toasts().back().is_error);
    EXPECT_EQ(stored_nickname(), "Old");

    kestrava::app::save_friend_nickname(*app_);
    answer(boost::json::value(nullptr));
    kestrava::app::take_friend_nickname_answer(*app_);
    EXPECT_FALSE(app_->friend_nick_dialog());
    EXPECT_EQ(stored_nickname(), "Bestie");
}

}  // namespace
