// The own status and custom status as App sets them.

#include <gtest/gtest.h>

#include <memory>

#include "app/app.hpp"
#include "app_harness.hpp"

namespace {

namespace backend = kestrava::backend;
using backend::Command;
using kestrava::CustomStatus;

// Checks that a status set through the App shows in its store and leaves as one SaveStatus
// command, and that a finished friend change frees its user. Both fixtures start the App in their
// constructors, so a case begins with it already running.
class OwnStatus : public kestrava::testing::AppHarness {
public:
    OwnStatus() { start({}, true); }
    // Takes a batch from sent() and moves out the SaveStatus payloads, dropping the other
    // commands, so a case calls it once and keeps the result.
    std::vector<Command::SaveStatus> saved() {
        std::vector<Command::SaveStatus> out;
        for (auto& command : sent())
            if (auto* save = std::get_if<Command::SaveStatus>(&command.value)) out.push_back(std::move(*save));
        return out;
    }
};

TEST_F(OwnStatus, SettingItShowsItAtOnceAndSavesItWithTheEmoji) {
    app_->set_status("dnd", CustomStatus{.text = "busy",
                                         .emoji_name = "party",
                                         .emoji_id = kestrava::Id(42),
                                         .expires_at_ms = {}});
    EXPECT_EQ(app_->store().status, "dnd");
    ASSERT_TRUE(app_->store().custom_status);
    EXPECT_EQ(app_->store().custom_status->text, "busy");
    // From here on the name sent means this vector and hides the harness method.
    const auto sent = saved();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].status, "dnd");
    ASSERT_TRUE(sent[0].custom);
    EXPECT_EQ(sent[0].custom->text, "busy");
    EXPECT_EQ(sent[0].custom->emoji_id, 42u);
    EXPECT_EQ(sent[0].custom->emoji_name, "party");
}

TEST_F(OwnStatus, ClearingSendsNoCustomStatusAndTheEditorOpensWithTheCurrentText) {
    // Written straight into the store, so the single save counted below comes from set_status()
    // alone.
    app_->store().custom_status = CustomStatus{.text = "lunch", .emoji_name = {}, .emoji_id = {}, .expires_at_ms = {}};
    app_->account_menus().begin_custom_status_edit(app_->store().custom_status);
    EXPECT_EQ(app_->account_menus().status_editor, "lunch");
    app_->set_status("online", std::nullopt);
    EXPECT_FALSE(app_->store().custom_status);
    const auto sent = saved();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_FALSE(sent[0].custom);
    // The editor was filled with "lunch" above, so opening it without a custom status has to
    // replace that text with an empty one.
    app_->account_menus().begin_custom_status_edit(app_->store().custom_status);
    EXPECT_EQ(app_->account_menus().status_editor, "");
}

}  // namespace

namespace {

class FriendChanges : public kestrava::testing::AppHarness {
public:
    FriendChanges() { start({}, true); }
};

TEST_F(FriendChanges, AFinishedChangeLeavesTheQueueSoTheUserCanBeChangedAgain) {
    // Put in by hand as a change under way; without it the last check would pass even if the event
    // did nothing.
    app_->profiles().pending_friend_changes.insert(kestrava::Id(5));
    kestrava::backend::Event done{kestrava::backend::Event::FriendChangeDone{kestrava::Id(5)}};
    app_->handle_backend_event(done);
    EXPECT_FALSE(app_->profiles().pending_friend_changes.contains(kestrava::Id(5)));
}

}  // namespace
