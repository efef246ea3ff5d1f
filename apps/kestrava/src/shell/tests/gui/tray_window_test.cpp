// The window and the tray icon, on a private session bus under a virtual X
// server: closing the window only hides it while a tray host shows the icon,
// the tray's menu brings it back and quits; without a tray, closing quits.
// The icons the tray was handed are written as pictures.

#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/app.hpp"
#include "i18n/i18n.hpp"
#include "support/fake_desktop/private_session_bus.hpp"
#include "support/fake_desktop/status_notifier_watcher.hpp"
#include "support/png_file.hpp"
#include "window/run_window.hpp"
#include "window/window.hpp"
#include "../../../../tests/gui/window_test_support.hpp"

namespace {

using kestrava::App;
using kestrava::fake_desktop::PrivateSessionBus;
using kestrava::fake_desktop::StatusNotifierWatcher;
using kestrava::window::Window;

void close_window_as_the_window_manager_does(Window& window) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = SDL_WINDOWEVENT_CLOSE;
    event.window.windowID = SDL_GetWindowID(window.sdl());
    SDL_PushEvent(&event);
    window_test::nudge();
}

bool hidden(Window& window) { return (SDL_GetWindowFlags(window.sdl()) & SDL_WINDOW_HIDDEN) != 0; }

std::optional<std::int32_t> find_entry(StatusNotifierWatcher& tray, const std::string& label) {
    const auto menu = tray.menu();
    const auto found = std::ranges::find(menu, label, &StatusNotifierWatcher::MenuEntry::label);
    if (found == menu.end()) return std::nullopt;
    return found->id;
}

std::int32_t entry_id(StatusNotifierWatcher& tray, const std::string& label) {
    const auto id = find_entry(tray, label);
    EXPECT_TRUE(id) << label;
    return id.value_or(-1);
}

void write_icon(StatusNotifierWatcher& tray, const std::string& name) {
    for (const auto& size : tray.icon()) {
        if (size.width != 64) continue;
        std::vector<std::uint8_t> rgba(size.argb.size());
        for (std::size_t i = 0; i + 3 < rgba.size(); i += 4)
            rgba[i] = size.argb[i + 1], rgba[i + 1] = size.argb[i + 2], rgba[i + 2] = size.argb[i + 3],
            rgba[i + 3] = size.argb[i];
        test_support::write_png(name + ".png", size.width, size.height, rgba.data(), size.width * 4);
    }
}

TEST(TrayWindow, ClosingHidesTheWindowWhileATrayShowsTheIconAndItsMenuBringsItBackAndQuits) {
    PrivateSessionBus bus;
    StatusNotifierWatcher tray;
    enum class Step { wait_for_tray, closed, brought_back, quitting } step = Step::wait_for_tray;
    bool hid = false, came_back = false;
    window_test::Awaits awaits;
    kestrava::window::RunHooks hooks;
    hooks.fixed_clock = true;
    hooks.after_frame = [&](Window& window, App& app) {
        if (window_test::person_acting(window, app)) return true;
        switch (step) {
            case Step::wait_for_tray:
                window_test::nudge();
                if (!awaits.until(app.tray_icon_shown() == true, "the tray to show the icon")) return true;
                write_icon(tray, "kestrava-tray-icon");
                close_window_as_the_window_manager_does(window);
                step = Step::closed;
                return true;
            case Step::closed:
                hid = hidden(window) && app.window_hidden();
                EXPECT_TRUE(tray.click(entry_id(tray, "Open Kestrava")));
                step = Step::brought_back;
                return true;
            case Step::brought_back:
                window_test::nudge();
                if (!awaits.until(!hidden(window), "the tray's Open Kestrava to show the window")) return true;
                came_back = !app.window_hidden();
                EXPECT_TRUE(tray.click(entry_id(tray, "Quit")));
                step = Step::quitting;
                return true;
            case Step::quitting:
                window_test::nudge();
                awaits.until(false, "the tray's Quit to end the program");
                return true;
        }
        return true;
    };
    const auto ended = kestrava::window::run_window(
        {.demo = true, .data_dir = window_test::data_home() / "kestrava", .arguments = {}}, hooks);
    ASSERT_TRUE(ended) << ended.error();
    EXPECT_TRUE(hid) << "the close did not hide the window";
    EXPECT_TRUE(came_back);
    EXPECT_EQ(step, Step::quitting);
    EXPECT_FALSE(awaits.failed());
}

