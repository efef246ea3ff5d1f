// A server join the service refuses until a captcha is solved, against the
// fake service: "Join Server" clicked in the add-server dialog opens the
// captcha dialog; a solution that arrives in the frame of a Cancel click
// sends the join again with the answer's headers, and the server is joined.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <string>

#include <SDL.h>

#include "app/app.hpp"
#include "login/captcha_host.hpp"
#include "login/captcha_page.hpp"
#include "real_backend_window.hpp"
#include "window/window.hpp"
#include "window_test_support.hpp"

namespace {

using kestrava::App;
using kestrava::window::Window;
using test_support::HttpReply;
using test_support::HttpRequestSeen;

constexpr const char* kCaptchaBody =
    R"({"captcha_key":["captcha-required"],"captcha_sitekey":"site","captcha_service":"hcaptcha","captcha_rqtoken":"rq"})";

// The middle of the dialog's primary button: the accent-filled (orange) pixels inside `area`.
std::optional<SDL_Point> primary_button(const Window& window, const ImVec4& area) {
    const auto image = window.read_pixels();
    int x0 = 1 << 20, y0 = 1 << 20, x1 = -1, y1 = -1;
    for (int y = static_cast<int>(area.y); y < static_cast<int>(area.w) && y < static_cast<int>(image.height()); ++y)
        // The right half: the "Back" link at the left is drawn in the same warm colour.
        for (int x = static_cast<int>((area.x + area.z) / 2); x < static_cast<int>(area.z) && x < static_cast<int>(image.width()); ++x) {
            const auto p = image.pixel(static_cast<std::size_t>(x), static_cast<std::size_t>(y));
            if (p[0] < 150 || p[1] > 110 || p[2] > 70) continue;
            x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
        }
    if (x1 < 0) return std::nullopt;
    return SDL_Point{(x0 + x1) / 2, (y0 + y1) / 2};
}

TEST(WindowCaptcha, AJoinRefusedForACaptchaIsSentAgainWithTheSolutionEvenWhenCancelIsClickedWithIt) {
    window_test::RealBackendScene scene("kestrava-captcha-join");
    scene.http().on("GET", "/api/v9/invites/abc", [](const HttpRequestSeen&) {
        return HttpReply::json(200, R"({"code": "abc", "guild": {"id": "300"}, "channel": {"id": "301", "type": 0}})");
    });
    scene.http().script("POST", "/api/v9/invites/abc", {HttpReply::json(400, kCaptchaBody), HttpReply::json(200, "{}")});
    const auto bound = window_test::run_deadline();
    int asked_at = 0, pressed_at = 0, released_at = 0;
    bool button_found = false, dialog_shown = false, still_open_after_cancel = true;
    SDL_Point cancel{0, 0}, pointer{0, 0};
    scene.run([&](Window& window, App& app, int frame) {
        if (frame == 2) {
            app.overlays().open_add_server();
            app.overlays().add_server->step = kestrava::overlays::AddServerStep::join;
            app.overlays().add_server->invite = "https://discord.gg/abc";
        }
        if (frame == 16) {
            window_test::write_png(window, "kestrava-captcha-join-form.png");
            const auto area = window_test::area_rect("add_server");
            const auto join = area ? primary_button(window, *area) : std::nullopt;
            if (!join) return false;
            button_found = true;
            pointer = *join;
            SDL_WarpMouseInWindow(window.sdl(), pointer.x, pointer.y);
        }
        if (frame == 19) window_test::person().click({pointer.x, pointer.y});
        if (frame > 19 && !asked_at && app.captcha().flow.open()) asked_at = frame;
        if (asked_at && frame == asked_at + 24) {
            dialog_shown = window_test::area_rect("##captcha_dialog").has_value();
            window_test::write_png(window, "kestrava-captcha-join-dialog.png");
            int width = 0, height = 0;
            SDL_GetWindowSize(window.sdl(), &width, &height);
            const auto layout = kestrava::login::captcha_layout(static_cast<float>(width), static_cast<float>(height));
            cancel = {static_cast<int>((layout.cancel.min_x + layout.cancel.max_x) / 2),
                      static_cast<int>((layout.cancel.min_y + layout.cancel.max_y) / 2)};
            SDL_WarpMouseInWindow(window.sdl(), cancel.x, cancel.y);
        }
        // The press waits for the page's channel, which a loaded machine opens later.
        if (asked_at && frame >= asked_at + 27 && !pressed_at && app.captcha().channel()) {
            window_test::button(true, cancel.x, cancel.y);
            pressed_at = frame;
        }
        if (pressed_at && frame == pressed_at + 1) {
            // The release that makes the click and the page's answer reach the same frame.
            window_test::button(false, cancel.x, cancel.y);
            auto* channel = app.captcha().channel();
            if (!channel) return false;
            // The page answers from the service's host; the channel takes only https pages.
            channel->on_ipc(channel->capability() + "P1_solution", "https://127.0.0.1/robots.txt");
            released_at = frame;
        }
        if (released_at && frame == released_at + 2) still_open_after_cancel = app.captcha().flow.open();
        // Done once the join went again and its answer closed the dialog.
        return !(released_at && !app.overlays().add_server) && std::chrono::steady_clock::now() < bound;
    });
    ASSERT_TRUE(button_found) << "the dialog's Join Server button";
    ASSERT_GT(asked_at, 0) << "the refused join opened the captcha";
    EXPECT_TRUE(dialog_shown);
    EXPECT_FALSE(still_open_after_cancel);
    const auto joins = scene.requests_to("POST", "/api/v9/invites/abc");
    ASSERT_EQ(joins.size(), 2u) << "the join, and the join again with the solution";
    EXPECT_FALSE(joins[0].header("X-Captcha-Key"));
    EXPECT_EQ(joins[1].header("X-Captcha-Key"), "P1_solution");
    EXPECT_EQ(joins[1].header("X-Captcha-Rqtoken"), "rq");
    EXPECT_EQ(joins[1].header("X-Context-Properties"), joins[0].header("X-Context-Properties"));
    EXPECT_EQ(joins[1].body, joins[0].body);
    // The context header goes before the captcha's.
    std::size_t context = 0, key = 0;
    for (std::size_t i = 0; i < joins[1].headers.size(); ++i) {
        if (SDL_strcasecmp(joins[1].headers[i].first.c_str(), "X-Context-Properties") == 0) context = i;
        if (SDL_strcasecmp(joins[1].headers[i].first.c_str(), "X-Captcha-Key") == 0) key = i;
    }
    EXPECT_LT(context, key);
}

}  // namespace
