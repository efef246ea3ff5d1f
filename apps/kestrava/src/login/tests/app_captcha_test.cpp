// A captcha through the application: the backend's event opens it, the
// page's answer sends the message again with the answer's headers' values,
// cancelling marks the message failed.
#include <gtest/gtest.h>

#include "app/app.hpp"
#include "login/tests/recording_host.hpp"
#include "discord/http/server_base.hpp"
#include "login/captcha_page.hpp"

namespace {

using kestrava::App;
using kestrava::backend::Command;
using kestrava::backend::Event;
using kestrava::backend::Id;
using namespace std::chrono_literals;

using Host = kestrava::login::testing::RecordingHost;

// Runs the real App with the test in the backend's place: events go in through sink_, take effect
// at the next update(), and the commands the App sends are read back from commands_.
class AppCaptcha : public ::testing::Test {
protected:
    AppCaptcha() {
        discord::server::set("https://chat.example");
        auto [sink, receiver] = kestrava::backend::event_queue(nullptr);
        sink_ = std::make_unique<kestrava::backend::EventSink>(sink.for_session(1));
        kestrava::AppOptions options;
        options.account = {.user_id = Id(7), .token = "t"};
        app_ = std::make_unique<App>(kestrava::backend::CommandSender(commands_), std::move(receiver), std::move(options));
        // Empties the queue of anything sent at start-up, so the tests see just the commands they
        // cause.
        commands_->drain();
    }
    // Puts the default address back, so that the one set in the constructor does not reach later
    // tests.
    ~AppCaptcha() override { discord::server::set(discord::server::kDefaultBase); }

    // A message the service refused for a captcha.
    std::string refused_message() {
        // Sends a message, takes its command off the queue and returns a copy of it inside a
        // captcha event, as if the service had refused it. The queue is then empty, so a later
        // SendMessage can only be the retry.
        const Id channel(50);
        app_->store().apply_message_page(channel, std::nullopt, {});
        const std::string nonce = app_->send_message(channel, "oi");
        auto sent = commands_->drain().items;
        auto message = std::make_unique<kestrava::backend::MessageSend>(
            std::get<Command::SendMessage>(sent.at(0).value).message);
        discord::http::CaptchaChallenge challenge;
        challenge.service = "hcaptcha";
        challenge.sitekey = "site";
        challenge.rqtoken = "rq";
        sink_->send({Event::MessageCaptcha{challenge, std::move(message)}});
        app_->update(host_);
        return nonce;
    }

    std::shared_ptr<kestrava::backend::CommandQueue> commands_ = std::make_shared<kestrava::backend::CommandQueue>();
    std::unique_ptr<kestrava::backend::EventSink> sink_;
    std::unique_ptr<App> app_;
    Host host_;
};

TEST_F(AppCaptcha, TheAnswerSendsTheMessageAgainWithIt) {
    const auto nonce = refused_message();
    ASSERT_TRUE(app_->captcha().flow.open());
    // While the captcha is open the App asks for a repaint after 200 ms; the answer arrives on the
    // channel and is picked up by an update().
    EXPECT_NE(std::find(host_.repaints.begin(), host_.repaints.end(), 200ms), host_.repaints.end());
    auto* channel = app_->captcha().channel();
    ASSERT_NE(channel, nullptr);
    // Another page's answer is not taken; the service's own is.
    channel->on_ipc(channel->capability() + "forged", "https://evil.example/");
    app_->update(host_);
    // The first answer carried the right capability, so its page address alone is the reason it
    // was refused.
    EXPECT_TRUE(app_->captcha().flow.open());
    channel->on_ipc(channel->capability() + "P1_solution", "https://chat.example/robots.txt");
    app_->update(host_);
    EXPECT_FALSE(app_->captcha().flow.open());
    const auto sent = commands_->drain().items;
    ASSERT_EQ(sent.size(), 1u);
    const auto& message = std::get<Command::SendMessage>(sent[0].value).message;
    // The same nonce shows that the refused message is sent again and not a new one in its place.
    EXPECT_EQ(message.nonce, nonce);
    EXPECT_EQ(message.captcha->key, "P1_solution");
    EXPECT_EQ(message.captcha->rqtoken, "rq");
    // The challenge named no session id, so the answer must not carry one either.
    EXPECT_EQ(message.captcha->session_id, std::nullopt);
}

TEST_F(AppCaptcha, CancellingMarksTheMessageFailed) {
    refused_message();
    ASSERT_TRUE(app_->captcha().flow.open());
    // Cancelling calls mark_failed for the waiting message: it stays in the channel's list, marked
    // as failed, and nothing is sent again.
    app_->captcha().flow.cancel(app_->login_hooks().mark_failed);
    app_->update(host_);
    EXPECT_EQ(app_->captcha().channel(), nullptr);
    const auto& list = app_->store().messages.at(Id(50)).messages;
    ASSERT_EQ(list.size(), 1u);
    EXPECT_TRUE(list[0].failed);
    EXPECT_TRUE(commands_->drain().items.empty());
}

TEST_F(AppCaptcha, AJoinWaitsBusyForItsCaptchaAndCancellingLetsTheDialogTryAgain) {
    app_->overlays().open_add_server();
    // Set by hand, since this test sends no join request of its own and begins with the reply to
    // one.
    app_->overlays().add_server->busy = true;
    kestrava::backend::Error refused;
    refused.text = "captcha-required";
    discord::http::CaptchaChallenge challenge;
    challenge.sitekey = "site";
    // The result carries both a challenge and an error. The challenge decides: the captcha opens,
    // the dialog stays busy and the error is not shown.
    sink_->send({Event::AddServerResult{{kestrava::backend::AddServerRequest::Join{"abc", "abc", std::nullopt}},
                                        challenge, std::unexpected(refused)}});
    app_->update(host_);
    ASSERT_TRUE(app_->captcha().flow.open());
    ASSERT_TRUE(app_->overlays().add_server);
    EXPECT_TRUE(app_->overlays().add_server->busy);
    EXPECT_FALSE(app_->overlays().add_server->error) << "the challenge is no failure to show";
    const auto hooks = app_->login_hooks();
    // The second hook is what clears busy, so the dialog can be used again after the cancel.
    app_->captcha().flow.cancel(hooks.mark_failed, hooks.add_server_cancelled);
    EXPECT_FALSE(app_->captcha().flow.open());
    EXPECT_FALSE(app_->overlays().add_server->busy);
    EXPECT_TRUE(commands_->drain().items.empty());
}

}  // namespace
