#pragma once
// The service's login page over the login screen (demo mode only): our own
// script in the page hands the token over the capability-guarded channel;
// each frame places the view and drains its queues; once somebody is signed
// in the page is hidden, blanked and destroyed on the first frame after 4 s.
// A page the view refuses (the server's address isn't https) is closed the
// same way, and the notice says why.

#include <array>
#include <chrono>
#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "login/login_page_messages.hpp"
#include "login/webview_rules.hpp"

namespace kestrava::webview {
class WebView;
}

namespace kestrava::login_view {

// The login script with this view's capability, the page's origin and the
// domain its gateways live under put in.
std::string login_script(std::string_view capability, std::string_view web_origin, std::string_view gateway_domain);
// "scheme://host[:port]" of a base address, lower-cased; none when it is no web address.
std::optional<std::string> web_origin(std::string_view base);
// Where the page's own gateway sessions connect: "discord.gg" for the
// service's own host, else the host itself.
std::string gateway_domain(std::string_view web_host);

// One live login page: its queues, then the web view (none in tests).
struct LoginView {
    std::shared_ptr<Queues> queues = std::make_shared<Queues>();
    std::unique_ptr<webview::WebView> view;

    LoginView();
    LoginView(LoginView&&) noexcept;
    LoginView& operator=(LoginView&&) noexcept;
    ~LoginView();
};

struct OpenRequest {
    std::uint64_t parent_window = 0;
    webview::Rect rect;
    float pixels_per_point = 1;
    std::array<std::uint8_t, 3> background{};
    Effects effects;
    std::string loopback_test_certificate{};  // tests only (see webview::ViewOptions)
};

// The page at the service's "/login", or "Couldn't open Discord's login page: {}".
std::expected<LoginView, std::string> open(const OpenRequest& request);

}  // namespace kestrava::login_view

namespace kestrava::login {

inline constexpr std::chrono::seconds kParkedPageLifetime{4};
inline constexpr std::chrono::milliseconds kParkedPageRepaint{4100};

class LoginPage {
public:
    using Instant = std::chrono::steady_clock::time_point;
    using Opener = std::function<std::expected<login_view::LoginView, std::string>(webview::Rect rect)>;

    struct FrameInput {
        Instant now;
        bool signed_in_view = false;
        bool demo = false;
        std::optional<webview::Rect> rect;  // published by the login screen
        float pixels_per_point = 1;
    };
    struct Outcome {
        std::vector<std::string> links;
        std::optional<std::string> note;   // the latest of the frame, or why the page was closed
        std::optional<std::string> token;  // the page was parked for it
        std::optional<std::chrono::milliseconds> repaint_after;
    };

    // One frame's upkeep; `open` builds a page when one is due.
    Outcome frame(const FrameInput& input, const Opener& open);

    bool live() const { return live_.has_value(); }
    bool parked() const { return parked_.has_value(); }
    // The live page's queues (tests post into them).
    login_view::Queues* queues() { return live_ ? live_->queues.get() : nullptr; }

private:
    // Hides the live page, blanks it and keeps it until its time is up.
    bool park(Instant now);

    // The view refused its own page: none is opened again until somebody
    // has signed in and the login screen comes back.
    bool refused_ = false;
    std::optional<login_view::LoginView> live_;
    std::optional<std::pair<login_view::LoginView, Instant>> parked_;
    std::optional<webview::Frame> placed_;
};

}  // namespace kestrava::login
