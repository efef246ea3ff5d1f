// A WebKitGTK view as an X11 child of the SDL window, on the GTK thread:
// messages a page posts reach the handler with the page's address, and the
// navigation filter stops what it refuses.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <algorithm>
#include <condition_variable>
#include <future>
#include <iterator>
#include <mutex>

#include "login/embed_player.hpp"
#include "login/embed_urls.hpp"
#include "login/web_engine.hpp"
#include "support/fake_service/http_server.hpp"
#include "support/fake_service/tls_http_server.hpp"
#include "window/window.hpp"

namespace {

using namespace std::chrono_literals;

// The record of what the view's handlers saw, filled on their thread and read by the test under
// the mutex. Entries are added and not removed, so a wait also succeeds for a message that came
// before it began.
struct Seen {
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::pair<std::string, std::string>> messages;
    std::vector<std::string> navigations;

    // Looks for the exact text anywhere in the record, so it cannot tell a second arrival from the
    // first; `wait_until` is there for questions of order.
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
    // `holds` runs with the mutex locked: it must look at the messages it is given and not lock
    // again.
    template <class Holds>
    bool wait_until(Holds&& holds) {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, 60s, [&] { return holds(messages); });
    }
};

// Waits until the GTK thread has run what was posted before (a view's teardown).
void drain_gtk() {
    // Shared with the posted task, so a task that runs after the wait has given up still has a
    // promise to set.
    auto done = std::make_shared<std::promise<void>>();
    ASSERT_TRUE(kestrava::webview::post_to_gtk([done] { done->set_value(); }));
    ASSERT_EQ(done->get_future().wait_for(20s), std::future_status::ready);
}

// Gives 0, which is no window in X11, when SDL runs on another video driver; SetUp turns that into
// a failure, as the view needs an X11 parent.
std::uint64_t x11_window(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return 0;
    return static_cast<std::uint64_t>(info.info.x11.window);
}

// A window with one page of the fake service in a view over it.
class WebViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0);
        kestrava::window::WindowOptions window_options;
        window_options.width = 600;
        window_options.height = 400;
        window_options.min_width = 200;
        window_options.min_height = 200;
        auto opened = kestrava::window::Window::open(window_options);
        ASSERT_TRUE(opened) << opened.error();
        window = std::move(*opened);
        parent = x11_window(window->sdl());
        ASSERT_NE(parent, 0u);
    }

    // The view's close is finished on the GTK thread, so the queue is drained before the parent
    // window is destroyed.
    void TearDown() override {
        view.reset();
        drain_gtk();
        window.reset();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    // Serves `body` as an HTML page and opens it in a view at `frame`.
    void open_page(std::string body, kestrava::webview::Frame frame,
                   std::function<bool(const std::string&)> on_navigation = {}) {
        // The server calls this after `open_page` has returned from its own set-up, so the body is
        // captured by value.
        server.on("GET", "/page", [body](const test_support::HttpRequestSeen&) {
            test_support::HttpReply reply;
            reply.headers.emplace_back("Content-Type", "text/html; charset=utf-8");
            reply.body = body;
            return reply;
        });
        kestrava::webview::ViewOptions options;
        options.url = page_url();
        options.parent_window = parent;
        options.frame = frame;
        // The handlers own a share of the record and do not capture the fixture, so a late call
        // does not reach into a destroyed test.
        options.on_message = [seen = seen](std::string text, std::string page) {
            std::lock_guard lock(seen->mutex);
            seen->messages.emplace_back(std::move(text), std::move(page));
            seen->changed.notify_all();
        };
        // The address is noted before the filter decides, so refused navigations are in the record
        // too. The filter runs with the mutex locked and must not touch `seen`.
        options.on_navigation = [seen = seen, on_navigation](const std::string& url) {
            std::lock_guard lock(seen->mutex);
            seen->navigations.push_back(url);
            // With no filter given, each navigation is allowed.
            return !on_navigation || on_navigation(url);
        };
        // Copied here, so a test that wants the Escape handler must set it before it calls
        // `open_page`.
        options.on_escape = on_escape;
        auto created = kestrava::webview::WebView::create(std::move(options));
        ASSERT_TRUE(created) << created.error();
        view = std::move(*created);
    }

    std::string page_url() const { return server.base_url() + "/page"; }

    std::unique_ptr<kestrava::window::Window> window;
    std::uint64_t parent = 0;
    test_support::HttpServer server;
    std::shared_ptr<Seen> seen = std::make_shared<Seen>();
    std::unique_ptr<kestrava::webview::WebView> view;
    std::function<void()> on_escape;
};

