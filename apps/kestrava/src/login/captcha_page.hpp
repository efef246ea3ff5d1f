#pragma once
// The captcha view's page and its answer channel, without the web engine:
// the challenge read from an error answer, the widget script, the message
// and navigation filters, and the answer the dialog polls.

#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "discord/http/captcha.hpp"
#include "login/bounded_queue.hpp"

namespace kestrava::captcha_view {

inline constexpr std::size_t kMaxAnswerBytes = 32768;
inline constexpr std::string_view kTurnstileHost = "challenges.cloudflare.com";

// The challenge of an error answer's text (from its first "{").
std::optional<discord::http::CaptchaChallenge> challenge_from_text(std::string_view text);

// The script that renders the provider's widget; its callback posts capability + token.
std::string widget_script(const discord::http::CaptchaChallenge& challenge, std::string_view capability);
// The provider's script address.
std::string provider_script_url(const discord::http::CaptchaChallenge& challenge);

// The page's start-up script: on the service's page it builds the widget's
// page and loads the provider's script (posting capability + "!blocked" when
// that fails).
std::string start_script(const discord::http::CaptchaChallenge& challenge, std::string_view capability,
                         std::string_view web_host);

// The host of an https address, lower-cased, user information ignored.
std::optional<std::string> page_host(std::string_view url);

class AnswerChannel {
public:
    AnswerChannel(std::string capability, std::string web_host);
    const std::string& capability() const { return capability_; }
    void on_ipc(std::string_view text, std::string_view page_url);

    struct Pending {};
    struct Solved {
        std::string token;
    };
    struct Failed {
        std::string message;
    };
    using Answer = std::variant<Pending, Solved, Failed>;
    // `service_name`: "hCaptcha" or "Cloudflare Turnstile", for the failure text.
    Answer poll(std::string_view service_name);

private:
    std::string capability_, web_host_;
    login::BoundedQueue<std::string> answers_{1};
};

bool on_navigation(std::string_view url, std::string_view web_host);

}  // namespace kestrava::captcha_view
