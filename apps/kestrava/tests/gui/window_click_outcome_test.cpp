// Clicks as a person makes them, through the real window loop on a clock the
// test moves: every click acts whatever the frames' pace, and what it opens is
// drawn before the loop waits for the next input, with the pointer at rest.

#include <gtest/gtest.h>

#include <SDL.h>
#include <imgui/imgui.h>
#include <imgui/imgui_internal.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/app.hpp"
#include "persistence/prefs_globals.hpp"
#include "window/run_window.hpp"
#include "window/theme.hpp"
#include "window/window.hpp"
#include "window/window_loop.hpp"
#include "manual_demo_window.hpp"
#include "window_test_support.hpp"

namespace {

using namespace std::chrono_literals;
using kestrava::Id;
using kestrava::window::Window;

// The loop's clock, moved by the test: each frame takes `frame_gap` (a slow
// frame on a busy machine) and a wait jumps to the repaint it waits for,
// counted in `waited`. A wait with nothing due for a second or more is the
// loop at rest, waiting for the next input: the test's `when_idle` decides
// what comes next (an input, or the end).
struct ClickClock {
    static constexpr std::chrono::milliseconds kAtRest{1000};
    std::shared_ptr<std::chrono::steady_clock::time_point> now;
    std::chrono::milliseconds frame_gap{16};
    std::function<void()> when_idle;
    std::chrono::milliseconds waited{0};

    kestrava::window::LoopTiming timing() {
        return {.now = [now = now] { return *now; },
                .wait = [this](SDL_Event& event, std::optional<std::chrono::milliseconds> timeout) {
                    if (SDL_PollEvent(&event)) return true;
                    if (!timeout || *timeout >= kAtRest) {
                        if (when_idle) when_idle();
                        if (SDL_PollEvent(&event)) return true;
                    }
                    if (timeout) {
                        *now += *timeout;
                        waited += *timeout;
                    }
                    return false;
                },
                .next_frame = [this] {
                    *now += frame_gap;
                    return std::chrono::steady_clock::duration(frame_gap);
                }};
    }
};

// A click as a person makes it: the pointer moved onto the point, at rest, the
// button pressed, then released; the pointer stays where it is.
void person_clicks(Window& window, SDL_Point at) {
    SDL_WarpMouseInWindow(window.sdl(), at.x, at.y);
    window_test::nudge(at.x, at.y);
    window_test::button(true, at.x, at.y);
    window_test::button(false, at.x, at.y);
}

class ClickOutcome : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0);
        demo_.sign_in();
        window_test::open_channel(*demo_.app, window_test::kGeneral);
        auto window = Window::open({});
        ASSERT_TRUE(window) << window.error();
        window_ = std::move(*window);
        kestrava::window::apply_dark_theme();
        kestrava::prefs::REDUCED_MOTION = true;  // an outcome is drawn whole in its first frame
    }
    void TearDown() override {
        kestrava::prefs::REDUCED_MOTION = false;
        window_.reset();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    struct Outcome {
        bool drawn = false;
        std::uint64_t frames = 0;          // drawn after the click, the click's own two included
        std::chrono::milliseconds waited{0};  // by the loop for something else, between the click and the drawing
    };

    // Rests the pointer on `at` for a few frames, clicks once and leaves the
    // pointer there; the outcome of the first frame after the click for which
    // `shown` holds, before the loop rests again.
    Outcome click_once(SDL_Point at, std::chrono::milliseconds frame_gap, const std::function<bool()>& shown) {
        ClickClock clock{.now = demo_.injected.now, .frame_gap = frame_gap, .when_idle = {}};
        enum class Stage { resting, clicked, done } stage = Stage::resting;
        int rest_frames = 0;
        std::uint64_t clicked_frame = 0;
        std::chrono::milliseconds waited_at_click{0};
        Outcome outcome;
        clock.when_idle = [&] {
            if (stage == Stage::resting && ++rest_frames < 3) {
                SDL_WarpMouseInWindow(window_->sdl(), at.x, at.y);
                window_test::nudge(at.x, at.y);
            } else if (stage == Stage::resting) {
                person_clicks(*window_, at);
                waited_at_click = clock.waited;
                stage = Stage::clicked;
            } else {
                stage = Stage::done;
                window_test::quit();
            }
        };
        window_test::nudge(at.x, at.y);
        kestrava::window::WindowLoop loop(*window_, *demo_.app, demo_.repaint, clock.timing());
        const auto bound = window_test::run_deadline();
        loop.run([&] {
            demo_.context.poll();
            if (stage == Stage::clicked && !clicked_frame) clicked_frame = loop.frames_drawn() - 1;
            if (stage != Stage::resting && !outcome.drawn && shown()) {
                outcome = {.drawn = true, .frames = loop.frames_drawn() - clicked_frame, .waited = clock.waited - waited_at_click};
            }
            return std::chrono::steady_clock::now() < bound;
        });
        return outcome;
    }

    window_test::ManualDemo demo_;
    std::unique_ptr<Window> window_;
};