TEST_F(WebViewTest, PagesPostToTheHandlerAndTheFilterStopsNavigations) {
    // The second message is sent by a timer of this same page, 490 ms after it tries to leave. Had
    // the navigation gone through, the page and its timer would be gone and the message would not
    // come.
    open_page("<!doctype html><body><script>"
              "window.ipc.postMessage('hello ' + typeof window.ipc.postMessage);"
              "setTimeout(function(){ location.href = 'https://example.com/elsewhere'; }, 10);"
              "setTimeout(function(){ window.ipc.postMessage('still here'); }, 500);"
              "</script></body>",
              {10, 20, 300, 200}, [](const std::string& url) { return url.starts_with("http://127.0.0.1"); });
    ASSERT_TRUE(seen->wait_for_messages(2)) << "no message from the page";
    // Held to the end of the test, as the handlers may still add to the lists being read.
    std::lock_guard lock(seen->mutex);
    EXPECT_EQ(seen->messages[0], std::make_pair(std::string("hello function"), page_url()));
    EXPECT_EQ(seen->messages[1].first, "still here");  // the refused navigation left the page as it was
    // Shows that the filter was really asked, and that the page did not stay merely because no
    // navigation was tried.
    EXPECT_NE(std::find(seen->navigations.begin(), seen->navigations.end(), "https://example.com/elsewhere"),
              seen->navigations.end());
}

TEST_F(WebViewTest, AClickGivesTheViewTheKeyboard) {
    // The input fills the view, so a click anywhere in it gives it the focus, and each step is
    // reported by a message the test can wait for.
    open_page("<!doctype html><body style='margin:0'><input id=i style='width:100vw;height:100vh'><script>"
              "var i=document.getElementById('i');"
              "i.addEventListener('input',function(){window.ipc.postMessage('typed:'+i.value)});"
              "i.addEventListener('focus',function(){window.ipc.postMessage('focused')});"
              "window.addEventListener('load',function(){window.ipc.postMessage('ready')});"
              "</script></body>",
              {40, 30, 300, 200});
    ASSERT_TRUE(seen->wait_for("ready"));

    // The program's window has the keyboard, as a window manager gives it;
    // then a user's click inside the view and three keys typed with the
    // pointer elsewhere, through the X server.
    Display* display = XOpenDisplay(nullptr);
    // A connection of its own stands in for the user, so the events come from the X server as real
    // input does.
    ASSERT_NE(display, nullptr);
    XSetInputFocus(display, static_cast<::Window>(parent), RevertToParent, CurrentTime);
    const auto move_to = [&](int x, int y) {
        int root_x = 0, root_y = 0;
        ::Window child = 0;
        // XTest moves the pointer in coordinates of the root window, so the point is translated
        // from the program's window first.
        XTranslateCoordinates(display, static_cast<::Window>(parent), DefaultRootWindow(display), x, y, &root_x,
                              &root_y, &child);
        XTestFakeMotionEvent(display, -1, root_x, root_y, CurrentTime);
    };
    // The view starts at (40, 30), so this is its own point (100, 100).
    move_to(140, 130);
    XTestFakeButtonEvent(display, 1, True, CurrentTime);
    XTestFakeButtonEvent(display, 1, False, CurrentTime);
    XSync(display, False);
    // The keys must wait for this: sent earlier, they could arrive before the view has the
    // keyboard.
    ASSERT_TRUE(seen->wait_for("focused"));
    // (500, 350) is past the view's far corner at (340, 230).
    move_to(500, 350);  // the pointer leaves the view: the keys still go to it
    XSync(display, False);
    for (KeySym key : {XK_a, XK_b, XK_c}) {
        XTestFakeKeyEvent(display, XKeysymToKeycode(display, key), True, CurrentTime);
        XTestFakeKeyEvent(display, XKeysymToKeycode(display, key), False, CurrentTime);
    }
    XSync(display, False);
    // The field reports its whole value after each key, so this text comes only once the three
    // have arrived in order.
    EXPECT_TRUE(seen->wait_for("typed:abc"));
    XCloseDisplay(display);
}

