// The local look preferences as a person meets them in the window: the demo
// account's gradient name in its messages, menu rows by the visual density,
// and menus that open and close with or without their animations. Pictures
// land in the working directory.

#include <gtest/gtest.h>

#include <SDL.h>
#include <imgui/imgui.h>
#include <imgui/imgui_internal.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "app/app.hpp"
#include "overlays/overlay_state.hpp"
#include "persistence/local_prefs.hpp"
#include "window/window.hpp"
#include "window_test_support.hpp"

namespace {

using kestrava::App;
using kestrava::LocalPrefs;
using kestrava::window::Window;

using window_test::kGeneral;

// The data directory of a run, with these preferences saved in it.
template <class Change>
const char* with_prefs(const char* folder, Change change) {
    LocalPrefs prefs;
    change(prefs);
    LocalPrefs::save(window_test::data_home() / folder, prefs);
    return folder;
}

// Rows of the last message where the first lit pixel of its name is blue
// and one a few points to its right pink: the demo account's name runs from
// #5865f2 to #eb459e (blends of them on its glyphs' edges).
int gradient_rows(const ondrel::image::ColorImage& image) {
    int rows = 0;
    // The last message's lines, just above the composer.
    for (std::size_t y = image.height() - 140; y + 80 < image.height(); ++y) {
        std::optional<std::size_t> first;
        for (std::size_t x = 440; x < 560; ++x) {
            const auto p = image.pixel(x, y);
            if (p[0] + p[1] + p[2] < 250) continue;
            if (!first) {
                if (p[2] <= p[0] + 30) break;  // not a blue start
                first = x;
            } else if (x - *first < 40 && p[0] > p[2] + 10) {
                ++rows;
                break;
            }
        }
    }
    return rows;
}

// The picture of #general after the demo account sent a line, once it stands still.
ondrel::image::ColorImage general_picture(const char* folder, const std::string& png) {
    ondrel::image::ColorImage picture;
    int sent_at = -1;
    window_test::Awaits awaits;
    window_test::run_in_channel(folder, kGeneral, [&](Window& window, App& app, int frame) {
        if (frame == 10) window_test::person().type("Tide check");
        if (frame == 12) window_test::key(SDLK_RETURN, true);
        if (frame == 13) window_test::key(SDLK_RETURN, false);
        const auto& list = app.store().messages.at(kGeneral).messages;
        if (sent_at < 0 && !list.empty() && list.back().author.id == app.store().me->id) sent_at = frame;
        if (frame <= 13) return true;
        if (!awaits.until(sent_at >= 0 && frame >= sent_at + 20 && window_test::layers_still(window),
                          "the sent line in #general, standing still"))
            return !awaits.failed();
        picture = window.read_pixels();
        window_test::write_png(window, png);
        return false;
    });
    return picture;
}

TEST(WindowStyles, TheDemoAccountsNameRunsThroughItsGradientUnlessStylesAreOff) {
    const auto styled = general_picture(with_prefs("kestrava-names-on", [](LocalPrefs&) {}), "kestrava-names-on.png");
    const auto plain = general_picture(with_prefs("kestrava-names-off", [](LocalPrefs& p) { p.name_styles = false; }),
                                       "kestrava-names-off.png");
    ASSERT_GT(styled.width(), 0u);
    ASSERT_GT(plain.width(), 0u);
    EXPECT_GE(gradient_rows(styled), 3) << "\"You\" goes from blue to pink";
    EXPECT_EQ(gradient_rows(plain), 0) << "with display-name styles off every name is plain";
}

// The channel menu opened by a right-click on a channel row, as it stands
// once opened; `on_shown` sees each frame from the one it first shows in.
template <class OnShown>
void open_channel_menu(const char* folder, OnShown on_shown) {
    const int x = 150, y = 255;  // the third text channel's row
    int step = 0;
    bool shown = false;
    window_test::run_in_channel(folder, kGeneral, [&](Window& window, App& app, int) {
        if (++step == 1) SDL_WarpMouseInWindow(window.sdl(), x, y);
        window_test::nudge(x, y);
        if (step == 6) window_test::person().secondary_click({x, y});
        if (step < 6) return true;
        if (!shown && !window_test::area_rect("channel_menu")) return step < 200;
        shown = true;
        return on_shown(window, app) && step < 400;
    }, false);
    EXPECT_TRUE(shown) << "the right-click opened the channel menu";
}

TEST(WindowStyles, MenuRowsFollowTheVisualDensity) {
    float heights[3] = {0, 0, 0};
    for (std::uint8_t density = 0; density < 3; ++density) {
        const std::string folder = "kestrava-density-" + std::to_string(density);
        open_channel_menu(with_prefs(folder.c_str(), [&](LocalPrefs& p) { p.ui_density = density; }),
                          [&](Window& window, App&) {
                              if (!window_test::layers_still(window)) return true;
                              const auto menu = window_test::area_rect("channel_menu");
                              if (menu) heights[density] = menu->w - menu->y;
                              window_test::write_png(window, folder + ".png");
                              return false;
                          });
    }
    // Every row is 6 points lower in Compact and 6 higher in Spacious; the menu has more than five.
    EXPECT_GT(heights[1] - heights[0], 5 * 6.0f) << heights[0] << " " << heights[1];
    EXPECT_FLOAT_EQ(heights[2] - heights[1], heights[1] - heights[0]) << heights[2];
}

TEST(WindowStyles, WithAnimationsOffAMenuShowsWholeAtOnceAndClosesAtOnce) {
    std::optional<ondrel::image::ColorImage> first, later;
    std::optional<ImVec4> menu_pixels;  // the menu's rectangle in the pictures
    int escape_at = -1, frames = 0;
    bool moved = false, gone_at_once = false;
    open_channel_menu(with_prefs("kestrava-animations-off", [](LocalPrefs& p) { p.open_animations = false; }),
                      [&](Window& window, App&) {
                          ++frames;
                          moved = moved || !window_test::layers_still(window);
                          // Its first frame only measures it: it shows from the next.
                          if (frames == 2) {
                              first = window.read_pixels();
                              const float scale = window.pixels_per_point();
                              if (const auto menu = window_test::area_rect("channel_menu"))
                                  menu_pixels = ImVec4{menu->x * scale, menu->y * scale, menu->z * scale, menu->w * scale};
                          }
                          if (frames == 5) later = window.read_pixels();
                          window_test::key_over_frames(frames, 6, SDLK_ESCAPE);
                          if (frames == 6) escape_at = frames;
                          if (frames > 6 && !window_test::area_rect("channel_menu")) {
                              gone_at_once = window_test::layers_still(window);
                              return false;
                          }
                          return frames < 40;
                      });
    ASSERT_TRUE(first && later && menu_pixels);
    // The first shown frame's menu is the standing one: nothing fades or zooms in. Only the
    // menu is compared: the chat behind it may still take pictures decoded meanwhile.
    int differ = 0;
    const auto bound = [](float v, std::size_t size) { return std::clamp<std::size_t>(static_cast<std::size_t>(std::max(v, 0.0f)), 0, size); };
    for (std::size_t y = bound(menu_pixels->y, first->height()); y < bound(menu_pixels->w, first->height()); ++y)
        for (std::size_t x = bound(menu_pixels->x, first->width()); x < bound(menu_pixels->z, first->width()); ++x)
            for (int c = 0; c < 3; ++c) differ += std::abs(first->pixel(x, y)[c] - later->pixel(x, y)[c]) > 24 ? 1 : 0;
    EXPECT_LT(differ, 50) << "the menu showed whole in its first frame";
    EXPECT_FALSE(moved) << "no layer moved";
    EXPECT_GT(escape_at, 0);
    EXPECT_TRUE(gone_at_once) << "the menu closed without a fade";
}

TEST(WindowStyles, AClosingMenuFadesInItsOwnPlaceNotOverEverything) {
    int frames = 0, escape_at = -1, fading_frames = 0;
    bool in_place = true;
    open_channel_menu("kestrava-animations-on", [&](Window& window, App&) {
        ++frames;
        if (escape_at < 0) {
            if (window_test::layers_still(window)) escape_at = frames + 1;  // standing: close it
            return frames < 80;
        }
        window_test::key_over_frames(frames, escape_at, SDLK_ESCAPE);
        if (window_test::area_rect("channel_menu")) return frames < 80;
        if (window_test::layers_still(window)) return false;  // the fade ended
        kestrava::ui::ContextScope scope(window.widgets());
        // The fading picture is a list of its own among the windows' lists,
        // owned by no window and before the list painted over every layer.
        const ImDrawData& data = *ImGui::GetDrawData();
        int copy = -1, over_all = data.CmdListsCount;
        for (int i = 0; i < data.CmdListsCount; ++i) {
            bool owned = false;
            for (const ImGuiWindow* w : GImGui->Windows) owned = owned || w->DrawList == data.CmdLists[i];
            const ImDrawList* list = data.CmdLists[i];
            if (list == GImGui->Viewports[0]->DrawLists[1]) over_all = i;
            else if (!owned && list != GImGui->Viewports[0]->DrawLists[0]) copy = i;
        }
        in_place = in_place && copy >= 0 && copy < over_all;
        if (++fading_frames == 2) window_test::write_png(window, "kestrava-menu-closing.png");
        return frames < 80;
    });
    EXPECT_GT(escape_at, 0) << "the menu stood still";
    EXPECT_GT(fading_frames, 0) << "the menu faded out";
    EXPECT_TRUE(in_place) << "the fading picture lay among the layers, not over every one";
}

// The bottom edges of chips in a rectangle of the picture, lowest first: runs
// of 20 to 120 pixels of one colour a little lighter than the card's fill
// (the card's own border is longer, its button far lighter).
struct Edge {
    int y, x0, x1;
};
std::vector<Edge> chip_edges(const ondrel::image::ColorImage& image, ImVec4 r) {
    const auto at = [&](int x, int y) { return image.pixel(static_cast<std::size_t>(x), static_cast<std::size_t>(y)); };
    const auto fill = at(static_cast<int>(r.x) + 6, static_cast<int>(r.w) - 6);
    // A chip's outline is a grey a little lighter than the card (not the green button below the chips).
    const auto lighter = [&](const auto& p) {
        const int d = (p[0] + p[1] + p[2]) - (fill[0] + fill[1] + fill[2]);
        const int spread = std::max({p[0], p[1], p[2]}) - std::min({p[0], p[1], p[2]});
        return d >= 12 && d <= 120 && spread <= 24;
    };
    std::vector<Edge> out;
    for (int y = static_cast<int>(r.w) - 2; y > static_cast<int>(r.y); --y) {
        int run = 0;
        for (int x = static_cast<int>(r.x) + 2; x < static_cast<int>(r.z) - 1; ++x) {
            const auto p = at(x, y);
            const bool same = run > 0 && p[0] == at(x - 1, y)[0] && p[1] == at(x - 1, y)[1] && p[2] == at(x - 1, y)[2];
            if (same) {
                ++run;
                continue;
            }
            if (run >= 20 && run <= 120) out.push_back({y, x - run, x});
            run = lighter(p) ? 1 : 0;
        }
    }
    return out;
}

TEST(WindowStyles, AServerProfileShowsThreeTraitChipsAndAMoreChipListingTheRest) {
    enum class Stage { open, shown, hovering, done } stage = Stage::open;
    std::optional<SDL_Point> more;
    int frames = 0;
    bool listed = false;
    window_test::run_in_channel("kestrava-trait-chips", kGeneral, [&](Window& window, App& app, int) {
        ++frames;
        switch (stage) {
        case Stage::open:
            app.overlays().toggle_guild_profile(app.store().channels.at(kGeneral).guild_id.value(), {420, 200},
                                                app.frames(), app.commands());
            stage = Stage::shown;
            return true;
        case Stage::shown: {
            const auto card = window_test::area_rect("##guild_profile_popup");
            const auto& profiles = app.overlays().guild_profiles;
            if (!card || profiles.empty() || !window_test::layers_still(window)) return frames < 300;
            window_test::write_png(window, "kestrava-trait-chips.png");
            const auto edges = chip_edges(window.read_pixels(), *card);
            if (edges.empty()) return false;
            // The lowest row's last chip: "+ 2 more".
            Edge last = edges.front();
            for (const Edge& e : edges)
                if (e.y == last.y && e.x1 > last.x1) last = e;
            more = SDL_Point{(last.x0 + last.x1) / 2, last.y - 8};
            SDL_WarpMouseInWindow(window.sdl(), more->x, more->y);
            stage = Stage::hovering;
            return true;
        }
        case Stage::hovering:
            window_test::nudge(more->x, more->y);
            for (const ImGuiWindow* w : GImGui->Windows)
                if (w->Active && (w->Flags & ImGuiWindowFlags_Tooltip) && w->Size.y > 40) listed = true;
            if (!listed || !window_test::layers_still(window)) return frames < 400;
            window_test::write_png(window, "kestrava-trait-chips-more.png");
            stage = Stage::done;
            return false;
        case Stage::done: return false;
        }
        return false;
    });
    EXPECT_TRUE(more) << "the card drew its chips";
    EXPECT_TRUE(listed) << "the pointer on \"+ 2 more\" lists the two other traits";
}

}  // namespace
