// The request log window moved and resized as a hand does it: the person's
// drags, the left button held while the pointer moves.

#include <gtest/gtest.h>

#include <SDL.h>

#include <imgui/imgui.h>

#include <optional>

#include "app/app.hpp"
#include "person_walk.hpp"
#include "window/window.hpp"
#include "window_test_support.hpp"

namespace {

using kestrava::App;

ImVec4 moved(ImVec4 r, float dx, float dy) { return {r.x + dx, r.y + dy, r.z + dx, r.w + dy}; }

// The window first shows centred at 820 × 480; a drag on its title row moves
// it, a drag on its lower right corner resizes it, down to 560 × 280 and no
// further; with the experiment off it hides and keeps its open flag, and it
// comes back where it was left.
TEST(RequestLogWindow, MovesAndResizesByDragsAndKeepsItsPlace) {
    constexpr const char* kName = "##request_log";
    window_test::Awaits awaits;
    window_test::HeldScript script;
    std::optional<ImVec4> first, after_move, after_grow, after_shrink, after_return;
    bool hidden_while_off = false, kept_open = false;
    window_test::Pointer pointer;
    window_test::run_in_channel("kestrava-request-log-moved", window_test::kGeneral, [&](kestrava::window::Window& window, App& app, int shown) {
        pointer.attach(window);
        pointer.keep_frames_coming();
        const int frame = script.frame(shown);
        const auto rect = window_test::area_rect(kName);
        // A press, four moves a frame apart and the release, as a hand drags.
        const auto drag = [&](ImVec2 from, ImVec2 by, int at) {
            const auto point = [](float x, float y) { return SDL_Point{static_cast<int>(x), static_cast<int>(y)}; };
            if (frame == at) window_test::person().drag(point(from.x, from.y), point(from.x + by.x, from.y + by.y), 4);
        };
        if (frame == 1) {
            // As the Experimental page's switch does: the experiment and the window together.
            app.prefs().experiments.request_log = true;
            app.integrations().request_log.open = true;
        }
        if (frame == 2 && !script.wait(awaits, rect.has_value(), "the request log window")) return true;
        if (frame == 3) first = rect;
        if (first) {
            drag({first->x + 300, first->y + 8}, {-150, -100}, 4);
            if (frame == 20) after_move = rect;
            if (after_move) drag({after_move->z - 3, after_move->w - 3}, {120, 60}, 22);
            if (frame == 38) after_grow = rect;
            if (after_grow) drag({after_grow->z - 3, after_grow->w - 3}, {-700, -500}, 40);
            if (frame == 56) {
                after_shrink = rect;
                app.prefs().experiments.request_log = false;
            }
            if (frame == 60) {
                hidden_while_off = !rect.has_value();
                kept_open = app.integrations().request_log.open;
                app.prefs().experiments.request_log = true;
            }
            // Its picture once it has faded in again.
            if (frame == 64 && !script.wait(awaits, window_test::layers_still(window), "the window standing still"))
                return true;
            if (frame == 64) {
                after_return = rect;
                window_test::write_png(window, "kestrava-request-log-moved.png");
                return false;
            }
        }
        return !awaits.failed();
    }, false);
    ASSERT_TRUE(first && after_move && after_grow && after_shrink && after_return);
    const auto size = [](const ImVec4& r) { return ImVec2{r.z - r.x, r.w - r.y}; };
    EXPECT_EQ(size(*first).x, 820);
    EXPECT_EQ(size(*first).y, 480);
    EXPECT_EQ(first->x, (1280 - 820) / 2.0f) << "centred on the 1280 × 800 window";
    EXPECT_EQ(first->y, (800 - 480) / 2.0f);
    const ImVec4 expected_move = moved(*first, -150, -100);
    EXPECT_EQ(after_move->x, expected_move.x);
    EXPECT_EQ(after_move->y, expected_move.y);
    EXPECT_EQ(size(*after_move).x, 820) << "a move keeps the size";
    EXPECT_EQ(after_grow->x, after_move->x) << "a resize keeps the top left corner";
    EXPECT_EQ(size(*after_grow).x, 940);
    EXPECT_EQ(size(*after_grow).y, 540);
    EXPECT_EQ(size(*after_shrink).x, 560) << "no narrower than 560";
    EXPECT_EQ(size(*after_shrink).y, 280) << "no lower than 280";
    EXPECT_TRUE(hidden_while_off) << "the experiment off hides the window";
    EXPECT_TRUE(kept_open) << "and keeps its open flag";
    EXPECT_EQ(after_return->x, after_shrink->x) << "it comes back where it was";
    EXPECT_EQ(size(*after_return).x, 560);
}

}  // namespace