TEST_F(WebViewTest, AClippedViewShowsAndTakesClicksOnlyInItsVisiblePart) {
    open_page("<!doctype html><body style='margin:0;width:100vw;height:100vh'><script>"
              "document.addEventListener('mousedown',function(e){window.ipc.postMessage('down:'+e.clientX)});"
              "window.addEventListener('load',function(){window.ipc.postMessage('ready')});"
              "</script></body>",
              {40, 30, 300, 200});
    ASSERT_TRUE(seen->wait_for("ready"));
    // The left half of the view shows; the rest is clipped away.
    const auto placement = kestrava::webview::place({40, 30, 340, 230}, {0, 0, 190, 400}, 1.0f);
    // The frame runs from x 40 to 340 and the clip ends at 190, so 150 of its 300 pixels show. A
    // placement that clips nothing would make the rest of the test meaningless.
    ASSERT_TRUE(placement.clipped);
    view->place(placement);
    // The new shape is applied on the GTK thread, so the clicks wait until it has caught up.
    drain_gtk();

    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    const auto click = [&](int x, int y) {
        int root_x = 0, root_y = 0;
        ::Window child = 0;
        XTranslateCoordinates(display, static_cast<::Window>(parent), DefaultRootWindow(display), x, y, &root_x,
                              &root_y, &child);
        XTestFakeMotionEvent(display, -1, root_x, root_y, CurrentTime);
        XTestFakeButtonEvent(display, 1, True, CurrentTime);
        XTestFakeButtonEvent(display, 1, False, CurrentTime);
        XSync(display, False);
    };
    // Sent first on purpose: x 290 would be 250 in the view. Input is handled in order, so if this
    // click reached the page its message would be in the record before "down:50".
    click(290, 100);  // inside the frame, outside the visible part
    click(90, 100);   // view x 50
    ASSERT_TRUE(seen->wait_for("down:50"));
    XCloseDisplay(display);
    std::lock_guard lock(seen->mutex);
    // Counts clicks at whatever position, so one from the hidden part is caught whatever x it
    // reports.
    const auto downs = std::count_if(seen->messages.begin(), seen->messages.end(),
                                     [](const auto& m) { return m.first.starts_with("down:"); });
    EXPECT_EQ(downs, 1) << "a click in the clipped-away part reached the page";
}

TEST_F(WebViewTest, EscapeInAFocusedViewGoesToTheProgramNotThePage) {
    // Writes into the same record as the page's messages, with an empty address, so the test waits
    // for both in the same way.
    on_escape = [seen = seen] {
        std::lock_guard lock(seen->mutex);
        seen->messages.emplace_back("escape handler", "");
        seen->changed.notify_all();
    };
    open_page("<!doctype html><body style='margin:0;width:100vw;height:100vh'><script>"
              "document.addEventListener('keydown',function(e){window.ipc.postMessage('key:'+e.key)});"
              "document.addEventListener('mousedown',function(){window.ipc.postMessage('down')});"
              "window.addEventListener('load',function(){window.ipc.postMessage('ready')});"
              "</script></body>",
              {40, 30, 300, 200});
    ASSERT_TRUE(seen->wait_for("ready"));
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    int root_x = 0, root_y = 0;
    ::Window child = 0;
    XTranslateCoordinates(display, static_cast<::Window>(parent), DefaultRootWindow(display), 140, 130, &root_x,
                          &root_y, &child);
    XTestFakeMotionEvent(display, -1, root_x, root_y, CurrentTime);
    XTestFakeButtonEvent(display, 1, True, CurrentTime);
    XTestFakeButtonEvent(display, 1, False, CurrentTime);
    XSync(display, False);
    // The click has reached the page, so the view has been given the keyboard before the keys are
    // sent.
    ASSERT_TRUE(seen->wait_for("down"));
    // Escape goes first and the letter second. Once "key:a" is in the record, an Escape passed on
    // to the page would have been recorded before it, so the count of zero below is conclusive.
    for (KeySym key : {XK_Escape, XK_a}) {
        XTestFakeKeyEvent(display, XKeysymToKeycode(display, key), True, CurrentTime);
        XTestFakeKeyEvent(display, XKeysymToKeycode(display, key), False, CurrentTime);
    }
    XSync(display, False);
    XCloseDisplay(display);
    EXPECT_TRUE(seen->wait_for("escape handler"));
    ASSERT_TRUE(seen->wait_for("key:a"));  // other keys still reach the page
    std::lock_guard lock(seen->mutex);
    EXPECT_EQ(std::count_if(seen->messages.begin(), seen->messages.end(),
                            [](const auto& m) { return m.first == "key:Escape"; }),
              0);
}

TEST_F(WebViewTest, DownloadsAreRefusedAndThePageStays) {
    test_support::TlsHttpServer tls;
    // Makes a handler that answers each request with the same HTML.
    const auto html = [](std::string body) {
        return [body](const test_support::HttpRequestSeen&) {
            test_support::HttpReply reply;
            reply.headers.emplace_back("Content-Type", "text/html; charset=utf-8");
            reply.body = body;
            return reply;
        };
    };
    tls.on("/file.bin", [](const test_support::HttpRequestSeen&) {
        test_support::HttpReply reply;
        reply.headers.emplace_back("Content-Type", "application/octet-stream");
        // Marked as an attachment, the answer is a download even when the page navigates to it as
        // if it were another page.
        reply.headers.emplace_back("Content-Disposition", "attachment; filename=\"file.bin\"");
        reply.body = std::string(4096, 'x');
        return reply;
    });
    // One download by navigation, one by a link marked "download"; then the page says it is still there, again and again.
    tls.on("/page", html("<!doctype html><body><a id=a href='/file.bin' download>get</a><script>"
                         "window.addEventListener('load',function(){window.ipc.postMessage('ready');"
                         "location.href='/file.bin';"
                         "setTimeout(function(){document.getElementById('a').click()},300);"
                         "setInterval(function(){window.ipc.postMessage('still here')},300)});"
                         "</script></body>"));
    // Set up here and not through `open_page`, which serves plain HTTP and does not set the
    // certificate or the handler for refused downloads.
    kestrava::webview::ViewOptions options;
    options.url = tls.base_url() + "/page";
    options.parent_window = parent;
    options.frame = {10, 10, 300, 200};
    options.loopback_test_certificate = tls.certificate();
    options.on_message = [seen = seen](std::string text, std::string page) {
        std::lock_guard lock(seen->mutex);
        seen->messages.emplace_back(std::move(text), std::move(page));
        seen->changed.notify_all();
    };
    // Refusals go into the same list as the page's messages, which is what lets the test ask what
    // came after the second one.
    options.on_download_refused = [seen = seen](const std::string& url) {
        std::lock_guard lock(seen->mutex);
        seen->messages.emplace_back("refused " + url, "");
        seen->changed.notify_all();
    };
    auto created = kestrava::webview::WebView::create(std::move(options));
    ASSERT_TRUE(created) << created.error();
    view = std::move(*created);

    // Both refused, and the page speaks after the second: it stayed (a loaded machine may report a refusal late).
    const std::string refused = "refused " + tls.base_url() + "/file.bin";
    ASSERT_TRUE(seen->wait_until([&](const auto& messages) {
        // `n` starts at 0 each time the condition is checked, so the search counts refusals from
        // the beginning of the list and stops at the second.
        const auto second = std::find_if(messages.begin(), messages.end(), [&, n = 0](const auto& m) mutable {
            return m.first == refused && ++n == 2;
        });
        // The end check comes first, since there is no next element to start from until the second
        // refusal exists. A "still here" sent between the two does not count.
        return second != messages.end() && std::any_of(std::next(second), messages.end(), [](const auto& m) {
                   return m.first == "still here";
               });
    })) << "two refused downloads, then the page";
    std::lock_guard lock(seen->mutex);
    EXPECT_EQ(std::count_if(seen->messages.begin(), seen->messages.end(),
                            [&](const auto& m) { return m.first == refused; }),
              2);
    // The latest message still carries the page's address, so neither download replaced the page.
    EXPECT_EQ(seen->messages.back().second, tls.base_url() + "/page");
}

// The player view serves its first page under its own scheme and later pages
// under the local https origin; both may post full-screen changes.
TEST_F(WebViewTest, ThePlayerViewServesItsOwnPages) {
    namespace embed = kestrava::embed_view;
    // A page that posts its text as soon as it loads, so the resulting event also shows that the
    // page was served and ran.
    const auto posting = [](const char* text) {
        return std::string("<!doctype html><body><script>window.ipc.postMessage('") + text + "')</script></body>";
    };
    auto player = embed::EmbedPlayer::create(embed::webkit_views(parent, std::nullopt), posting("fs1"), {0, 0, 0},
                                             {0, 0, 320, 180}, std::chrono::steady_clock::now());
    ASSERT_TRUE(player) << player.error();
    // Events are gathered on the GTK thread, so each round lets it catch up before taking them.
    // After 30 s the list is still empty and the comparison fails.
    const auto next_events = [&] {
        std::vector<embed::PlayerEvent> events;
        const auto deadline = std::chrono::steady_clock::now() + 30s;
        while (events.empty() && std::chrono::steady_clock::now() < deadline) {
            drain_gtk();
            events = (*player)->take_events();
        }
        return events;
    };
    EXPECT_EQ(next_events(), (std::vector<embed::PlayerEvent>{embed::FullScreen{true}}));
    (*player)->set_page(posting("fs0"));
    // The events of the first page were taken above, so this one can come only from the page set
    // after it.
    EXPECT_EQ(next_events(), (std::vector<embed::PlayerEvent>{embed::FullScreen{false}}));
    // TearDown resets `view` and knows nothing of this player, so it is closed here, before the
    // drain and before its parent window goes.
    player->reset();
}