TEST(TrayWindow, WithoutATrayHostClosingTheWindowEndsTheProgram) {
    PrivateSessionBus bus;
    StatusNotifierWatcher tray(false);  // a watcher, but no host shows items
    bool closed = false, ever_hidden = false;
    window_test::Awaits awaits;
    kestrava::window::RunHooks hooks;
    hooks.fixed_clock = true;
    hooks.after_frame = [&](Window& window, App& app) {
        if (window_test::person_acting(window, app)) return true;
        ever_hidden = ever_hidden || hidden(window) || app.window_hidden();
        window_test::nudge();
        if (closed) {
            awaits.until(false, "the close to end the program");
            return true;
        }
        if (!awaits.until(app.tray_icon_shown().has_value(), "the bus to answer whether a tray host is there"))
            return true;
        EXPECT_EQ(app.tray_icon_shown(), false);
        close_window_as_the_window_manager_does(window);
        closed = true;
        return true;
    };
    const auto ended = kestrava::window::run_window(
        {.demo = true, .data_dir = window_test::data_home() / "kestrava", .arguments = {}}, hooks);
    ASSERT_TRUE(ended) << ended.error();
    EXPECT_TRUE(closed);
    EXPECT_FALSE(ever_hidden);
    EXPECT_FALSE(awaits.failed());
}

// The menu's Reset deletes what cannot be got back: it only opens the
// confirmation in the window, and Escape there keeps every file.
TEST(TrayWindow, TheMenusResetAsksInTheWindowAndEscapeKeepsEverything) {
    const struct {
        const char* language;
        const char* reset_label;
        const char* picture;
    } cases[] = {{"pt-BR", "Redefinir", "kestrava-tray-reset-pt-BR"}, {"en-US", "Reset", "kestrava-tray-reset-en-US"}};
    for (const auto& language : cases) {
        SCOPED_TRACE(language.language);
        PrivateSessionBus bus;
        StatusNotifierWatcher tray;
        const auto data_dir = window_test::data_home() / "kestrava";
        std::filesystem::create_directories(data_dir);
        const auto kept = data_dir / "kept-by-the-test";
        std::ofstream(kept) << "x";
        enum class Step { wait_for_menu, asked, answered, done } step = Step::wait_for_menu;
        window_test::Awaits awaits;
        int frames_asked = 0;
        kestrava::window::RunHooks hooks;
        hooks.fixed_clock = true;
        hooks.after_frame = [&](Window& window, App& app) {
        if (window_test::person_acting(window, app)) return true;
            window_test::nudge();
            switch (step) {
                case Step::wait_for_menu: {
                    kestrava::i18n::set_language(language.language);
                    if (!awaits.until(app.tray_icon_shown() == true, "the tray to show the icon")) return true;
                    const auto reset = find_entry(tray, language.reset_label);
                    if (!awaits.until(reset.has_value(), "the menu in the language")) return true;
                    EXPECT_TRUE(tray.click(*reset));
                    step = Step::asked;
                    return true;
                }
                case Step::asked:
                    if (!awaits.until(app.reset_asked(), "the confirmation to open")) return true;
                    // Its opening motion over (a third of a second of the window's fixed clock).
                    if (++frames_asked < window_test::kSettleFrames) return true;
                    window_test::write_png(window, std::string(language.picture) + ".png");
                    window_test::person().key(SDLK_ESCAPE);
                    step = Step::answered;
                    return true;
                case Step::answered:
                    if (!awaits.until(!app.reset_asked(), "Escape to close the confirmation")) return true;
                    step = Step::done;
                    window_test::quit();
                    return true;
                case Step::done: return true;
            }
            return true;
        };
        const auto ended = kestrava::window::run_window({.demo = true, .data_dir = data_dir, .arguments = {}}, hooks);
        kestrava::i18n::set_language("");
        ASSERT_TRUE(ended) << ended.error();
        EXPECT_EQ(step, Step::done);
        EXPECT_TRUE(std::filesystem::exists(kept));
        EXPECT_FALSE(awaits.failed());
    }
}

}  // namespace
