// Clicks as a person makes them, through the real window loop on a clock the
// test moves: the pointer moved and the button pressed and released on the X
// server (XTest), so SDL's own pointer and button state follow as they do for
// a person's mouse. Every click acts whatever the frames' pace, and what it
// opens is drawn before the loop waits for the next input, with the pointer
// at rest.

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
#include "member_menu/member_menu.hpp"
#include "persistence/prefs_globals.hpp"
#include "window/run_window.hpp"
#include "window/theme.hpp"
#include "window/window.hpp"
#include "window/window_loop.hpp"
#include "manual_demo_window.hpp"
#include "window_test_support.hpp"

// After the project's headers: X11's names (Window, None, …) would clash with theirs.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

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

// The X server's pointer and left button, as another program's input (a
// person's mouse): what it does reaches SDL as the X server's own events.
class XPointer {
public:
    XPointer() : display_(XOpenDisplay(nullptr)) {}
    ~XPointer() {
        if (display_) XCloseDisplay(display_);
    }
    XPointer(const XPointer&) = delete;
    XPointer& operator=(const XPointer&) = delete;
    bool ok() const { return display_ != nullptr; }

    // Moves the pointer onto `at` in the window; waits (bounded) until SDL has its motion.
    void move(kestrava::window::Window& window, SDL_Point at) {
        int x = 0, y = 0;
        SDL_GetWindowPosition(window.sdl(), &x, &y);
        if (at_root(x + at.x, y + at.y)) return;  // no motion to wait for
        XTestFakeMotionEvent(display_, -1, x + at.x, y + at.y, CurrentTime);
        delivered(SDL_MOUSEMOTION);
    }
    void button(bool down) {
        XTestFakeButtonEvent(display_, 1, down ? True : False, CurrentTime);
        delivered(down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP);
    }

private:
    bool at_root(int x, int y) {
        ::Window root = 0, child = 0;
        int root_x = 0, root_y = 0, window_x = 0, window_y = 0;
        unsigned int mask = 0;
        return XQueryPointer(display_, DefaultRootWindow(display_), &root, &child, &root_x, &root_y, &window_x,
                             &window_y, &mask) &&
               root_x == x && root_y == y;
    }
    // The server has taken the request and SDL's connection holds the event.
    void delivered(SDL_EventType type) {
        XSync(display_, False);
        const auto bound = std::chrono::steady_clock::now() + window_test::Awaits::kBound;
        while (std::chrono::steady_clock::now() < bound) {
            SDL_PumpEvents();
            if (SDL_HasEvent(type)) return;
        }
        ADD_FAILURE() << "SDL got no event of type " << type << " from the X server";
    }
    Display* display_;
};


class ClickOutcome : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0);
        ASSERT_TRUE(pointer_.ok()) << "no X display";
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
        std::uint64_t frames = 0;             // drawn from the release's frame to the outcome's, both included
        std::chrono::milliseconds waited{0};  // by the loop for something else, between the release and the drawing
    };

    // Rests the pointer on `at` for a few frames, clicks once and leaves the
    // pointer there; the outcome of the first frame after the click for which
    // `shown` holds, before the loop rests again.
    Outcome click_once(SDL_Point at, std::chrono::milliseconds frame_gap, const std::function<bool()>& shown) {
        ClickClock clock{.now = demo_.injected.now, .frame_gap = frame_gap, .when_idle = {}};
        enum class Stage { resting, held, clicked, done } stage = Stage::resting;
        int rest_frames = 0;
        std::uint64_t clicked_frame = 0;
        std::chrono::milliseconds waited_at_click{0};
        Outcome outcome;
        clock.when_idle = [&] {
            if (stage == Stage::resting && ++rest_frames < 3) {
                // Onto the point, then a step beside it and back: at rest there after.
                pointer_.move(*window_, {at.x + rest_frames % 2, at.y});
            } else if (stage == Stage::resting) {
                // Pressed, held while the press is drawn, then released; the pointer stays.
                pointer_.button(true);
                stage = Stage::held;
            } else if (stage == Stage::held) {
                pointer_.button(false);
                waited_at_click = clock.waited;
                stage = Stage::clicked;
            } else {
                stage = Stage::done;
                window_test::quit();
            }
        };
        pointer_.move(*window_, at);
        kestrava::window::WindowLoop loop(*window_, *demo_.app, demo_.repaint, clock.timing());
        const auto bound = window_test::run_deadline();
        loop.run([&] {
            demo_.context.poll();
            if (stage == Stage::clicked && !clicked_frame) clicked_frame = loop.frames_drawn() - 1;
            if (stage == Stage::clicked && !outcome.drawn && shown()) {
                outcome = {.drawn = true, .frames = loop.frames_drawn() - clicked_frame, .waited = clock.waited - waited_at_click};
            }
            return std::chrono::steady_clock::now() < bound;
        });
        return outcome;
    }

    XPointer pointer_;
    // Draws frames until the loop rests, with no input.
    void draw_until_rest() {
        ClickClock clock{.now = demo_.injected.now, .frame_gap = kRestPace, .when_idle = [] { window_test::quit(); }};
        window_test::nudge();
        kestrava::window::WindowLoop loop(*window_, *demo_.app, demo_.repaint, clock.timing());
        loop.run([&] {
            demo_.context.poll();
            return true;
        });
    }
    static constexpr std::chrono::milliseconds kRestPace{16};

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

