// What the forward dialog sends once the user presses Send, and friend-list
// changes from profiles going out one at a time.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/app.hpp"
#include "app/forward_and_friends.hpp"
#include "app/friends_home.hpp"
#include "connections/linking.hpp"

#include <boost/json/parse.hpp>
#include "app_harness.hpp"
#include "i18n/i18n.hpp"

namespace {

namespace backend = kestrava::backend;
using backend::Command;
using discord::model::Id;
using discord::model::MessageSend;

discord::model::Channel channel(std::uint64_t id, std::optional<std::uint64_t> guild, std::string name) {
    discord::model::Channel out;
    out.id = Id(id);
    out.type = discord::model::ChannelType::guild_text;
    if (guild) out.guild_id = Id(*guild);
    out.name = std::move(name);
    return out;
}

class ForwardAndFriends : public kestrava::testing::AppHarness {
public:
    ForwardAndFriends() {
        start();
        kestrava::i18n::set_language("xx");
        app_->store().channels.insert_or_assign(Id(10), channel(10, 1, "news"));
        app_->store().channels.insert_or_assign(Id(20), channel(20, 2, "general"));
    }

    std::vector<MessageSend> messages() {
        std::vector<MessageSend> out;
        for (auto& command : sent())
            if (auto* message = std::get_if<Command::SendMessage>(&command.value)) out.push_back(std::move(message->message));
        return out;
    }
    std::vector<std::string> toasts() const {
        std::vector<std::string> out;
        for (const auto& toast : app_->toasts()) out.push_back(toast.text);
        return out;
    }
    std::vector<Command::FriendChange> friend_changes() {
        std::vector<Command::FriendChange> out;
        for (auto& command : sent())
            if (auto* change = std::get_if<Command::FriendChange>(&command.value)) out.push_back(std::move(*change));
        return out;
    }
};

kestrava::switcher::ForwardState forwarding(std::uint64_t from_channel, std::string comment) {
    kestrava::switcher::ForwardState state;
    state.selected = Id(20);
    state.source_channel = Id(from_channel);
    state.source_message = Id(77);
    state.comment = std::move(comment);
    return state;
}

TEST_F(ForwardAndFriends, APluginRefusingTheCommentStillLetsTheForwardGo) {
    struct Case {
        const char* name;
        int plugin;  // -1 none installed, 0 refuses, 1 accepts
        std::string comment;
        std::size_t sent;
        int offered;  // times the comment went to the plugins
    };
    const std::vector<Case> cases = {
        {"no plugin host", -1, " see this ", 2, 0},
        {"accepted", 1, "see this", 2, 1},
        {"refused", 0, "see this", 1, 1},
        {"blank comment", 1, " \n ", 1, 0},
    };
    for (const auto& c : cases) {
        int offered = 0;
        kestrava::switcher::BeforeSend plugins;
        if (c.plugin >= 0)
            plugins = [&, accept = c.plugin == 1](MessageSend&) {
                ++offered;
                return accept;
            };
        kestrava::app::send_forward(*app_, forwarding(10, c.comment), plugins);
        const auto sent = messages();
        ASSERT_EQ(sent.size(), c.sent) << c.name;
        ASSERT_TRUE(sent[0].message_reference) << c.name;
        EXPECT_EQ(sent[0].channel_id, Id(20)) << c.name;
        EXPECT_EQ(sent[0].message_reference->message_id, Id(77)) << c.name;
        EXPECT_EQ(sent[0].message_reference->guild_id, Id(1)) << c.name;
        if (c.sent == 2) {
            EXPECT_EQ(sent[1].content, "see this") << c.name;
        }
        EXPECT_EQ(offered, c.offered) << c.name;
        EXPECT_EQ(toasts().back(), "Forwarded to #general") << c.name;
        EXPECT_FALSE(app_->toasts().back().is_error) << c.name;
    }
}

TEST_F(ForwardAndFriends, AForwardFromAChannelTheStoreForgotHasNoServerAndNothingGoesWithoutADestination) {
    kestrava::app::send_forward(*app_, forwarding(99, ""), {});
    const auto sent = messages();
    ASSERT_EQ(sent.size(), 1u);
    ASSERT_TRUE(sent[0].message_reference);
    EXPECT_EQ(sent[0].message_reference->guild_id, std::nullopt);
    EXPECT_EQ(sent[0].message_reference->channel_id, Id(99));

    auto nowhere = forwarding(10, "hi");
    nowhere.selected.reset();
    const auto toasts_before = app_->toasts().size();
    kestrava::app::send_forward(*app_, nowhere, {});
    EXPECT_TRUE(messages().empty());
    EXPECT_EQ(app_->toasts().size(), toasts_before);
}

TEST_F(ForwardAndFriends, AForwardToAGroupConversationNamesItWithoutAHash) {
    auto group = channel(30, std::nullopt, "crew");
    group.type = discord::model::ChannelType::group_dm;
    app_->store().channels.insert_or_assign(Id(30), group);
    auto state = forwarding(10, "");
    state.selected = Id(30);
    kestrava::app::send_forward(*app_, state, {});
    EXPECT_EQ(toasts().back(), "Forwarded to crew");
}

TEST_F(ForwardAndFriends, TheThirdQueuedFriendChangeShowsTheNoticeOnce) {
    const std::string notice = "Sending friend requests one at a time, so Discord doesn't flag your account.";
    auto user = [](std::uint64_t id) {
        discord::model::User out;
        out.id = Id(id);
        out.username = "user" + std::to_string(id);
        out.global_name = "User " + std::to_string(id);
        return out;
    };
    kestrava::app::send_friend_request(*app_, user(1), true);
    kestrava::app::send_friend_request(*app_, user(2), true);
    EXPECT_EQ(friend_changes().size(), 2u);
    kestrava::app::send_friend_request(*app_, user(1), true);
    EXPECT_TRUE(friend_changes().empty()) << "a change for this user is already queued";

    // A removal only asks; confirming it queues the third change.
    kestrava::app::send_friend_request(*app_, user(3), false);
    EXPECT_TRUE(friend_changes().empty());
    ASSERT_TRUE(app_->profiles().friend_removal);
    EXPECT_EQ(app_->profiles().friend_removal->name, "user3") << "named by the user name, not the display name";
    EXPECT_TRUE(toasts().empty());
    kestrava::app::confirm_friend_removal(*app_);
    EXPECT_FALSE(app_->profiles().friend_removal);
    const auto third = friend_changes();
    ASSERT_EQ(third.size(), 1u);
    EXPECT_EQ(third[0].user_id, Id(3));
    EXPECT_FALSE(third[0].add);
    EXPECT_EQ(third[0].location, "User Profile");
    EXPECT_EQ(toasts(), std::vector<std::string>{notice});

    kestrava::app::send_friend_request(*app_, user(4), true);
    EXPECT_EQ(friend_changes().size(), 1u);
    EXPECT_EQ(toasts().size(), 1u) << "the fourth shows nothing";

    // Confirming a removal for a user whose change is still queued sends nothing.
    kestrava::app::send_friend_request(*app_, user(2), false);
    kestrava::app::confirm_friend_removal(*app_);
    EXPECT_TRUE(friend_changes().empty());
    EXPECT_EQ(toasts().size(), 1u);

    // Finished changes leave the queue: the next third one tells again.
    for (std::uint64_t id : {1, 2, 3, 4}) deliver({backend::Event::FriendChangeDone{.user_id = Id(id)}});
    for (std::uint64_t id : {5, 6, 7}) kestrava::app::send_friend_request(*app_, user(id), true);
    EXPECT_EQ(friend_changes().size(), 3u);
    EXPECT_EQ(toasts(), (std::vector<std::string>{notice, notice}));
}

TEST_F(ForwardAndFriends, FriendsPageChangesGoOutOnceWithTheirContext) {
    using kestrava::friends::FriendAction;
    kestrava::app::apply_friend_action(*app_, FriendAction{.kind = kestrava::friends::kAccept, .id = Id(8)});
    kestrava::app::apply_friend_action(*app_, FriendAction{.kind = kestrava::friends::kAccept, .id = Id(8)});
    kestrava::app::apply_friend_action(*app_, FriendAction{.kind = kestrava::friends::kRemove, .id = Id(9)});
    const auto changes = friend_changes();
    ASSERT_EQ(changes.size(), 2u) << "a second Accept before the answer sends nothing";
    EXPECT_EQ(changes[0].user_id, Id(8));
    EXPECT_TRUE(changes[0].add);
    EXPECT_EQ(changes[1].user_id, Id(9));
    EXPECT_FALSE(changes[1].add);
    for (const auto& change : changes) EXPECT_EQ(change.location, "Friends");
}

TEST_F(ForwardAndFriends, TheServiceAskingToConfirmAStrangerOpensTheConfirmation) {
    EXPECT_FALSE(app_->friends().stranger_accept);
    deliver({backend::Event::FriendNeedsConfirm{.user_id = Id(31)}});
    EXPECT_EQ(app_->friends().stranger_accept, Id(31));
}

void dispatch(kestrava::testing::AppHarness& harness, std::string name, const char* data) {
    harness.sink_->send({backend::Event::Gateway{{backend::GatewayEvent::Dispatch{std::move(name), boost::json::parse(data)}}}});
    harness.app_->update(harness.host_);
}

TEST_F(ForwardAndFriends, ConnectionCallbacksFinishOnlyLinksStartedHereAndUpdatesDropTheList) {
    kestrava::connections::PENDING_STATES().insert("st-1", app_->now());
    sent();
    dispatch(*this, "USER_CONNECTIONS_CALLBACK", R"({"provider": "github", "state": "st-1", "code": "abc"})");
    auto requests = sent_requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].key, "conn:callback");
    EXPECT_EQ(requests[0].path, "/connections/github/callback");
    dispatch(*this, "USER_CONNECTIONS_CALLBACK", R"({"provider": "github", "state": "st-1", "code": "abc"})");
    EXPECT_TRUE(sent_requests().empty()) << "the state was consumed";

    app_->replace_result("us:connections", boost::json::parse(R"([{"type": "github", "id": "1"}])"));
    ASSERT_TRUE(app_->result("us:connections"));
    dispatch(*this, "USER_CONNECTIONS_UPDATE", "{}");
    EXPECT_FALSE(app_->result("us:connections")) << "dropped so that the shell fetches it again";
}

}  // namespace
