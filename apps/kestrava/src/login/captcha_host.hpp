#pragma once
// The captcha dialog in the frame: a dimmed window with a card, the
// provider's widget in a web view over the card's frame, a Cancel button;
// the answer the page posts sends the refused request again.

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>

#include "login/captcha_flow.hpp"
#include "login/login_state.hpp"
#include "login/palette.hpp"
#include "login/webview_rules.hpp"

namespace kestrava::captcha_view {
class AnswerChannel;
}
namespace kestrava::webview {
class WebView;
}

namespace kestrava::login {

// The dialog's rectangles for a screen `width` × `height` (points).
struct CaptchaLayout {
    webview::Rect card;
    webview::Rect frame;   // where the page goes
    webview::Rect cancel;  // the Cancel button
};
CaptchaLayout captcha_layout(float width, float height);

class CaptchaHost {
public:
    CaptchaHost();
    ~CaptchaHost();

    CaptchaFlow flow;

    // Each frame: while a challenge is open, the dialog and its page (a view
    // over `parent_window`, the window's X11 id; 0: none), the answer taken.
    void frame(const ShellHooks& hooks, std::uint64_t parent_window, float pixels_per_point, const Palette& palette);
    // Each frame's upkeep: takes what the page posted, if anything.
    void take_answer(const ShellHooks& hooks);
    // A challenge is open and its page is on screen.
    bool page_open() const { return view_ != nullptr; }
    // The channel the current page posts to (tests hand answers in here).
    captcha_view::AnswerChannel* channel() { return channel_.get(); }

private:
    void start(std::uint64_t generation);
    void close();

    std::unique_ptr<webview::WebView> view_;
    std::shared_ptr<captcha_view::AnswerChannel> channel_;
    // Set on the GTK thread when Escape is pressed in the page.
    std::shared_ptr<std::atomic<bool>> escape_pressed_ = std::make_shared<std::atomic<bool>>(false);
    std::uint64_t generation_ = 0;
    std::optional<webview::Frame> placed_;
    bool hidden_ = false;
};

}  // namespace kestrava::login
