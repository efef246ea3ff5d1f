// Layouts that slipped, in the Portuguese interface whose texts are longer:
// the composer's "+" lies inside the window, the "+" menu shows its icons
// with its schedule submenu beside it, the poll dialog keeps "Publicar" apart
// from the switch's label, and the new-thread panel shows its switch and its
// whole placeholder. Pictures land in the working directory (the build folder).

#include <gtest/gtest.h>

#include <SDL.h>
#include <imgui/imgui.h>
#include <imgui/imgui_internal.h>

#include <chrono>
#include <optional>
#include <string>

#include "app/app.hpp"
#include "i18n/i18n.hpp"
#include "window/run_window.hpp"
#include "window/window.hpp"
#include "window_test_support.hpp"

namespace {

using namespace std::chrono_literals;
using kestrava::App;
using kestrava::Id;
using kestrava::window::Window;

using window_test::kGeneral;

using window_test::area_rect;

bool light(const ondrel::image::ColorImage& image, int x, int y) {
    const auto p = image.pixel(static_cast<std::size_t>(x), static_cast<std::size_t>(y));
    return p[0] + p[1] + p[2] > 3 * 120;
}

TEST(WindowLayout, ThePlusButtonItsMenuThePollDialogAndTheNewThreadPanelFitInPortuguese) {
    int width = 0, height = 0, plus_x = 0;
    int plus_bottom = -1;
    std::optional<ImVec4> plus_menu, schedule_menu;
    bool escape_closed = false;
    int waited = 0;  // frames in which an opened channel waited for its history, not counted
    window_test::StillPictures still({15, 24, 30});
    window_test::run_in_channel("kestrava-layout", kGeneral, [&](Window& window, App& app, int shown) {
        const auto at = still.frame(window, shown);
        if (!at) return true;
        const int frame = *at;
        SDL_GetWindowSize(window.sdl(), &width, &height);
        if (frame == 1) kestrava::i18n::set_language("pt-BR");  // after READY, which brings the account's own
        // The "+" circle: its left edge in the row 24 points above the bottom, then its lowest light row.
        if (frame == 4) {
            const auto image = window.read_pixels();
            const int row = height - 24;
            for (int x = 376; x < 480 && plus_x == 0; ++x)
                if (light(image, x, row)) plus_x = x + 11;
            for (int y = row; plus_x > 0 && y < height; ++y)
                if (light(image, plus_x - 6, y) || light(image, plus_x, y)) plus_bottom = y;
            SDL_WarpMouseInWindow(window.sdl(), plus_x, row);
        }
        if (frame == 7) window_test::person().click({plus_x, height - 24});
        if (frame == 11) {
            plus_menu = area_rect("composer_plus_menu");
            if (plus_menu)
                SDL_WarpMouseInWindow(window.sdl(), static_cast<int>(plus_menu->x + 60), static_cast<int>(plus_menu->w - 8 - 18));
        }
        if (frame == 15) {
            schedule_menu = area_rect("composer_schedule_menu");
            window_test::write_png(window, "kestrava-layout-plus-menu.png");
            window_test::person().key(SDLK_ESCAPE);
            SDL_WarpMouseInWindow(window.sdl(), width / 2, height / 2);
        }
        if (frame == 18) {
            escape_closed = !area_rect("composer_plus_menu") && !area_rect("composer_schedule_menu");
            app.conversation_dialogs().poll.emplace();
            app.conversation_dialogs().poll->question = "Qual é o melhor caranguejo?";
        }
        if (frame == 24) {
            window_test::write_png(window, "kestrava-layout-poll.png");
            app.conversation_dialogs().poll.reset();
            app.conversation_dialogs().open_new_thread(kGeneral);
        }
        if (frame == 30) {
            window_test::write_png(window, "kestrava-layout-new-thread.png");
            app.conversation_dialogs().new_thread.reset();
            // Pictures whose host cannot be reached: GIF embeds, then stickers.
            for (const auto& [id, channel] : app.store().channels)
                if (channel.name && *channel.name == "gifs") window_test::open_channel(app, id);
        }
        if (frame > 30 && !window_test::shown_history_arrived(app)) {
            ++waited;
            return true;
        }
        if (frame - waited == 44) {
            window_test::write_png(window, "kestrava-pictures-gifs.png");
            for (const auto& [id, channel] : app.store().channels)
                if (channel.name && *channel.name == "stickers") window_test::open_channel(app, id);
        }
        if (frame - waited == 58) {
            window_test::write_png(window, "kestrava-pictures-stickers.png");
            return false;
        }
        return true;
    });
    kestrava::i18n::set_language("");
    ASSERT_GT(plus_x, 0) << "no \"+\" at the composer's left";
    EXPECT_LT(plus_bottom, height - 4) << "the \"+\" reaches the window's bottom edge";
    ASSERT_TRUE(plus_menu) << "the \"+\" menu did not open";
    ASSERT_TRUE(schedule_menu) << "the schedule submenu did not open";
    EXPECT_GE(schedule_menu->x, plus_menu->z) << "the submenu lies beside the menu";
    EXPECT_LE(schedule_menu->z, static_cast<float>(width));
    EXPECT_LE(plus_menu->w, static_cast<float>(height));
    EXPECT_TRUE(escape_closed) << "Escape closes the menu and its submenu";
}

}  // namespace
