// A WebKitGTK view as an X11 child of the SDL window, on the GTK thread:
// messages a page posts reach the handler with the page's address, and the
// navigation filter stops what it refuses.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_syswm.h>

#include <condition_variable>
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

    bool wait_for_messages(std::size_t count) {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, 60s, [&] { return messages.size() >= count; });
    }
};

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
    window->reset();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace
