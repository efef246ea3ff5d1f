// Frames that would draw what the last one drew leave the screen as it is;
// through the real window loop, a hover and typing still show at once, and
// stay shown (and read back) over the unchanged frames after them. Pictures land in the working
// directory (the build folder).

#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "app/app.hpp"
#include "window/window.hpp"
#include "window_test_support.hpp"

namespace {

using kestrava::App;
using kestrava::window::Window;

// Pixels that differ between two pictures of one size inside [x0, x1) × [y0, y1).
int pixels_changed(const ondrel::image::ColorImage& a, const ondrel::image::ColorImage& b, int x0, int y0, int x1,
                   int y1) {
    int changed = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if (a.pixel(static_cast<std::size_t>(x), static_cast<std::size_t>(y)) !=
                b.pixel(static_cast<std::size_t>(x), static_cast<std::size_t>(y)))
                ++changed;
    return changed;
}

// Each stage: the pointer put somewhere (or text typed), then frames of
// nothing new, the last of which is read.
TEST(WindowFrameReuse, HoverAndTypingShowAndStayShownOverTheUnchangedFramesAfterThem) {
    constexpr int kStageFrames = 24;
    ondrel::image::ColorImage idle, hovered, typed;
    std::uint64_t reused_idle = 0, reused_hovered = 0, reused_typed = 0;
    int width = 0, height = 0;
    SDL_Point rest{}, row{};  // where the pointer rests, then hovers
    const auto reused_in_last_frames = [&](Window& window, int frame, std::uint64_t& counted) {
        if (frame % kStageFrames == kStageFrames - 8) counted = window.reused_frames();
        if (frame % kStageFrames == 0) counted = window.reused_frames() - counted;
    };
    window_test::run_in_channel(
        "kestrava-frame-reuse", window_test::kGeneral,
        [&](Window& window, App&, int frame) {
            if (frame == 1) {
                SDL_GetWindowSize(window.sdl(), &width, &height);
                rest = {width - 40, 60};      // the channel's header, right of its title
                row = {700, height - 200};    // the newest message
            }
            const int stage = (frame - 1) / kStageFrames;
            // The pointer's place of the stage, as a move after every frame keeps frames coming.
            const SDL_Point at = stage == 0 ? rest : row;
            if (frame % kStageFrames == 1) SDL_WarpMouseInWindow(window.sdl(), at.x, at.y);
            window_test::nudge(at.x, at.y);
            if (frame == 2 * kStageFrames + 1) window_test::person().type("kestrava");
            if (stage == 0) reused_in_last_frames(window, frame, reused_idle);
            if (stage == 1) reused_in_last_frames(window, frame, reused_hovered);
            if (stage == 2) reused_in_last_frames(window, frame, reused_typed);
            if (frame == kStageFrames) {
                idle = window.read_pixels();
                window_test::write_png(window, "kestrava-frame-reuse-idle.png");
            }
            if (frame == 2 * kStageFrames) {
                hovered = window.read_pixels();
                window_test::write_png(window, "kestrava-frame-reuse-hovered.png");
            }
            if (frame == 3 * kStageFrames) {
                typed = window.read_pixels();
                window_test::write_png(window, "kestrava-frame-reuse-typed.png");
                return false;
            }
            return true;
        },
        /*keep_frames_coming=*/false);
    ASSERT_GT(typed.width(), 0u);
    EXPECT_GE(reused_idle, 6u) << "most idle frames draw nothing";
    EXPECT_GE(reused_hovered, 6u) << "the frames after the hover draw nothing";
    EXPECT_GE(reused_typed, 6u) << "the frames after the typing draw nothing";
    EXPECT_GT(pixels_changed(idle, hovered, 380, row.y - 80, width, row.y + 40), 200)
        << "the hovered message lit up and shows its toolbar";
    EXPECT_GT(pixels_changed(hovered, typed, 380, height - 60, width - 200, height), 150) << "the typed text shows";
}

// The channel's panels lie on the main area's backdrop, in its colour: a
// painted frame leaves their fills out (the pixels they would draw are the
// backdrop's already; the painter's tests show they come out the same). The
// window shown anew is painted whole (a frame that changed in a small part
// paints only that part).
TEST(WindowFrameReuse, PanelsOnTheBackdropOfTheirColourAreNotFilledAgain) {
    std::size_t left_out = 0;
    window_test::run_in_channel("kestrava-fills-left-out", window_test::kGeneral, [&](Window& window, App&, int frame) {
        if (frame == 1) {
            SDL_Event exposed{};
            exposed.type = SDL_WINDOWEVENT;
            exposed.window.event = SDL_WINDOWEVENT_EXPOSED;
            exposed.window.windowID = SDL_GetWindowID(window.sdl());
            SDL_PushEvent(&exposed);
        }
        left_out = std::max(left_out, window.fills_left_out());
        return frame < 4;
    });
    EXPECT_GE(left_out, 2u) << "the channel's header and its messages' panel";
}

}  // namespace
