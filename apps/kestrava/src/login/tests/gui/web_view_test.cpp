// A WebKitGTK view as an X11 child of the SDL window, on the GTK thread:
// messages a page posts reach the handler with the page's address, and the
// navigation filter stops what it refuses.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <condition_variable>
#include <future>
#include <mutex>

#include "login/web_engine.hpp"
#include "support/fake_service/http_server.hpp"
#include "window/window.hpp"

// The web engine's own caches (fontconfig's, JavaScriptCore's) live until the
// process ends; the GTK thread never tears them down.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\nleak:libjavascriptcoregtk-4.1.so\n";
}

namespace {

using namespace std::chrono_literals;

struct Seen {
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::pair<std::string, std::string>> messages;
    std::vector<std::string> navigations;

    bool wait_for(const std::string& text) {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, 60s, [&] {
            return std::any_of(messages.begin(), messages.end(), [&](const auto& m) { return m.first == text; });
        });
    }
    bool wait_for_messages(std::size_t count) {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, 60s, [&] { return messages.size() >= count; });
    }
};

// Waits until the GTK thread has run what was posted before (a view's teardown).
void drain_gtk() {
    auto done = std::make_shared<std::promise<void>>();
    ASSERT_TRUE(kestrava::webview::post_to_gtk([done] { done->set_value(); }));
    ASSERT_EQ(done->get_future().wait_for(20s), std::future_status::ready);
}

std::uint64_t x11_window(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return 0;
    return static_cast<std::uint64_t>(info.info.x11.window);
}

TEST(WebView, PagesPostToTheHandlerAndTheFilterStopsNavigations) {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0);
    kestrava::window::WindowOptions window_options;
    window_options.width = 800;
    window_options.height = 600;
    window_options.min_width = 200;
    window_options.min_height = 200;
    auto window = kestrava::window::Window::open(window_options);
    ASSERT_TRUE(window) << window.error();
    const auto parent = x11_window((*window)->sdl());
    ASSERT_NE(parent, 0u);

    test_support::HttpServer server;
    server.on("GET", "/page", [](const test_support::HttpRequestSeen&) {
        test_support::HttpReply reply;
        reply.headers.emplace_back("Content-Type", "text/html; charset=utf-8");
        reply.body = "<!doctype html><body><script>"
                     "window.ipc.postMessage('hello ' + typeof window.ipc.postMessage);"
                     "setTimeout(function(){ location.href = 'https://example.com/elsewhere'; }, 10);"
                     "setTimeout(function(){ window.ipc.postMessage('still here'); }, 500);"
                     "</script></body>";
        return reply;
    });

    auto seen = std::make_shared<Seen>();
    kestrava::webview::ViewOptions options;
    options.url = server.base_url() + "/page";
    options.parent_window = parent;
    options.frame = {10, 20, 300, 200};
    options.on_message = [seen](std::string text, std::string page) {
        std::lock_guard lock(seen->mutex);
        seen->messages.emplace_back(std::move(text), std::move(page));
        seen->changed.notify_all();
    };
    options.on_navigation = [seen](const std::string& url) {
        std::lock_guard lock(seen->mutex);
        seen->navigations.push_back(url);
        return url.starts_with("http://127.0.0.1");
    };
    auto view = kestrava::webview::WebView::create(std::move(options));
    ASSERT_TRUE(view) << view.error();

    ASSERT_TRUE(seen->wait_for_messages(2)) << "no message from the page";
    std::lock_guard lock(seen->mutex);
    EXPECT_EQ(seen->messages[0], std::make_pair(std::string("hello function"), server.base_url() + "/page"));
    EXPECT_EQ(seen->messages[1].first, "still here");  // the refused navigation left the page as it was
    EXPECT_NE(std::find(seen->navigations.begin(), seen->navigations.end(), "https://example.com/elsewhere"),
              seen->navigations.end());
    view->reset();
    drain_gtk();
    window->reset();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

TEST(WebView, AClickGivesTheViewTheKeyboard) {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0);
    kestrava::window::WindowOptions window_options;
    window_options.width = 600;
    window_options.height = 400;
    window_options.min_width = 200;
    window_options.min_height = 200;
    auto window = kestrava::window::Window::open(window_options);
    ASSERT_TRUE(window) << window.error();
    const auto parent = x11_window((*window)->sdl());

    test_support::HttpServer server;
    server.on("GET", "/form", [](const test_support::HttpRequestSeen&) {
        test_support::HttpReply reply;
        reply.headers.emplace_back("Content-Type", "text/html; charset=utf-8");
        reply.body = "<!doctype html><body style='margin:0'><input id=i style='width:100vw;height:100vh'><script>"
                     "var i=document.getElementById('i');"
                     "i.addEventListener('input',function(){window.ipc.postMessage('typed:'+i.value)});"
                     "i.addEventListener('focus',function(){window.ipc.postMessage('focused')});"
                     "window.addEventListener('load',function(){window.ipc.postMessage('ready')});"
                     "</script></body>";
        return reply;
    });
    auto seen = std::make_shared<Seen>();
    kestrava::webview::ViewOptions options;
    options.url = server.base_url() + "/form";
    options.parent_window = parent;
    options.frame = {40, 30, 300, 200};
    options.on_message = [seen](std::string text, std::string page) {
        std::lock_guard lock(seen->mutex);
        seen->messages.emplace_back(std::move(text), std::move(page));
        seen->changed.notify_all();
    };
    auto view = kestrava::webview::WebView::create(std::move(options));
    ASSERT_TRUE(view) << view.error();
    ASSERT_TRUE(seen->wait_for("ready"));

    // The program's window has the keyboard, as a window manager gives it;
    // then a user's click inside the view and three keys typed with the
    // pointer elsewhere, through the X server.
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    XSetInputFocus(display, static_cast<::Window>(parent), RevertToParent, CurrentTime);
    int root_x = 0, root_y = 0;
    ::Window child = 0;
    XTranslateCoordinates(display, static_cast<::Window>(parent), DefaultRootWindow(display), 140, 130, &root_x,
                          &root_y, &child);
    XTestFakeMotionEvent(display, -1, root_x, root_y, CurrentTime);
    XTestFakeButtonEvent(display, 1, True, CurrentTime);
    XTestFakeButtonEvent(display, 1, False, CurrentTime);
    XSync(display, False);
    ASSERT_TRUE(seen->wait_for("focused"));
    // The pointer leaves the view: the keys still go to it.
    XTranslateCoordinates(display, static_cast<::Window>(parent), DefaultRootWindow(display), 500, 350, &root_x,
                          &root_y, &child);
    XTestFakeMotionEvent(display, -1, root_x, root_y, CurrentTime);
    XSync(display, False);
    for (KeySym key : {XK_a, XK_b, XK_c}) {
        XTestFakeKeyEvent(display, XKeysymToKeycode(display, key), True, CurrentTime);
        XTestFakeKeyEvent(display, XKeysymToKeycode(display, key), False, CurrentTime);
    }
    XSync(display, False);
    EXPECT_TRUE(seen->wait_for("typed:abc"));
    XCloseDisplay(display);
    view->reset();
    drain_gtk();
    window->reset();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace
