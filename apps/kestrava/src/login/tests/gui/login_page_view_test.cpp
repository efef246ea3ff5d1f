// The service's login page in a real view over the window, served over TLS
// on loopback: our script hands the token of a sign-in answer over the
// guarded channel (a forged message first is dropped), and a parked page is
// destroyed with its handlers on the first frame after 4 s.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_syswm.h>

#include <condition_variable>
#include <future>
#include <mutex>

#include "discord/http/server_base.hpp"
#include "login/login_page.hpp"
#include "login/web_engine.hpp"
#include "support/fake_service/tls_http_server.hpp"
#include "window/window.hpp"

namespace {

using namespace std::chrono_literals;
using kestrava::login::LoginPage;

// Differs from the token in the forged message, so comparing against it shows which of the page's
// two messages was taken.
constexpr const char* kToken = "page-token-0123456789abcdef";

// Written by the view's callbacks and read by the test's thread, so each access holds the mutex.
// The callbacks share ownership of it, so one that runs late still has somewhere to write.
struct Signal {
    std::mutex mutex;
    std::condition_variable changed;
    int repaints = 0;
    std::vector<std::string> environments;

    // `count` is a total since the start, not a number of new repaints, so a repaint that came
    // before the call still counts. False means 60 s passed without reaching it.
    bool wait_for_repaints(int count) {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, 60s, [&] { return repaints >= count; });
    }
};

// Posts a marker behind the work already queued and waits for it to run. The promise is shared, so
// a marker that runs after the 20 s are over still has a promise to set.
void drain_gtk() {
    auto done = std::make_shared<std::promise<void>>();
    ASSERT_TRUE(kestrava::webview::post_to_gtk([done] { done->set_value(); }));
    ASSERT_EQ(done->get_future().wait_for(20s), std::future_status::ready);
}

class LoginPageViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0);
        kestrava::window::WindowOptions options;
        options.width = 600;
        options.height = 400;
        options.min_width = 200;
        options.min_height = 200;
        auto opened = kestrava::window::Window::open(options);
        ASSERT_TRUE(opened) << opened.error();
        window = std::move(*opened);
        SDL_SysWMinfo info;
        // SDL reads this version to learn the layout of the struct, so it must be filled in before
        // the call below.
        SDL_VERSION(&info.version);
        ASSERT_TRUE(SDL_GetWindowWMInfo(window->sdl(), &info) && info.subsystem == SDL_SYSWM_X11);
        parent = static_cast<std::uint64_t>(info.info.x11.window);

        // The page forges a token message, then signs in as the service's page would.
        server.on("/login", [](const test_support::HttpRequestSeen&) {
            test_support::HttpReply reply;
            reply.headers.emplace_back("Content-Type", "text/html; charset=utf-8");
            // The forged message is posted before the request is sent, so a channel that accepted
            // it would hand over the wrong token first and the comparison with kToken would fail.
            reply.body = "<!doctype html><body><script>"
                         "window.ipc.postMessage('" + std::string(64, '0') + ":forged-token-0123456789');"
                         "fetch('/api/v9/auth/login', {method: 'POST', body: '{}'});"
                         "</script></body>";
            return reply;
        });
        server.on("/api/v9/auth/login", [](const test_support::HttpRequestSeen&) {
            test_support::HttpReply reply;
            reply.headers.emplace_back("Content-Type", "application/json");
            reply.body = std::string(R"({"user_id":"1","token":")") + kToken + R"(","user_settings":{"locale":"pt-BR"}})";
            return reply;
        });
        // Set before the first frame, which opens the page. The address outlives the fixture, so
        // TearDown puts the default back.
        discord::server::set(server.base_url());
    }

    // The order matters: the page gives up its view, the GTK thread finishes closing it, and only
    // then may the window that contains the view go.
    void TearDown() override {
        page.reset();
        drain_gtk();
        window.reset();
        discord::server::set(discord::server::kDefaultBase);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    // Handed to each `frame` call, which uses it when it wants a view. It notes the queues of the
    // view opened last, through a weak pointer that does not keep them alive, so a test can tell
    // when that view is gone.
    LoginPage::Opener opener() {
        return [this](kestrava::webview::Rect rect) {
            auto opened = kestrava::login_view::open(
                {.parent_window = parent,
                 .rect = rect,
                 .pixels_per_point = 1,
                 .background = {30, 31, 34},
                 .effects = {.environment =
                                 [signal = signal](std::string_view json) {
                                     std::lock_guard lock(signal->mutex);
                                     signal->environments.emplace_back(json);
                                 },
                             .repaint =
                                 [signal = signal] {
                                     std::lock_guard lock(signal->mutex);
                                     ++signal->repaints;
                                     signal->changed.notify_all();
                                 }},
                 .loopback_test_certificate = server.certificate()});
            if (opened) queues = opened->queues;
            return opened;
        };
    }

    // The time is an argument, so the tests step over the 4 s limit without sleeping.
    LoginPage::FrameInput input(LoginPage::Instant now, bool signed_in) const {
        return {.now = now, .signed_in_view = signed_in, .demo = true,
                .rect = kestrava::webview::Rect{0, 40, 600, 400}, .pixels_per_point = 1};
    }

    std::unique_ptr<kestrava::window::Window> window;
    std::uint64_t parent = 0;
    test_support::TlsHttpServer server;
    std::shared_ptr<Signal> signal = std::make_shared<Signal>();
    std::weak_ptr<kestrava::login_view::Queues> queues;
    // Optional so that TearDown can destroy the page ahead of the window.
    std::optional<LoginPage> page{std::in_place};
};

TEST_F(LoginPageViewTest, TheSignInAnswersTokenIsHandedOverAndTheParkedPageIsDestroyed) {
    const LoginPage::Instant t0{};
    page->frame(input(t0, false), opener());
    ASSERT_TRUE(page->live());
    // Each message that asks for a frame gets one, until the token came.
    std::optional<std::string> token;
    // Pass n waits for n repaints in total and then draws one frame. The loop ends with a token, a
    // page no longer live, or a wait that runs out.
    for (int repaints = 1; !token && page->live() && signal->wait_for_repaints(repaints); ++repaints)
        token = page->frame(input(t0 + 1s, false), opener()).token;
    EXPECT_EQ(token, kToken);  // not the forged one
    EXPECT_TRUE(page->parked());
    {
        // Held for this block alone: the view's callbacks take the same mutex, and the frames
        // below must not run with it locked.
        std::lock_guard lock(signal->mutex);
        ASSERT_FALSE(signal->environments.empty());
        EXPECT_NE(signal->environments.back().find(R"("locale":"pt-BR")"), std::string::npos);
    }

    // The page was parked at t0 + 1 s, so this is 4 s later to the tick and it is still kept; 1 ms
    // more and it goes.
    page->frame(input(t0 + 5s, true), opener());
    EXPECT_TRUE(page->parked());
    page->frame(input(t0 + 5s + 1ms, true), opener());
    EXPECT_FALSE(page->parked());
    // The view is torn down on the GTK thread, so its queues can be checked only after that thread
    // has caught up.
    drain_gtk();
    EXPECT_TRUE(queues.expired()) << "the view's handlers outlived it";
}

TEST_F(LoginPageViewTest, APageOnPlainHttpIsClosedAndTheNoticeSaysWhy) {
    // A custom server without TLS: the view refuses its own first address.
    discord::server::set("http://127.0.0.1:9");
    const LoginPage::Instant t0{};
    page->frame(input(t0, false), opener());
    ASSERT_TRUE(page->live());
    std::optional<std::string> note;
    for (int repaints = 1; !note && page->live() && signal->wait_for_repaints(repaints); ++repaints)
        note = page->frame(input(t0 + 1s, false), opener()).note;
    EXPECT_FALSE(page->live());
    EXPECT_TRUE(page->parked());
    ASSERT_TRUE(note);
    // The space after the port makes the match end there: an address with port 90 would not pass.
    EXPECT_NE(note->find("http://127.0.0.1:9 "), std::string::npos) << *note;
    // Not opened again over the login screen.
    page->frame(input(t0 + 6s, false), opener());
    // At t0 + 6 s the parked view is 5 s old and gone. Nobody is signed in, so this frame could
    // have opened a new one.
    EXPECT_FALSE(page->live());
    EXPECT_FALSE(page->parked());
    drain_gtk();
    EXPECT_TRUE(queues.expired()) << "the refused view is gone";
}

}  // namespace
