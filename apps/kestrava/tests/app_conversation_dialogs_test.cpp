// The friend nickname and group dialogs' requests and answers on App: the test plays the
// backend on a bare queue.

#include <gtest/gtest.h>

#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>

#include <memory>
#include <vector>

#include "app/app.hpp"
#include "app/conversation_steps.hpp"
#include "app/frame_steps.hpp"
#include "style/theme.hpp"
#include "login/tests/recording_host.hpp"
#include "sent_commands.hpp"

namespace {

namespace backend = kestrava::backend;
using backend::Command;
using backend::Event;
using discord::model::Id;
using kestrava::App;

constexpr Id kFriend{44};

class ConversationDialogs : public ::testing::Test {
public:
    ConversationDialogs() {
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

TEST_F(ConversationDialogs, BlanksAreSentAsNullAndASecondSaveWaitsForTheFirst) {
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

TEST_F(ConversationDialogs, ASavedNicknameIsStoredTrimmedARefusalKeepsTheDialog) {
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

TEST_F(ConversationDialogs, GroupAnswersFailedAddsMakeOneToastAndANewGroupOpens) {
    app_->pending_group_adds() = {7, 8};
    kestrava::app::open_group_invite(*app_, std::nullopt);
    sink_->send({Event::RequestDone{.key = "group-dm-add:7", .result = std::unexpected(backend::Error::local("Full"))}});
    sink_->send({Event::RequestDone{.key = "group-dm-add:8", .result = std::unexpected(backend::Error::local("No"))}});
    answer(boost::json::value(nullptr));  // runs a frame's intake
    const auto theme = kestrava::style::Theme::from_name("dark");
    const auto view = app_->store().begin_frame();
    kestrava::app::group_dm_step(*app_, {.theme = theme, .view = view});
    EXPECT_TRUE(app_->pending_group_adds().empty());
    ASSERT_FALSE(app_->toasts().empty());
    EXPECT_NE(app_->toasts().back().text.find("2 people"), std::string::npos) << app_->toasts().back().text;

    sink_->send({Event::RequestDone{.key = "group-dm-create",
                                    .result = boost::json::parse(R"({"id": "555", "type": 3, "recipients": []})")}});
    app_->update(host_);
    const auto later = app_->store().begin_frame();
    kestrava::app::group_dm_step(*app_, {.theme = theme, .view = later});
    EXPECT_FALSE(app_->group_dm_dialog());
    EXPECT_TRUE(app_->store().channels.contains(Id(555)));
    EXPECT_EQ(app_->place().channel, Id(555));
}

}  // namespace
