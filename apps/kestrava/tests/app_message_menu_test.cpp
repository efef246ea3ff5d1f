// The message menu's chosen rows, carried out on App, and the menu closing
// when its message leaves the store.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "app/app.hpp"
#include "app/frame_steps.hpp"
#include "app/message_menu_step.hpp"
#include "app_harness.hpp"

namespace {

namespace backend = kestrava::backend;
using discord::model::Channel;
using discord::model::Id;
using discord::model::Message;
using kestrava::App;
using kestrava::content::ChatAction;
using kestrava::hosts::MessageMenuChoice;
using kestrava::hosts::MessageMenuRow;

// Fixture with one server channel, 10 in server 1, holding a delivered message 100 and a pending
// message 101. Rows are carried out directly through carry_out_message_menu, so no menu has to be
// drawn or clicked.
class MessageMenuHost : public kestrava::testing::AppHarness {
public:
    MessageMenuHost() {
        start({}, true);
        Channel channel;
        channel.id = Id(10);
        channel.guild_id = Id(1);
        app_->store().channels.emplace(channel.id, channel);
        // Both messages arrive as one page. Only 101 is pending, which is the difference the
        // delete test relies on.
        app_->store().apply_message_page(Id(10), std::nullopt, {message(100), message(101, true)});
    }
    static Message message(std::uint64_t id, bool pending = false) {
        Message m;
        m.id = Id(id);
        m.channel_id = Id(10);
        m.content = "message " + std::to_string(id);
        m.pending = pending;
        return m;
    }
    // The id must be in the store, because the lookup result is dereferenced without a check. The
    // menu position is always {50, 60}, which the picker test counts from.
    void choose(std::uint64_t id, MessageMenuChoice choice) {
        kestrava::app::carry_out_message_menu(*app_, *app_->store().message(Id(10), Id(id)), choice, {50, 60},
                                              std::nullopt);
    }
};

TEST_F(MessageMenuHost, RowsBecomeTheActionsOfTheChat) {
    choose(100, {MessageMenuRow::reply, {}});
    choose(100, {MessageMenuRow::quick_reaction, "\xF0\x9F\x91\x8D"});
    choose(100, {MessageMenuRow::add_reaction, {}});
    // The rows leave their actions queued on the chat in the order chosen, so each index below
    // matches one call to choose.
    const auto& actions = app_->chat().chat_actions;
    ASSERT_EQ(actions.size(), 3u);
    EXPECT_EQ(std::get<ChatAction::Reply>(actions[0].value).message_id, Id(100));
    const auto& reaction = std::get<ChatAction::ToggleReaction>(actions[1].value);
    EXPECT_EQ(reaction.emoji.name, "\xF0\x9F\x91\x8D");
    // A Unicode emoji is carried by name alone; an id here would make it a custom emoji.
    EXPECT_FALSE(reaction.emoji.id);
    const auto& picker = std::get<ChatAction::OpenReactionPicker>(actions[2].value);
    // 50 + 8 = 58 across, while the height stays at 60.
    EXPECT_EQ(picker.position, (kestrava::content::Point{58, 60}));  // 8 points right of the menu
}

TEST_F(MessageMenuHost, PinAsksFirstMarkUnreadIsSentAPendingDeleteGoesAtOnce) {
    choose(100, {MessageMenuRow::pin, {}});
    // Pinning only opens the confirmation. The single command counted further down shows that the
    // pin itself sent nothing.
    ASSERT_TRUE(app_->conversation_dialogs().message_confirm);
    EXPECT_TRUE(app_->conversation_dialogs().message_confirm->pin);

    choose(100, {MessageMenuRow::mark_unread, {}});
    const auto commands = sent();
    ASSERT_EQ(commands.size(), 1u);
    const auto& unread = std::get<backend::Command::MarkUnread>(commands[0].value);
    // Reading up to 99, one below 100, leaves message 100 as the first unread one.
    EXPECT_EQ(unread.message_id, Id(99)) << "the read position just before the message";
    EXPECT_FALSE(app_->chat().message_actions.new_messages_bar) << "a channel not shown keeps no marker of it";

    // Message 101 is still pending, so it leaves the store within the call, with no confirmation
    // to answer first.
    choose(101, {MessageMenuRow::delete_message, {}});
    EXPECT_EQ(app_->store().message(Id(10), Id(101)), nullptr);
}

TEST_F(MessageMenuHost, MenuClosesWhenItsMessageLeavesTheStore) {
    // The menu is put in place by hand, tied to channel 10 and message 100, the ids the step has
    // to find in the store.
    app_->chat().message_actions.message_menu = kestrava::content::MessageMenu{Id(10), Id(100), {5, 5}, 1};
    app_->store().remove_message(Id(10), Id(100));
    // Removing the message does not itself touch the menu here; the frame step is run afterwards
    // to notice that the message is gone.
    step(kestrava::app::message_menu_step);
    EXPECT_FALSE(app_->chat().message_actions.message_menu);
}

}  // namespace
