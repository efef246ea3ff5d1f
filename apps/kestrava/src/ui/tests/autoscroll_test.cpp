#include <gtest/gtest.h>

#include <imgui/imgui_internal.h>

#include <cmath>

#include "ui/autoscroll.hpp"
#include "ui/tests/headless_frames.hpp"

namespace kestrava::ui::autoscroll {
namespace {

SDL_Event mouse_button(bool down, Uint8 which, int x = 100, int y = 100) {
    SDL_Event event{};
    event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    event.button.button = which;
    event.button.x = x;
    event.button.y = y;
    return event;
}

SDL_Event motion(int x, int y) {
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.x = x;
    event.motion.y = y;
    return event;
}

SDL_Event key_down(SDL_Scancode code) {
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.keysym.scancode = code;
    return event;
}

SDL_Event window_event(Uint8 what) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = what;
    return event;
}

TEST(Autoscroll, SpeedGrowsPastAFifteenPointDeadZone) {
    EXPECT_EQ(speed(15.0f), 0.0f);
    EXPECT_EQ(speed(-15.0f), 0.0f);
    EXPECT_NEAR(speed(16.0f), 3.6f, 0.05f);
    EXPECT_NEAR(speed(-16.0f), -3.6f, 0.05f);
    EXPECT_NEAR(speed(100.0f), 201.0f, 0.5f);
}

// What the interface receives while autoscroll runs, and what ends it.
TEST(Autoscroll, TakesThePressesAndMovementsThatDriveIt) {
    Autoscroll state;
    EXPECT_TRUE(filter_input(state, mouse_button(true, SDL_BUTTON_MIDDLE), true)) << "the push-to-talk button";
    EXPECT_FALSE(state.on());
    EXPECT_TRUE(filter_input(state, motion(5, 5), false)) << "off, movements pass";

    EXPECT_FALSE(filter_input(state, mouse_button(true, SDL_BUTTON_MIDDLE), false)) << "the press that starts it";
    ASSERT_TRUE(state.on());
    EXPECT_EQ(state.origin.x, 100);
    EXPECT_FALSE(filter_input(state, motion(100, 110), false)) << "movements are taken";
    EXPECT_EQ(state.pointer.y, 110);
    EXPECT_FALSE(filter_input(state, mouse_button(false, SDL_BUTTON_MIDDLE), false));
    EXPECT_TRUE(state.on()) << "released without a drag: on until the next click";
    EXPECT_TRUE(filter_input(state, key_down(SDL_SCANCODE_A), false)) << "other keys pass";
    EXPECT_FALSE(filter_input(state, mouse_button(true, SDL_BUTTON_LEFT), false)) << "the click that ends it";
    EXPECT_FALSE(state.on());
    EXPECT_FALSE(filter_input(state, mouse_button(false, SDL_BUTTON_LEFT), false)) << "and its release";
    EXPECT_TRUE(filter_input(state, mouse_button(true, SDL_BUTTON_LEFT), false)) << "the next click is the interface's";

    filter_input(state, mouse_button(true, SDL_BUTTON_MIDDLE), false);
    filter_input(state, motion(100, 130), false);
    filter_input(state, mouse_button(false, SDL_BUTTON_MIDDLE), false);
    EXPECT_FALSE(state.on()) << "released after a drag";

    filter_input(state, mouse_button(true, SDL_BUTTON_MIDDLE), false);
    EXPECT_FALSE(filter_input(state, key_down(SDL_SCANCODE_ESCAPE), false));
    EXPECT_FALSE(state.on()) << "Escape ends it";
    ImGuiIO io;
    io.MouseDown[ImGuiMouseButton_Middle] = true;
    hold_input(state, io);
    EXPECT_FALSE(io.MouseDown[ImGuiMouseButton_Middle]) << "the middle button still held stays autoscroll's";
    EXPECT_FALSE(filter_input(state, mouse_button(false, SDL_BUTTON_MIDDLE), false)) << "and so does its release";

    filter_input(state, mouse_button(true, SDL_BUTTON_MIDDLE), false);
    EXPECT_TRUE(filter_input(state, window_event(SDL_WINDOWEVENT_FOCUS_LOST), false));
    EXPECT_FALSE(state.on()) << "the window lost focus";
}

// A window with a list 300 high holding 3000 points of rows, left half;
// `sideways`: 2000 wide too, with a horizontal scroll bar.
struct ListWindow {
    bool sideways = false;
    test::HeadlessFrames frames{{800, 600}};
    Autoscroll state;
    float list_scroll = 0;
    ImGuiMouseCursor cursor = ImGuiMouseCursor_Arrow;

