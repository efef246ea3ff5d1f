// Menus opened near the window's edges lie wholly inside the window: the
// message menu, the server and channel menus with their submenus, and the
// composer's "+" menu with its schedule submenu. The pictures of the
// bottom-right case land in the working directory (the build folder). A menu
// fades in whole, its rows with its panel.

#include <gtest/gtest.h>

#include <SDL.h>
#include <imgui/imgui.h>
#include <imgui/imgui_internal.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/app.hpp"
#include "ui/context.hpp"
#include "window/run_window.hpp"
#include "window/window.hpp"
#include "window_test_support.hpp"

namespace {

using namespace std::chrono_literals;
using kestrava::App;
using kestrava::Id;
using kestrava::window::Window;

using window_test::kGeneral;

// The areas drawn last frame whose names start with `prefix` (a menu and its
// submenus, not their child regions): where they lie, and where they show
// (their clip rectangle, set when they began).
struct Drawn {
    std::string name;
    ImVec4 rect;
    ImVec4 shown;
};
std::vector<Drawn> areas_named(std::string_view prefix) {
    std::vector<Drawn> out;
    for (const ImGuiWindow* window : ImGui::GetCurrentContext()->Windows)
        if (window->Active && !window->Hidden && !(window->Flags & ImGuiWindowFlags_ChildWindow) &&
            std::string_view(window->Name).starts_with(prefix))
            out.push_back({window->Name,
                           {window->Pos.x, window->Pos.y, window->Pos.x + window->Size.x, window->Pos.y + window->Size.y},
                           {window->OuterRectClipped.Min.x, window->OuterRectClipped.Min.y,
                            window->OuterRectClipped.Max.x, window->OuterRectClipped.Max.y}});
    return out;
}

// Wholly inside the window, and wholly shown: nothing of it is clipped away.
bool inside(const Drawn& drawn, float width, float height) {
    const ImVec4& r = drawn.rect;
    const ImVec4& s = drawn.shown;
    return r.x >= 0 && r.y >= 0 && r.z <= width && r.w <= height && s.x == r.x && s.y == r.y && s.z == r.z &&
           s.w == r.w;
}

std::string describe(const std::vector<Drawn>& drawn) {
    std::string out;
    for (const auto& d : drawn)
        out += d.name + " [" + std::to_string(d.rect.x) + ", " + std::to_string(d.rect.y) + " – " +
               std::to_string(d.rect.z) + ", " + std::to_string(d.rect.w) + "] shown [" + std::to_string(d.shown.x) +
               ", " + std::to_string(d.shown.y) + " – " + std::to_string(d.shown.z) + ", " + std::to_string(d.shown.w) +
               "] ";
    return out;
}

// One menu kind: opens itself at a point, names its areas, closes. A menu
// that opens at its button (the composer's "+") is measured there once.
struct MenuKind {
    const char* name;
    const char* area_prefix;
    std::function<void(Window&, App&, ImVec2)> open;
    std::function<void(App&)> close;
    int corners = 4;
    const char* submenu_prefix = nullptr;  // a submenu named apart from its menu
};

std::vector<Drawn> areas_of(const MenuKind& kind) {
    auto drawn = areas_named(kind.area_prefix);
    if (kind.submenu_prefix)
        for (auto& submenu : areas_named(kind.submenu_prefix)) drawn.push_back(std::move(submenu));
    return drawn;
}

TEST(WindowMenus, EveryMenuOpenedAtTheFourCornersLiesInsideTheWindowWithItsSubmenu) {
    const std::vector<MenuKind> kinds{
        {"message menu", "message_menu",
         [](Window&, App& app, ImVec2 at) {
             const auto& messages = app.store().messages[kGeneral].messages;
             app.chat().message_actions.message_menu = kestrava::content::MessageMenu{
                 kGeneral, messages.back().id, {at.x, at.y}, 0};
         },
         [](App& app) { app.chat().message_actions.message_menu.reset(); }},
        {"server menu", "guild_menu",
         [](Window&, App& app, ImVec2 at) {
             app.nav_panels().guild_menu =
                 kestrava::nav::OpenMenu{*app.store().channels.at(kGeneral).guild_id, at, 0};
         },
         [](App& app) { app.nav_panels().guild_menu.reset(); }},
        {"channel menu", "channel_menu",
         [](Window&, App& app, ImVec2 at) { app.nav_panels().channel_menu = kestrava::nav::OpenMenu{kGeneral, at, 0}; },
         [](App& app) { app.nav_panels().channel_menu.reset(); }},
        {"\"+\" menu", "composer_plus_menu",
         [](Window& window, App&, ImVec2) {
             if (const auto plus = window_test::plus_button_point(window)) {
                 SDL_WarpMouseInWindow(window.sdl(), static_cast<int>(plus->x), static_cast<int>(plus->y));
                 window_test::person().click({static_cast<int>(plus->x), static_cast<int>(plus->y)});
             }
         },
         [](App&) {
             window_test::person().key(SDLK_ESCAPE);
         },
         1, "composer_schedule_menu"},
    };
    struct Outcome {
        std::string kind;
        int corner;
        std::vector<Drawn> drawn;
        bool had_submenu;
        bool inside;
    };
    std::vector<Outcome> outcomes;
    std::size_t kind = 0;
    int corner = 0, step = 0;
    float scan_y = 0;
    std::vector<Drawn> widest;  // the most levels seen while the pointer went down the menu
    window_test::run_in_channel("kestrava-menus", kGeneral, [&](Window& window, App& app, int) {
        if (kind == kinds.size()) return false;
        int width = 0, height = 0;
        SDL_GetWindowSize(window.sdl(), &width, &height);
        const float w = static_cast<float>(width), h = static_cast<float>(height);
        const ImVec2 corners[] = {{4, 4}, {w - 4, 4}, {4, h - 4}, {w - 4, h - 4}};
        ++step;
        if (step == 1) {
            kinds[kind].open(window, app, corners[corner]);
            widest.clear();
        }
        // The pointer goes down the menu's middle: a submenu row opens its level.
        if (step >= 4) {
            const auto drawn = areas_of(kinds[kind]);
            if (drawn.size() > widest.size() ||
                (drawn.size() == widest.size() && !drawn.empty() && step == 4))
                widest = drawn;
            if (!drawn.empty()) {
                const ImVec4 menu = drawn.front().rect;
                if (step == 4) scan_y = menu.y + 12;
                if (widest.size() < 2 && scan_y < menu.w - 8) {
                    SDL_WarpMouseInWindow(window.sdl(), static_cast<int>((menu.x + menu.z) / 2), static_cast<int>(scan_y));
                    scan_y += 10;
                    return true;
                }
            }
            if (corner == kinds[kind].corners - 1)
                window_test::write_png(window, std::string("kestrava-menus-bottom-right-") + kinds[kind].area_prefix + ".png");
            const bool all_inside = !widest.empty() && std::ranges::all_of(widest, [&](const Drawn& d) {
                return inside(d, w, h);
            });
            outcomes.push_back({kinds[kind].name, corner, widest, widest.size() > 1, all_inside});
            kinds[kind].close(app);
            SDL_WarpMouseInWindow(window.sdl(), width / 2, height / 2);
            step = 0;
            if (++corner == kinds[kind].corners) {
                corner = 0;
                ++kind;
            }
        }
        return true;
    });
    ASSERT_EQ(outcomes.size(), (kinds.size() - 1) * 4 + 1);
    for (const auto& outcome : outcomes) {
        EXPECT_FALSE(outcome.drawn.empty()) << outcome.kind << " at corner " << outcome.corner << " was not drawn";
        EXPECT_TRUE(outcome.inside) << outcome.kind << " at corner " << outcome.corner << ": " << describe(outcome.drawn);
    }
    // The server, channel and "+" menus have submenus: at every corner one opened on the way down.
    for (const auto& outcome : outcomes) {
        if (outcome.kind != "message menu") {
            EXPECT_TRUE(outcome.had_submenu) << outcome.kind << " at corner " << outcome.corner;
        }
    }
}

// A right-clicked channel's menu fades in as one: in the first frame it shows,
// at no opacity yet, neither its panel nor its rows (drawn in a child region
// of the menu's layer) are to be seen, and once it stands still both are.
TEST(WindowMenus, AChannelMenuFadesInWithItsRows) {
    const int x = 150, y = 255;  // the third text channel's row, over the column's quiet rows below it
    std::optional<ondrel::image::ColorImage> before;
    std::optional<ImVec4> menu;
    int changed_at_first = -1, changed_when_still = -1, step = 0;
    // Pixels of the menu's rectangle below its top row (the right-clicked row, which may change) that differ.
    const auto changed = [&](const ondrel::image::ColorImage& a, const ondrel::image::ColorImage& b) {
        int count = 0;
        for (auto py = static_cast<std::size_t>(menu->y + 40); py < static_cast<std::size_t>(menu->w); ++py)
            for (auto px = static_cast<std::size_t>(menu->x); px < static_cast<std::size_t>(menu->z); ++px) {
                const auto p = a.pixel(px, py), q = b.pixel(px, py);
                for (int c = 0; c < 3; ++c) count += std::abs(p[c] - q[c]) > 24 ? 1 : 0;
            }
        return count;
    };
    window_test::run_in_channel("kestrava-menus-fade", kGeneral, [&](Window& window, App& app, int) {
        if (++step == 1) SDL_WarpMouseInWindow(window.sdl(), x, y);
        window_test::nudge(x, y);  // the pointer stays on the row, and frames keep coming
        if (step == 6) window_test::person().secondary_click({x, y});
        if (step < 6) return true;
        auto image = window.read_pixels();
        if (!menu && (menu = window_test::area_rect("channel_menu"))) {
            changed_at_first = changed(*before, image);
            window_test::write_png(window, "kestrava-menus-fade-first.png");
        } else if (menu && window_test::layers_still(window)) {
            changed_when_still = changed(*before, image);
            window_test::write_png(window, "kestrava-menus-fade-still.png");
            app.nav_panels().channel_menu.reset();
            return false;
        }
        if (!menu) before = std::move(image);
        return step < 200;
    }, false);
    ASSERT_TRUE(menu) << "the right-click opened the channel menu";
    EXPECT_EQ(changed_at_first, 0) << "nothing of the menu shows before it fades in";
    EXPECT_GT(changed_when_still, 1000) << "the menu shows once it stands still";
}

}  // namespace