// The view's window is gone from the server once the GTK thread has run its
// close, so the window it lives in can go next without an X error ending GTK.
TEST_F(WebViewTest, AClosedViewIsGoneBeforeItsWindowGoes) {
    open_page("<!doctype html><body>view</body>", {0, 0, 200, 100});
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    // Asks the server, over a separate connection, how many direct children the program's window
    // has. It sees only what GTK's connection has already sent; -1 means the query failed.
    const auto children = [&] {
        XSync(display, False);
        ::Window root = 0, parent_of = 0, *list = nullptr;
        unsigned count = 0;
        if (!XQueryTree(display, static_cast<::Window>(parent), &root, &parent_of, &list, &count)) return -1;
        if (list) XFree(list);
        return static_cast<int>(count);
    };
    drain_gtk();
    // Proves that the view has a window to lose; a count of 0 at the end would say nothing
    // otherwise.
    EXPECT_EQ(children(), 1);

    // The close and the wait run in one turn of the GTK thread's loop: nothing flushes between them.
    std::promise<void> go;
    // Holds the GTK thread still until `go` is set, so that the close and the marker below are
    // both queued when it moves on.
    ASSERT_TRUE(kestrava::webview::post_to_gtk([released = go.get_future().share()] { released.wait(); }));
    // Returns while the GTK thread is held, so the close is queued and not waited for.
    view.reset();
    auto closed = std::make_shared<std::promise<void>>();
    // Runs straight after the close, and its promise wakes the test at a moment when the loop has
    // had no idle turn to send pending requests.
    ASSERT_TRUE(kestrava::webview::post_to_gtk([closed] { closed->set_value(); }));
    go.set_value();
    ASSERT_EQ(closed->get_future().wait_for(20s), std::future_status::ready);
    // The close must therefore have sent its own requests to the server before it finished.
    EXPECT_EQ(children(), 0);
    XCloseDisplay(display);
}

// The player view starts hidden and shows at the frame `place` gives it.
TEST_F(WebViewTest, ThePlayerViewShowsWherePlaced) {
    namespace embed = kestrava::embed_view;
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    // The mapped children of the window, with their geometry.
    const auto shown_children = [&] {
        // Placements are carried out on the GTK thread, so they are let through before the server
        // is asked.
        drain_gtk();
        XSync(display, False);
        std::vector<XWindowAttributes> shown;
        ::Window root = 0, parent_of = 0, *children = nullptr;
        unsigned count = 0;
        if (XQueryTree(display, static_cast<::Window>(parent), &root, &parent_of, &children, &count)) {
            for (unsigned i = 0; i < count; ++i) {
                XWindowAttributes attributes;
                // An unmapped child still exists in the tree, so a hidden view is left out here by
                // its map state.
                if (XGetWindowAttributes(display, children[i], &attributes) && attributes.map_state != IsUnmapped)
                    shown.push_back(attributes);
            }
            if (children) XFree(children);
        }
        return shown;
    };
    auto player = embed::EmbedPlayer::create(embed::webkit_views(parent, std::nullopt), embed::blank_page(), {0, 0, 0},
                                             {0, 0, 640, 360}, std::chrono::steady_clock::now());
    ASSERT_TRUE(player) << player.error();
    // The size given at creation does not make the view visible.
    EXPECT_TRUE(shown_children().empty());

    ASSERT_TRUE((*player)->play({{1, 2, 3}}, "https://www.youtube.com/embed/x", {0, 0, 0}));
    (*player)->place({40, 30, 340, 230}, {0, 0, 600, 400}, 1.0f);
    auto shown = shown_children();
    // Stops the test here if nothing is shown, as the next check reads the first entry.
    ASSERT_EQ(shown.size(), 1u);
    // The rectangle holds two corners and the X window a corner and a size: 340 - 40 is 300 wide
    // and 230 - 30 is 200 high. The position is relative to the program's window.
    EXPECT_EQ((std::array<int, 4>{shown[0].x, shown[0].y, shown[0].width, shown[0].height}),
              (std::array<int, 4>{40, 30, 300, 200}));

    (*player)->place({40, 30, 340, 230}, {0, 0, 600, 31.9f}, 1.0f);  // 1.9 points show: hidden
    EXPECT_TRUE(shown_children().empty());
    XCloseDisplay(display);
    // Closed before TearDown, which drains the GTK thread and then destroys the window the player
    // lives in.
    player->reset();
}

}  // namespace
