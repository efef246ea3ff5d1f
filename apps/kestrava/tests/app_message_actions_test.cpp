// The message action handler inside the running application: a component
// press goes out as a keyed request, and the gateway, a failed request or the
// frame's clock end it. The test plays the backend on a bare queue.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include <boost/json/parse.hpp>

#include "app/app.hpp"
#include "app/message_action_host.hpp"
#include "app_harness.hpp"
#include "media/tests/video_fixture.hpp"
#include "content/action_handler.hpp"
#include "chat/inline_video.hpp"
#include "media/video_player.hpp"

namespace {

using namespace std::chrono_literals;
namespace backend = kestrava::backend;
namespace content = kestrava::content;
using backend::Command;
using backend::Event;
using kestrava::App;
using kestrava::Id;

class MessageActions : public kestrava::testing::AppHarness {
public:
    MessageActions() {
        now_ = {};
        start();
        auto& store = app_->store();
        store.session_id = "sess";
        auto& list = store.messages[kChannel];
        list.loaded = true;
        discord::model::Message message;
        message.id = kMessage;
        message.channel_id = kChannel;
        message.author.id = Id{40};
        list.messages.push_back(message);
    }
    std::string press() {
        kestrava::app::MessageActionHost host(*app_);
        content::handle_message_action(host, {content::ChatAction::Interact{"go", std::nullopt, kChannel, kMessage, 2}});
        const auto requests = sent_requests();
        EXPECT_EQ(requests.size(), 1u);
        return requests.empty() ? "" : requests[0].key;
    }
    void dispatch(const char* name, boost::json::value data) {
        deliver({Event::Gateway{{backend::GatewayEvent::Dispatch{name, std::move(data)}}}});
    }

    const Id kChannel{10};
    const Id kMessage{30};
};

TEST_F(MessageActions, TheGatewayEndsAPress) {
    const std::string key = press();
    ASSERT_TRUE(key.starts_with("interact:"));
    const std::string nonce = key.substr(9);
    dispatch("INTERACTION_SUCCESS", boost::json::object{{"nonce", nonce}});
    EXPECT_FALSE(app_->chat().message_actions.pending_interaction);
    EXPECT_FALSE(app_->chat().message_actions.failed_interaction);

    press();
    dispatch("INTERACTION_FAILURE", boost::json::object{{"nonce", "unknown"}});
    ASSERT_EQ(app_->toasts().size(), 1u);
    EXPECT_EQ(app_->toasts()[0].text, "The application did not respond.");
    EXPECT_TRUE(app_->chat().message_actions.pending_interaction);
}

TEST_F(MessageActions, AFailedRequestOrFifteenSecondsOfSilenceFailThePress) {
    const std::string key = press();
    sink_->send({Event::RequestDone{.key = key, .result = std::unexpected(backend::Error::local("refused"))}});
    app_->update(host_);
    EXPECT_FALSE(app_->chat().message_actions.pending_interaction);
    EXPECT_EQ(app_->chat().message_actions.failed_interaction, kMessage);

    press();
    now_ += 15s;
    app_->update(host_);
    EXPECT_TRUE(app_->chat().message_actions.pending_interaction);
    now_ += 1ms;
    app_->update(host_);
    EXPECT_FALSE(app_->chat().message_actions.pending_interaction);
    EXPECT_EQ(app_->chat().message_actions.failed_interaction, kMessage);
}

// A pending press asks for the frame of its time-out, so it fails on time in
// a window that draws nothing else meanwhile.
TEST_F(MessageActions, APendingPressAsksForTheFrameOfItsTimeOut) {
    const auto asked = [&](std::chrono::milliseconds delay) {
        return std::ranges::find(host_.repaints, delay) != host_.repaints.end();
    };
    press();
    app_->update(host_);
    EXPECT_TRUE(asked(15001ms));
    host_.repaints.clear();
    now_ += 5s;
    app_->update(host_);
    EXPECT_TRUE(asked(10001ms));
    // The frame it asked for fails the press.
    now_ += 10001ms;
    app_->update(host_);
    EXPECT_FALSE(app_->chat().message_actions.pending_interaction);
    EXPECT_EQ(app_->chat().message_actions.failed_interaction, kMessage);
}

// Starting an inline video ends a web player's request; pausing it does not.
TEST_F(MessageActions, StartingAVideoStopsTheWebPlayer) {
    auto& chat = app_->chat();
    chat.inline_video.set_playback(std::make_shared<media_fixtures::FailingPlayback>());
    const content::WebPlayerRequest web{"https://www.youtube.com/embed/x", now_, kMessage, 0, kChannel, 0, true};
    chat.message_actions.web_player = web;
    app_->carry_out({{content::ChatAction::ToggleVideo{"https://cdn.example/a.mp4"}}});
    EXPECT_FALSE(chat.message_actions.web_player);
    EXPECT_TRUE(chat.inline_video.plays("https://cdn.example/a.mp4"));
    chat.message_actions.web_player = web;
    app_->carry_out({{content::ChatAction::ToggleVideo{"https://cdn.example/a.mp4"}}});
    EXPECT_TRUE(chat.message_actions.web_player) << "the same video paused";
}

TEST_F(MessageActions, OutsideAddressesGoThroughTheLinkGuard) {
    // Not a web address: refused, nothing waits for the user.
    app_->carry_out({{content::ChatAction::OpenUrl{"file:///etc/passwd"}}});
    EXPECT_EQ(app_->link_guard().pending(), nullptr);
    // An unknown host waits for the user's decision in the warning.
    app_->carry_out({{content::ChatAction::OpenUrl{"https://example.org/x"}}});
    ASSERT_NE(app_->link_guard().pending(), nullptr);
    EXPECT_EQ(app_->link_guard().pending()->host, "example.org");
}

}  // namespace
