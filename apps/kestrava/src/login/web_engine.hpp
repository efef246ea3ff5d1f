#pragma once
// Native web views over the SDL window: WebKitGTK on the one GTK thread
// ("kestrava-gtk"), each view a GTK window reparented as an X11 child of the
// SDL window so that it moves and clips with it. Handlers run on the GTK
// thread and only hand values on (to bounded queues the frame drains).
// WebKitGTK and GTK are in the web engine's module, loaded on first use
// (login/web_engine_module.hpp).

#include <array>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "login/webview_rules.hpp"

namespace kestrava::gtk_module {
class NativeView;
}

namespace kestrava::webview {

// Runs `task` on the GTK thread, in order; the module loads and the thread
// starts on first use. False when GTK could not be started (no X display, the
// module missing: the log says which).
bool post_to_gtk(std::function<void()> task);

struct ViewOptions {
    std::string url;
    std::uint64_t parent_window = 0;  // the X11 window the view lives in
    Frame frame;
    std::string user_agent;             // empty: the engine's own
    std::string start_script;           // run at document start in the main frame
    std::optional<std::array<std::uint8_t, 3>> background;
    // Created hidden; `set_hidden(false)` shows it.
    bool hidden = false;
    // Website data kept in this folder; none: private to the view and the run.
    std::optional<std::filesystem::path> data_dir;
    // Answers every request of the own scheme "kestrava" (a page, as HTML); none: no own scheme.
    std::function<std::string()> own_scheme_page;
    // Tests only: the PEM certificate of a loopback test server, trusted for
    // the first address's host when that host is loopback.
    std::string loopback_test_certificate;  // opaque; none: the engine's own
    // A text the page posted through window.ipc.postMessage, and the main frame's address.
    std::function<void(std::string text, std::string page_url)> on_message;
    // Whether a navigation of the main frame may go ahead.
    std::function<bool(const std::string& url)> on_navigation;
    // The page asked for a new window (never opened).
    std::function<void(const std::string& url)> on_new_window;
    // Escape pressed while the view has the keyboard; the page does not see it. None: the page's.
    std::function<void()> on_escape;
    // A download was refused (every download is); the address it came from.
    std::function<void(const std::string& url)> on_download_refused;
};

class WebView {
public:
    // Builds the view on the GTK thread (waiting at most 10 s for it); the error
    // names a missing web engine module.
    static std::expected<std::unique_ptr<WebView>, std::string> create(ViewOptions options);
    ~WebView();
    WebView(const WebView&) = delete;
    WebView& operator=(const WebView&) = delete;

    void set_frame(std::int32_t x, std::int32_t y, std::uint32_t width, std::uint32_t height);
    // The frame of `placement`, showing only its visible part when clipped.
    void place(const Placement& placement);
    void set_hidden(bool hidden);
    void load(std::string url);
    // Shows `html` as the page at `address` (its origin and base), without fetching it.
    void load_html(std::string html, std::string address);
    void set_background(std::array<std::uint8_t, 3> rgb);

private:
    explicit WebView(std::shared_ptr<gtk_module::NativeView> native) : native_(std::move(native)) {}
    std::shared_ptr<gtk_module::NativeView> native_;
};

}  // namespace kestrava::webview
