// The navigation column of the demo world under a virtual X server: a server
// open (rail, categories, voice participants) and the direct-message home,
// saved as pictures in the working directory (the build folder).

#include <gtest/gtest.h>

#include <SDL.h>
#include <stb_image_write.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/app.hpp"
#include "app/navigation_panels.hpp"
#include "window/run_window.hpp"
#include "window/theme.hpp"
#include "window/window.hpp"
#include "window_test_support.hpp"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using kestrava::App;
using kestrava::Id;
using kestrava::window::Window;

using window_test::data_home;
using window_test::write_png;

// Keeps frames coming: a pointer move (over the main area unless told).
void nudge(int x = 900, int y = 500) {
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.x = x;
    motion.motion.y = y;
    SDL_PushEvent(&motion);
}

void button(Uint8 which, bool down, int x, int y) {
    SDL_Event event{};
    event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    event.button.button = which;
    event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.button.x = x;
    event.button.y = y;
    SDL_PushEvent(&event);
}

bool differs(const ondrel::image::ColorImage& image, std::size_t x0, std::size_t x1, std::size_t y0, std::size_t y1,
             std::uint32_t abgr) {
    for (std::size_t y = y0; y < y1; ++y)
        for (std::size_t x = x0; x < x1; ++x) {
            const auto p = image.pixel(x, y);
            if (p[0] != (abgr & 0xff) || p[1] != ((abgr >> 8) & 0xff) || p[2] != ((abgr >> 16) & 0xff)) return true;
        }
    return false;
}

TEST(NavigationWindow, DemoServerAndHomeListAreDrawnAndSaved) {
    const auto data_dir = data_home() / "kestrava-nav";
    const auto bound = std::chrono::steady_clock::now() + 30s;
    int frames_since_ready = -1;
    std::optional<Id> voice_guild;
    bool server_shown = false, home_shown = false, members_asked = false, menu_opened = false;
    bool header_menu_opened = false;
    int tile_y = 0;
    kestrava::window::RunHooks hooks;
    hooks.after_frame = [&](Window& window, App& app) {
        if (frames_since_ready < 0) {
            if (!app.store().me || app.connection() != kestrava::ConnectionState::connected) return true;
            frames_since_ready = 0;
        }
        ++frames_since_ready;
        const bool pointer_busy = (frames_since_ready >= 9 && frames_since_ready <= 10) ||
                                  (frames_since_ready >= 21 && frames_since_ready <= 23);
        if (!pointer_busy) nudge(frames_since_ready > 10 ? 700 : 900, 600);
        if (frames_since_ready == 1) {
            for (const auto& [channel, users] : app.store().voice_channel_users)
                if (!users.empty())
                    if (const auto found = app.store().channels.find(channel); found != app.store().channels.end())
                        voice_guild = found->second.guild_id;
            if (!voice_guild) return false;
            app.select_guild(voice_guild);
        }
        if (frames_since_ready == 8) {
            write_png(window, "kestrava-nav-server.png");
            const auto image = window.read_pixels();
            // Tiles on the rail, rows in the column.
            server_shown = differs(image, 16, 56, 120, 200, kestrava::window::kDark.base) &&
                           differs(image, 90, 300, 100, 300, kestrava::window::kDark.sidebar);
            members_asked = !app.store().requested_members.empty() || !app.store().members.empty();
            // The selected server's tile: the rail lists it after the home, a DM and the separator.
            tile_y = 32 + 48 * 2 + 9 + 48 * static_cast<int>(std::ranges::find(app.store().guild_ids, *voice_guild) -
                                                              app.store().guild_ids.begin()) + 20;
            SDL_WarpMouseInWindow(window.sdl(), 36, tile_y);
            nudge(36, tile_y);
        }
        if (frames_since_ready == 9) button(SDL_BUTTON_RIGHT, true, 36, tile_y);
        if (frames_since_ready == 10) button(SDL_BUTTON_RIGHT, false, 36, tile_y);
        if (frames_since_ready == 11) SDL_WarpMouseInWindow(window.sdl(), 700, 600);
        if (frames_since_ready == 20) {
            menu_opened = app.nav_panels().guild_menu && app.nav_panels().guild_menu->id == *voice_guild;
            write_png(window, "kestrava-nav-server-menu.png");
            app.nav_panels().guild_menu.reset();
            SDL_WarpMouseInWindow(window.sdl(), 150, 56);  // the server's title in the column header
        }
        if (frames_since_ready == 22) button(SDL_BUTTON_LEFT, true, 150, 56);
        if (frames_since_ready == 23) button(SDL_BUTTON_LEFT, false, 150, 56);
        if (frames_since_ready == 24) SDL_WarpMouseInWindow(window.sdl(), 700, 600);
        if (frames_since_ready == 30) {
            header_menu_opened = app.nav_panels().header_menu.has_value();
            write_png(window, "kestrava-nav-header-menu.png");
            app.nav_panels().header_menu.reset();
            kestrava::app::run_guild_action(
                app, *voice_guild, kestrava::nav::MenuAction::of(kestrava::nav::MenuAction::notification_settings));
        }
        if (frames_since_ready == 38) {
            write_png(window, "kestrava-nav-notification-settings.png");
            app.nav_panels().guild_dialog.reset();
            app.select_guild(std::nullopt);
        }
        if (frames_since_ready == 44) {
            write_png(window, "kestrava-nav-home.png");
            home_shown = differs(window.read_pixels(), 90, 300, 150, 260, kestrava::window::kDark.sidebar);
            SDL_Event quit{};
            quit.type = SDL_QUIT;
            SDL_PushEvent(&quit);
        }
        return std::chrono::steady_clock::now() < bound;
    };
    const auto ended = kestrava::window::run_window({.demo = true, .data_dir = data_dir, .arguments = {}}, hooks);
    ASSERT_TRUE(ended) << ended.error();
    ASSERT_TRUE(voice_guild) << "the demo world has nobody in voice";
    EXPECT_TRUE(server_shown);
    EXPECT_TRUE(members_asked);
    EXPECT_TRUE(menu_opened) << "a secondary click on the server's tile opens its menu";
    EXPECT_TRUE(header_menu_opened) << "a click on the server's title opens its drop-down";
    EXPECT_TRUE(home_shown);
}

}  // namespace
