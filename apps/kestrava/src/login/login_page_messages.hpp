#pragma once
// The message protocol between the login page's script and the program:
// every message carries the view's own random capability, comes from a page
// on the service's web host, and is at most 2,200 bytes; the token, notes and
// links land in bounded queues the frame drains.

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "login/bounded_queue.hpp"

namespace kestrava::login_view {

inline constexpr std::size_t kMaxMessageBytes = 2200;
inline constexpr std::string_view kCapabilityPlaceholder = "__KESTRAVA_LOGIN_CAPABILITY__";
inline constexpr std::string_view kCaptchaDomain = "hcaptcha.com";

// 64 lower-case hexadecimal digits of 32 secure random bytes, then ":".
std::string make_capability();
// The script with every placeholder replaced by the capability.
std::string prepare_script(std::string_view script, std::string_view capability);

// The queues of one login view: a token (capacity 1), notes (16), links (8),
// and the page's own address when the view refused it (1).
struct Queues {
    login::BoundedQueue<std::string> tokens{1};
    login::BoundedQueue<std::string> notes{16};
    login::BoundedQueue<std::string> links{8};
    login::BoundedQueue<std::string> refused{1};
};

// What the handlers may do besides filling the queues.
struct Effects {
    // The page's environment (languages, time zone, account language), as JSON text.
    std::function<void(std::string_view json)> environment{};
    // Asks the interface for a frame.
    std::function<void()> repaint{};
};

class MessageHandler {
public:
    MessageHandler(std::string capability, std::string web_host, std::shared_ptr<Queues> queues, Effects effects);
    // A script message from the page at `page_url`.
    void on_ipc(std::string_view text, std::string_view page_url) const;

private:
    std::string token_prefix_, diagnostic_prefix_, environment_prefix_, note_prefix_;
    std::string web_host_;
    std::shared_ptr<Queues> queues_;
    Effects effects_;
};

// Whether a navigation of the view may go ahead; a web address that may not
// is handed to the link queue for the system browser, except one on the
// service's own web host (not over https): that is the login page refused,
// and goes to the refused queue instead.
bool on_navigation(std::string_view url, std::string_view web_host, Queues& queues, const Effects& effects);
// A new window is never opened; a web address goes to the link queue.
void on_new_window(std::string_view url, Queues& queues, const Effects& effects);

}  // namespace kestrava::login_view
