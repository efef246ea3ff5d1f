// The account panel at the bottom of the sidebar, clicked as a person does:
// the person opens the account menu above the panel and closes it again;
// mute and deafen switch the own voice state (unmuting while deafened also
// undeafens). Pictures land in the working directory (the build folder).

#include <gtest/gtest.h>

#include <SDL.h>
#include <imgui/imgui.h>

#include <optional>
#include <string>
#include <vector>

#include "app/app.hpp"
#include "window/run_window.hpp"
#include "window/window.hpp"
#include "window_test_support.hpp"

namespace {

using kestrava::App;
using kestrava::Id;
using kestrava::window::Window;
using window_test::area_rect;

using window_test::kGeneral;

struct Voice {
    bool mute, deaf;
    bool operator==(const Voice&) const = default;
};

TEST(WindowAccountPanel, APressOpensTheMenuAndTheButtonsSwitchMuteAndDeafen) {
    std::optional<ImVec4> panel, menu;
    bool menu_after_second_click = true;
    std::vector<Voice> voices;
    int mute_x = 0, deafen_x = 0, middle_y = 0;
    window_test::run_in_channel("kestrava-account-panel", kGeneral, [&](Window& window, App& app, int frame) {
        const auto click = [&](int x) {
            SDL_WarpMouseInWindow(window.sdl(), x, middle_y);
            window_test::click_in_one_batch(x, middle_y);
        };
        if (frame == 2) {
            panel = area_rect("##user_area");
            if (!panel) return false;
            middle_y = static_cast<int>(panel->w - 29);
            mute_x = static_cast<int>(panel->z - 6 - 3 * 32 + 16);
            deafen_x = mute_x + 32;
            window_test::write_png(window, "kestrava-account-panel.png");
            click(static_cast<int>(panel->x + 40));
        }
        if (frame == 8) {
            menu = area_rect("##account_menu");
            window_test::write_png(window, "kestrava-account-menu.png");
            click(static_cast<int>(panel->x + 40));
        }
        if (frame == 14) {
            menu_after_second_click = app.account_menus().menu.has_value();
            click(mute_x);
        }
        const auto voice = [&] { return Voice{app.prefs().self_mute, app.prefs().self_deaf}; };
        if (frame == 18) voices.push_back(voice()), click(deafen_x);
        if (frame == 22) voices.push_back(voice()), click(mute_x);
        if (frame == 26) {
            voices.push_back(voice());
            click(deafen_x);
        }
        if (frame == 30) {
            voices.push_back(voice());
            window_test::write_png(window, "kestrava-account-panel-deafened.png");
            click(deafen_x);  // back as it was
            return true;
        }
        return frame < 34;
    });
    ASSERT_TRUE(panel) << "the user area was drawn";
    ASSERT_TRUE(menu) << "a click on the person opened the account menu";
    EXPECT_LE(menu->w, panel->y - 8 + 0.5f) << "the menu opens above the panel";
    EXPECT_GE(menu->x, 0.0f);
    EXPECT_FALSE(menu_after_second_click) << "a second click closes the menu";
    const std::vector<Voice> expected{{true, false}, {true, true}, {false, false}, {false, true}};
    EXPECT_EQ(voices, expected) << "mute, deafen, unmute (undeafens too), deafen";
}

}  // namespace
