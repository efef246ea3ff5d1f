// The own status and custom status as App sets them.

#include <gtest/gtest.h>

#include <memory>

#include "app/app.hpp"
#include "sent_commands.hpp"

namespace {

namespace backend = kestrava::backend;
using backend::Command;
using kestrava::CustomStatus;

class OwnStatus : public ::testing::Test {
public:
    OwnStatus() {
        auto [sink, receiver] = backend::event_queue(nullptr);
        app_ = std::make_unique<kestrava::App>(backend::CommandSender(commands_), std::move(receiver),
                                               kestrava::AppOptions{});
    }
    std::vector<Command::SaveStatus> saved() {
        std::vector<Command::SaveStatus> out;
        for (auto& command : kestrava::testing::take_sent(*commands_))
            if (auto* save = std::get_if<Command::SaveStatus>(&command.value)) out.push_back(std::move(*save));
        return out;
    }

    std::shared_ptr<backend::CommandQueue> commands_ = std::make_shared<backend::CommandQueue>();
    std::unique_ptr<kestrava::App> app_;
};

TEST_F(OwnStatus, SettingItShowsItAtOnceAndSavesItWithTheEmoji) {
    app_->set_status("dnd", CustomStatus{.text = "busy",
                                         .emoji_name = "party",
                                         .emoji_id = kestrava::Id(42),
                                         .expires_at_ms = {}});
    EXPECT_EQ(app_->store().status, "dnd");
    ASSERT_TRUE(app_->store().custom_status);
    EXPECT_EQ(app_->store().custom_status->text, "busy");
    const auto sent = saved();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].status, "dnd");
    ASSERT_TRUE(sent[0].custom);
    EXPECT_EQ(sent[0].custom->text, "busy");
    EXPECT_EQ(sent[0].custom->emoji_id, 42u);
    EXPECT_EQ(sent[0].custom->emoji_name, "party");
}

TEST_F(OwnStatus, ClearingSendsNoCustomStatusAndTheEditorOpensWithTheCurrentText) {
    app_->store().custom_status = CustomStatus{.text = "lunch", .emoji_name = {}, .emoji_id = {}, .expires_at_ms = {}};
    app_->begin_custom_status_edit();
    EXPECT_EQ(app_->custom_status_editor(), "lunch");
    app_->set_status("online", std::nullopt);
    EXPECT_FALSE(app_->store().custom_status);
    const auto sent = saved();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_FALSE(sent[0].custom);
    app_->begin_custom_status_edit();
    EXPECT_EQ(app_->custom_status_editor(), "");
}

}  // namespace

namespace {

TEST(FriendChanges, AFinishedChangeLeavesTheQueueSoTheUserCanBeChangedAgain) {
    auto queue = std::make_shared<kestrava::backend::CommandQueue>();
    auto [sink, receiver] = kestrava::backend::event_queue(nullptr);
    kestrava::App app(kestrava::backend::CommandSender(queue), std::move(receiver), kestrava::AppOptions{});
    app.pending_friend_changes().insert(kestrava::Id(5));
    kestrava::backend::Event done{kestrava::backend::Event::FriendChangeDone{kestrava::Id(5)}};
    app.handle_backend_event(done);
    EXPECT_FALSE(app.pending_friend_changes().contains(kestrava::Id(5)));
}

}  // namespace
