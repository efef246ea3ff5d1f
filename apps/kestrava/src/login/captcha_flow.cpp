/*
 * Holds one refused request at a time, together with the challenge that blocks it. take() moves
 * both out of the backend's event, solved() moves the request on into a new command with the
 * answer attached, and cancel() reports to whoever waits instead. Both endings clear what is
 * pending and do nothing when there is nothing, so a second call has no effect.
 */
#include "login/captcha_flow.hpp"

#include "util/log.hpp"
#include "util/overloaded.hpp"

namespace kestrava::login {
namespace {

spdlog::logger& flow_log() {
    static const auto logger = util::log::logger("kestrava::captcha_view");
    return *logger;
}

}  // namespace

bool CaptchaFlow::take(backend::Event& event) {
    using Event = backend::Event;
    std::optional<Pending> taken;
    if (auto* message = std::get_if<Event::MessageCaptcha>(&event.value))
        taken = Pending{std::move(message->challenge), Message{std::move(message->message)}};
    else if (auto* change = std::get_if<Event::FriendCaptcha>(&event.value))
        taken = Pending{std::move(change->challenge), FriendChange{change->user_id, change->confirm}};
    else if (auto* add = std::get_if<Event::AddFriendCaptcha>(&event.value))
        taken = Pending{std::move(add->challenge), AddFriend{std::move(add->username)}};
    else if (auto* server = std::get_if<Event::AddServerResult>(&event.value); server && server->challenge) {
        // An AddServerResult without a challenge doesn't get here: it is not taken, and the caller
        // can go on to handle it as an ordinary result.
        flow_log().info("captcha: Discord wants one to add a server");
        taken = Pending{std::move(*server->challenge), AddServer{std::move(server->request)}};
    }
    if (!taken) return false;
    // A newer challenge replaces one still open; the older request is not resent.
    pending_ = std::move(taken);
    // A failure left from the previous challenge would otherwise hide the new one's page.
    error.reset();
    // CaptchaHost compares this number with its own to notice a new challenge while the dialog is
    // already open.
    ++generation_;
    return true;
}

std::string CaptchaFlow::service_name() const {
    return pending_ && pending_->challenge.service == "turnstile" ? "Cloudflare Turnstile" : "hCaptcha";
}

void CaptchaFlow::solved(std::string token, const std::function<void(backend::Command)>& send) {
    if (!pending_) return;
    flow_log().info("captcha: solved ({} characters); sending the message again", token.size());
    const auto& challenge = pending_->challenge;
    // `challenge` refers into pending_, so the solution must be put together before the reset
    // below.
    backend::CaptchaSolution solution{std::move(token), challenge.rqtoken, challenge.session_id};
    std::visit(util::Overloaded{
                   [&](Message& message) {
                       // This leaves just the lambda: with no message to send, the flow still
                       // closes below.
                       if (!message.message) return;
                       message.message->captcha = std::move(solution);
                       send({backend::Command::SendMessage{std::move(*message.message)}});
                   },
                   [&](FriendChange& change) {
                       send({backend::Command::RetryFriendChange{
                           .user_id = change.user_id, .captcha = std::move(solution), .confirm = change.confirm}});
                   },
                   [&](AddFriend& add) {
                       send({backend::Command::AddFriend{.username = std::move(add.username),
                                                         .captcha = std::move(solution)}});
                   },
                   [&](AddServer& add) {
                       send({backend::Command::AddServer{.request = std::move(add.request),
                                                         .captcha = std::move(solution)}});
                   },
               },
               pending_->action);
    pending_.reset();
    error.reset();
}

void CaptchaFlow::cancel(const std::function<void(backend::Id channel, std::string_view nonce)>& mark_failed,
                         const std::function<void()>& add_server_cancelled) {
    if (!pending_) return;
    flow_log().info("captcha: cancelled");
    // The message is read before the reset, which destroys it.
    if (auto* message = std::get_if<Message>(&pending_->action); message && message->message)
        mark_failed(message->message->channel_id, message->message->nonce);
    // The callback is empty by default, and calling an empty std::function would throw.
    if (std::holds_alternative<AddServer>(pending_->action) && add_server_cancelled) add_server_cancelled();
    pending_.reset();
    error.reset();
}

}  // namespace kestrava::login