    void frame(float seconds = 0.05f) {
        frames.io().MousePos = {state.pointer.x, state.pointer.y};
        hold_input(state, frames.io());
        frames.frame("autoscroll", [&] {
            tick(state, ImGui::GetTime(), 1.0f);
            ImGui::BeginChild("list", {400, 300}, false, sideways ? ImGuiWindowFlags_HorizontalScrollbar : 0);
            ImGui::Dummy({sideways ? 2000.0f : 410.0f, 3000});  // else a few points too wide, without a scroll bar
            list_scroll = ImGui::GetScrollY();
            ImGui::EndChild();
            ImGui::Dummy({400, 200});
            show(state, 1.0f);
            cursor = ImGui::GetMouseCursor();
        }, seconds);
    }
};

TEST(Autoscroll, TheListUnderThePressScrollsTowardsThePointer) {
    ListWindow window;
    window.frame();
    window.frame();
    filter_input(window.state, mouse_button(true, SDL_BUTTON_MIDDLE, 200, 150), false);
    window.frame();
    ASSERT_TRUE(window.state.on());
    EXPECT_NE(window.state.scrolls_y, 0u) << "the list scrolls vertically";
    EXPECT_EQ(window.state.scrolls_x, 0u) << "and not sideways";
    EXPECT_EQ(window.cursor, ImGuiMouseCursor_ResizeNS) << "vertical only: the up-down cursor";

    filter_input(window.state, motion(300, 150), false);
    window.frame();
    window.frame();
    EXPECT_EQ(window.list_scroll, 0.0f) << "a sideways pointer scrolls nothing here";

    filter_input(window.state, motion(200, 250), false);
    window.frame();
    EXPECT_EQ(window.list_scroll, 0.0f) << "the first step out of the dead zone only starts the motion";
    window.frame(0.05f);
    EXPECT_NEAR(window.list_scroll, speed(100) * 0.05f, 0.5f) << "scrolled down towards the pointer";
    const float before = window.list_scroll;
    window.frame(1.0f);
    EXPECT_NEAR(window.list_scroll - before, speed(100) * 0.1f, 0.5f) << "a long frame counts as 0.1 s";

    filter_input(window.state, mouse_button(true, SDL_BUTTON_LEFT, 200, 250), false);
    window.frame();
    EXPECT_FALSE(window.state.on());
}

TEST(Autoscroll, AListWithAHorizontalScrollBarScrollsBothWays) {
    ListWindow window;
    window.sideways = true;
    window.frame();
    window.frame();
    filter_input(window.state, mouse_button(true, SDL_BUTTON_MIDDLE, 200, 150), false);
    window.frame();
    EXPECT_NE(window.state.scrolls_x, 0u);
    EXPECT_NE(window.state.scrolls_y, 0u);
    EXPECT_EQ(window.cursor, ImGuiMouseCursor_ResizeAll) << "inside the dead zone, every direction";
    filter_input(window.state, motion(260, 90), false);
    window.frame();
    EXPECT_EQ(window.cursor, ImGuiMouseCursor_ResizeNESW) << "up and to the right";
}

TEST(Autoscroll, APressWhereNothingScrollsEndsAtOnce) {
    ListWindow window;
    window.frame();
    filter_input(window.state, mouse_button(true, SDL_BUTTON_MIDDLE, 200, 450), false);  // below the list
    window.frame();
    EXPECT_FALSE(window.state.on());
    EXPECT_EQ(window.cursor, ImGuiMouseCursor_Arrow);
}

}  // namespace
}  // namespace kestrava::ui::autoscroll
