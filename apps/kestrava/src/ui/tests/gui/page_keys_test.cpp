/*
 * Queues page key presses, then checks inside one frame that page_key_delta nets them, down
 * positive and up negative, and that later readers no longer see them, while Ctrl+Page Down passes
 * through untouched.
 */
#include <gtest/gtest.h>

#include <SDL.h>
#include <imgui/imgui.h>

#include "ui/keys.hpp"
#include "ui/tests/gui/gui_fixture.hpp"

namespace kestrava::ui {
namespace {

TEST(PageKeys, TheFramesPagePressesAreCountedAndTakenFromTheInput) {
    test::GuiFrame gui(200, 100);
    struct Case {
        std::vector<SDL_Scancode> keys;
        bool ctrl;
        float delta;
        bool left_for_others;  // Page Down still reads as pressed afterwards
    } cases[] = {
        {{SDL_SCANCODE_PAGEDOWN}, false, 1.0f, false},
        {{SDL_SCANCODE_PAGEUP}, false, -1.0f, false},
        {{SDL_SCANCODE_PAGEDOWN, SDL_SCANCODE_PAGEUP}, false, 0.0f, false},
        {{SDL_SCANCODE_PAGEDOWN, SDL_SCANCODE_PAGEDOWN, SDL_SCANCODE_PAGEUP}, false, 1.0f, false},  // each press counts
        {{SDL_SCANCODE_PAGEDOWN, SDL_SCANCODE_PAGEDOWN}, false, 2.0f, false},
        {{}, false, 0.0f, false},
        {{SDL_SCANCODE_PAGEDOWN}, true, 0.0f, true},  // Ctrl+Page Down is another widget's
    };
    for (const Case& c : cases) {
        // Every press is queued before the single frame, so down, down, up has to net 2 - 1 = 1
        // there.
        for (const SDL_Scancode key : c.keys) gui.press(key, c.ctrl);
        // No case expects 99, so a build callback that never ran would fail the checks.
        float delta = 99, again = 99;
        bool seen_after = false;
        gui.frame([&] {
            // This call must come first: the two reads after it show what it left behind.
            delta = page_key_delta();
            again = page_key_delta();
            seen_after = key_pressed(ImGuiKey_PageDown);
        });
        EXPECT_EQ(delta, c.delta) << c.keys.size() << " " << c.ctrl;
        EXPECT_EQ(again, 0.0f) << "a press is counted once";
        EXPECT_EQ(seen_after, c.left_for_others) << c.keys.size() << " " << c.ctrl;
    }
}

}  // namespace
}  // namespace kestrava::ui