constexpr std::chrono::milliseconds kFrameGaps[] = {std::chrono::milliseconds(16), std::chrono::milliseconds(50),
                                                     std::chrono::milliseconds(100), std::chrono::milliseconds(200)};

// The server header's menu, opened with one click with the pointer at rest
// afterwards, is on the screen before the loop waits for anything else, at any
// pace of frames: the press, the release, the menu measured, the menu drawn.
TEST_F(ClickOutcome, TheServerHeaderMenuIsDrawnBeforeTheLoopWaitsAgain) {
    constexpr SDL_Point kHeader{200, 56};
    for (const auto gap : kFrameGaps) {
        SCOPED_TRACE(testing::Message() << "frames " << gap.count() << " ms apart");
        demo_.app->nav_panels().header_menu.reset();
        const auto outcome = click_once(kHeader, gap, [] { return window_test::area_rect("guild_header_menu").has_value(); });
        EXPECT_TRUE(demo_.app->nav_panels().header_menu) << "the click opened the menu";
        ASSERT_TRUE(outcome.drawn) << "the menu was not drawn before the loop rested";
        EXPECT_LE(outcome.frames, 4u);
        EXPECT_EQ(outcome.waited.count(), 0) << "the loop waited (ms) before drawing the menu";
    }
    window_test::write_png(*window_, "kestrava-click-header-menu.png");
}

// Clicks on two channel rows in turn, each with the pointer at rest after it:
// every click opens its channel, and the other row is drawn no longer selected
// before the loop waits for anything else, whatever the frames' pace.
TEST_F(ClickOutcome, EveryClickOnAChannelRowActsAndIsDrawnAtOnce) {
    // The demo server's two text channels, in the column of a 1280 × 800 window.
    constexpr SDL_Point kGeneralRow{200, 153}, kSecondRow{200, 187};
    const auto highlighted = [&](SDL_Point row) {
        const auto image = window_->read_pixels();
        const auto brightness = [&](int x, int y) {
            const auto p = image.pixel(static_cast<std::size_t>(x), static_cast<std::size_t>(y));
            return p[0] + p[1] + p[2];
        };
        return brightness(300, row.y) > brightness(300, 600) + 30;  // against the column's empty background
    };
    int clicks = 0, acted = 0;
    for (const auto gap : kFrameGaps)
        for (int turn = 0; turn < 3; ++turn) {
            SCOPED_TRACE(testing::Message() << "frames " << gap.count() << " ms apart, click " << ++clicks);
            const auto before = demo_.app->nav_state().channel;
            // The row of the channel not shown now.
            const SDL_Point row = before == window_test::kGeneral ? kSecondRow : kGeneralRow;
            const SDL_Point other = row.y == kGeneralRow.y ? kSecondRow : kGeneralRow;
            const auto outcome = click_once(row, gap, [&] {
                return demo_.app->nav_state().channel != before && !highlighted(other);
            });
            if (demo_.app->nav_state().channel != before) ++acted;
            ASSERT_TRUE(outcome.drawn) << "the switch was not drawn before the loop rested";
            EXPECT_LE(outcome.frames, 4u);
            EXPECT_EQ(outcome.waited.count(), 0) << "the loop waited (ms) before drawing the switch";
        }
    EXPECT_EQ(acted, clicks) << "every click switched the channel";
    window_test::write_png(*window_, "kestrava-click-channel-rows.png");
}

}  // namespace
