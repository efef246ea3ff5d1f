// Middle-button autoscroll in the demo's #general, as a person uses it: a
// middle click over the messages puts the indicator at the press point, the
// pointer moved above it scrolls the list up, a click ends it.

#include <gtest/gtest.h>

#include <imgui/imgui_internal.h>

#include <optional>

#include "app/app.hpp"
#include "person_walk.hpp"
#include "window/window.hpp"
#include "window_test_support.hpp"

namespace {

using Step = window_test::Walk::Step;

// The scroll offset of the area autoscroll moves up and down, once found.
std::optional<float> autoscrolled_offset(const kestrava::ui::autoscroll::Autoscroll& autoscroll) {
    const ImGuiWindow* area = autoscroll.scrolls_y ? ImGui::FindWindowByID(autoscroll.scrolls_y) : nullptr;
    if (!area) return std::nullopt;
    return area->Scroll.y;
}

TEST(AutoscrollWindow, AMiddleClickOverTheMessagesScrollsThemTowardsThePointer) {
    std::optional<float> before;
    bool indicator_seen = false;
    window_test::walk_in_general<window_test::Walker>("kestrava-autoscroll", [&](window_test::Walker& w) {
        const auto& autoscroll = w.window->autoscroll();
        return window_test::steps_of(
            // The middle of the messages, which are scrolled to their end.
            Step{"the pointer over the messages", [&w] { w.pointer.move_to({820, 350}); }, [&w] { return w.still(); }},
            Step{"autoscroll on, over a list that scrolls up and down",
                 [&w] {
                     const SDL_Point at = w.pointer.at();
                     window_test::person().middle_click({at.x, at.y});
                 },
                 [&autoscroll, &before] {
                     before = autoscrolled_offset(autoscroll);
                     return autoscroll.on() && autoscroll.axes_decided && before;
                 }},
            Step{"the indicator at the press point",
                 [&w, &indicator_seen, &autoscroll] {
                     const auto picture = w.window->read_pixels();
                     const auto p = picture.pixel(static_cast<std::size_t>(autoscroll.origin.x + 7),
                                                  static_cast<std::size_t>(autoscroll.origin.y));
                     indicator_seen = p[0] > 230 && p[1] > 230 && p[2] > 230;
                 },
                 [] { return true; }},
            w.picture("kestrava-autoscroll-on"),
            Step{"the list scrolled up towards the pointer",
                 [&w] {
                     const SDL_Point at = w.pointer.at();
                     w.pointer.move_to({at.x, at.y - 150});
                 },
                 [&before, &autoscroll] {
                     const auto now = autoscrolled_offset(autoscroll);
                     return now && *now < *before - 50;
                 }},
            Step{"a click ends it", [&w] { w.pointer.click(); },
                 [&w, &autoscroll] { return !autoscroll.on() && w.still(); }},
            w.picture("kestrava-autoscroll-ended"));
    });
    ASSERT_TRUE(before);
    EXPECT_GT(*before, 100) << "the messages started scrolled to their end, far from the top";
    EXPECT_TRUE(indicator_seen) << "the light disc of the indicator at the press point";
}

}  // namespace