// The ban dialog's reasons, each clicked once with the pointer at rest on it:
// each is chosen by its first click, and drawn so before the loop rests.
namespace mm = kestrava::member_menu;

// The ban dialog open on the demo's first person besides me.
void open_ban_dialog(kestrava::App& app) {
    const auto guild = *app.store().channels.at(window_test::kGeneral).guild_id;
    std::optional<discord::model::User> member;
    for (const auto& [id, user] : app.store().users)
        if (!app.store().is_me(id) && !user.bot && (!member || id.get() < member->id.get())) member = user;
    ASSERT_TRUE(member) << "the demo has a person besides me";
    app.member_menu().mod_dialog = mm::dialog::Ban{.user = *member, .guild = guild, .choice = std::nullopt, .other_reason = {}};
}

const mm::dialog::Ban* open_ban(kestrava::App& app) {
    return app.member_menu().mod_dialog ? std::get_if<mm::dialog::Ban>(&*app.member_menu().mod_dialog) : nullptr;
}

TEST_F(ClickOutcome, EachBanReasonIsChosenByItsFirstClick) {
    auto& app = *demo_.app;
    ASSERT_NO_FATAL_FAILURE(open_ban_dialog(app));
    const auto ban = [&] { return open_ban(app); };
    draw_until_rest();
    for (const auto gap : kFrameGaps)
        for (std::size_t reason = 0; reason < 4; ++reason) {
            SCOPED_TRACE(testing::Message() << "frames " << gap.count() << " ms apart, reason " << reason);
            // Where the dialog stands now: "Other" adds a field, and the dialog stays centred.
            const auto rect = window_test::area_rect("##moderation_dialog");
            ASSERT_TRUE(rect) << "the ban dialog is drawn";
            // The rows stand 36 apart under the heading, their middles from 104 below the dialog's top.
            const SDL_Point row{static_cast<int>((rect->x + rect->z) / 2), static_cast<int>(rect->y) + 104 + 36 * static_cast<int>(reason)};
            const auto outcome = click_once(row, gap, [&] { return ban() && ban()->choice == reason; });
            ASSERT_TRUE(ban()) << "the dialog stays open";
            EXPECT_TRUE(outcome.drawn) << "the first click did not choose the reason";
            EXPECT_EQ(outcome.waited.count(), 0);
        }
    window_test::write_png(*window_, "kestrava-click-ban-reasons.png");
}

// The ban dialog's "Delete Message History" list opens over the dialog, not
// behind it: its rows take the click, and the choice closes the list.
TEST_F(ClickOutcome, TheBanHistoryListOpensInFrontAndTakesTheChoice) {
    auto& app = *demo_.app;
    ASSERT_NO_FATAL_FAILURE(open_ban_dialog(app));
    draw_until_rest();
    const auto dialog = window_test::area_rect("##moderation_dialog");
    ASSERT_TRUE(dialog) << "the ban dialog is drawn";
    // The drop-down's middle: under the four reason rows (from 86 below the top), a gap and the heading.
    const int middle_x = static_cast<int>((dialog->x + dialog->z) / 2);
    const auto opened = click_once({middle_x, static_cast<int>(dialog->y) + 292}, kRestPace,
                                   [] { return window_test::area_rect("##ban_history_choices").has_value(); });
    ASSERT_TRUE(opened.drawn) << "the drop-down's list did not open";
    const auto list = window_test::area_rect("##ban_history_choices");
    ASSERT_TRUE(list);
    // "Previous 6 Hours", the third of the rows 36 high inside the list's padding of 8.
    const auto chosen = click_once({middle_x, static_cast<int>(list->y) + 8 + 2 * 36 + 18}, kRestPace, [&] {
        return open_ban(app) && open_ban(app)->delete_seconds == 21600 && !open_ban(app)->list_open;
    });
    window_test::write_png(*window_, "kestrava-click-ban-history.png");
    ASSERT_TRUE(open_ban(app)) << "the dialog stays open";
    EXPECT_TRUE(chosen.drawn) << "the list's row did not take the click (the list drawn behind the dialog?)";
}

}  // namespace
