// The channel row's hover buttons in the demo: the gear opens the channel's
// settings, the row stays shut, and after the gear and the row menu's "Edit
// Channel" the window takes clicks again. Pictures land in the working directory.

#include <gtest/gtest.h>

#include <SDL.h>

#include <optional>
#include <string>
#include <string_view>

#include "app/app.hpp"
#include "window/window.hpp"
#include "window_test_support.hpp"

namespace {

using kestrava::App;
using kestrava::Id;
using kestrava::window::Window;
using window_test::kGeneral;

std::optional<Id> channel_named(const App& app, std::string_view name) {
    for (const auto& [id, channel] : app.store().channels)
        if (channel.name == name) return id;
    return std::nullopt;
}

// The channel whose settings the server settings window shows, if open.
std::optional<Id> settings_target(App& app) {
    const auto& draft = app.server_settings().draft;
    if (!draft) return std::nullopt;
    return draft->target_id;
}

void press_escape() {
    window_test::person().key(SDLK_ESCAPE);
}

TEST(WindowChannelGear, TheGearOpensTheRowsSettingsAndClicksReachTheListAfterwards) {
    // The demo's third text row ("gifs") at the column's x = 150, its gear 24 points
    // in from the row's right end; "stickers" below it.
    constexpr int kRowX = 150, kGearX = 350, kGifsY = 255, kStickersY = 289;
    std::optional<Id> gifs, stickers, after_gear, after_menu, channel_after_gear, shown_last;
    bool menu_shown = false, closed_after_gear = false, closed_after_menu = false;
    int phase = 0, since = 0;
    window_test::run_in_channel("kestrava-gear", kGeneral, [&](Window& window, App& app, int) {
        ++since;
        const auto next = [&] { ++phase; since = 0; };
        const auto point = [&](int x, int y) {
            if (since == 1) SDL_WarpMouseInWindow(window.sdl(), x, y);
            window_test::nudge(x, y);
        };
        gifs = channel_named(app, "gifs");
        stickers = channel_named(app, "stickers");
        switch (phase) {
        case 0:  // the pointer rests on the row, then on its gear; a fast click there
            point(since < 6 ? kRowX : kGearX, kGifsY);
            if (since == 5) since = 0, SDL_WarpMouseInWindow(window.sdl(), kGearX, kGifsY), phase = 1;
            break;
        case 1:
            window_test::nudge(kGearX, kGifsY);
            if (since == 6) window_test::person().click({kGearX, kGifsY});
            if (since > 6 && (after_gear = settings_target(app))) next();
            break;
        case 2:  // drawn from the next frame on, faded in within half a second
            if (since == 30) {
                channel_after_gear = app.place().channel;
                window_test::write_png(window, "kestrava-gear-settings.png");
                press_escape();
                next();
            }
            break;
        case 3:  // closed; a right click on the row opens its menu
            point(kRowX, kGifsY);
            if (since == 10) {
                closed_after_gear = !app.server_settings().open();
                window_test::person().secondary_click({kRowX, kGifsY});
                next();
            }
            break;
        case 4: {  // its "Edit Channel" row, 266 points below the menu's top
            const auto menu = window_test::area_rect("channel_menu");
            if (!menu || !window_test::layers_still(window)) {
                since = 0;
                break;
            }
            menu_shown = true;
            const int x = static_cast<int>(menu->x) + 60, y = static_cast<int>(menu->y) + 266;
            point(x, y);
            if (since == 6) window_test::person().click({x, y}), next();
            break;
        }
        case 5:
            if ((after_menu = settings_target(app)) && window_test::layers_still(window)) press_escape(), next();
            break;
        case 6:  // closed with one Escape; a click on another row opens it
            point(kRowX, kStickersY);
            if (since == 10) closed_after_menu = !app.server_settings().open();
            if (since == 14) window_test::person().click({kRowX, kStickersY});
            if (since > 14 && app.place().channel == stickers) next();
            break;
        case 7:
            if (since == 4) {
                window_test::write_png(window, "kestrava-gear-after.png");
                shown_last = app.place().channel;
                return false;
            }
            break;
        }
        return since < 120;
    }, false);
    ASSERT_TRUE(gifs && stickers) << "the demo's rows";
    EXPECT_EQ(after_gear, gifs) << "the gear opens the row's channel settings";
    EXPECT_EQ(channel_after_gear, kGeneral) << "the gear's click does not open the row's channel";
    EXPECT_TRUE(closed_after_gear) << "one Escape closes the settings";
    EXPECT_TRUE(menu_shown);
    EXPECT_EQ(after_menu, gifs) << "the menu's Edit Channel opens the same settings";
    EXPECT_TRUE(closed_after_menu) << "one Escape closes them again";
    EXPECT_EQ(shown_last, stickers) << "a click on a row after both opens it";
}

// The gear opens the row's settings each time, also once they were opened
// and closed: its press and its release find the same button.
TEST(WindowChannelGear, TheGearOpensTheSettingsAgainAfterTheyWereClosed) {
    constexpr int kRowX = 150, kGearX = 350, kGifsY = 255;
    std::optional<Id> gifs, first, second;
    std::optional<Id> channel_after_second;
    bool closed_between = false;
    int phase = 0, since = 0;
    window_test::run_in_channel("kestrava-gear-again", kGeneral, [&](Window& window, App& app, int) {
        ++since;
        const auto next = [&] { ++phase; since = 0; };
        gifs = channel_named(app, "gifs");
        switch (phase) {
        case 0:
        case 3:  // the pointer on the row, then on its gear; a fast click there
            window_test::nudge(since < 6 ? kRowX : kGearX, kGifsY);
            if (since == 1 || since == 6) SDL_WarpMouseInWindow(window.sdl(), since < 6 ? kRowX : kGearX, kGifsY);
            if (since == 12) window_test::person().click({kGearX, kGifsY}), next();
            break;
        case 1:
        case 4:
            window_test::nudge(kGearX, kGifsY);
            if (const auto target = settings_target(app);
                target && window_test::area_rect("##ss_content") && window_test::layers_still(window)) {
                (phase == 1 ? first : second) = target;
                if (phase == 4) {
                    channel_after_second = app.place().channel;
                    window_test::write_png(window, "kestrava-gear-again.png");
                    return false;
                }
                press_escape();
                next();
            }
            break;
        case 2:
            window_test::nudge(kRowX, kGifsY);
            if (!app.server_settings().open() && window_test::layers_still(window)) closed_between = true, next();
            break;
        }
        return since < 600;
    }, false);
    ASSERT_TRUE(gifs);
    EXPECT_EQ(first, gifs) << "the gear opens the row's channel settings";
    EXPECT_TRUE(closed_between) << "Escape closes them";
    EXPECT_EQ(second, gifs) << "the gear opens them again";
    EXPECT_EQ(channel_after_second, kGeneral) << "and does not open the row's channel";
}

}  // namespace
