#pragma once
// A request the service refused until the user solves a captcha: the
// challenge and what is needed to send the request again. A solution resends
// it with the answer (key, rqtoken, session id); cancelling drops it, a
// message that waited for it becomes failed and a server join or creation
// lets its dialog be used again.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "backend/command.hpp"
#include "backend/event.hpp"

namespace kestrava::login {

class CaptchaFlow {
public:
    // Takes the backend's captcha events; false for every other event.
    bool take(backend::Event& event);

    bool open() const { return pending_.has_value(); }
    const discord::http::CaptchaChallenge* challenge() const { return pending_ ? &pending_->challenge : nullptr; }
    // The service's name for messages: "hCaptcha" or "Cloudflare Turnstile".
    std::string service_name() const;
    // What the dialog shows in place of the page (the page's script failed to load).
    std::optional<std::string> error;
    // Bumped for every new challenge: each gets a view and a capability of its own.
    std::uint64_t generation() const { return generation_; }

    // Sends the refused request again with the solution and closes.
    void solved(std::string token, const std::function<void(backend::Command)>& send);
    // Closes without resending; a message waiting for the captcha is marked
    // failed, a server join or creation calls `add_server_cancelled`.
    void cancel(const std::function<void(backend::Id channel, std::string_view nonce)>& mark_failed,
                const std::function<void()>& add_server_cancelled = {});

private:
    struct Message {
        std::unique_ptr<backend::MessageSend> message;
    };
    struct FriendChange {
        backend::Id user_id;
        bool confirm = false;
    };
    struct AddFriend {
        std::string username;
    };
    struct AddServer {
        backend::AddServerRequest request;
    };
    struct Pending {
        discord::http::CaptchaChallenge challenge;
        std::variant<Message, FriendChange, AddFriend, AddServer> action;
    };
    std::optional<Pending> pending_;
    std::uint64_t generation_ = 0;
};

}  // namespace kestrava::login
