// Texts that must stay readable in a light colour theme, chosen in Appearance
// as a person does: the window's title over the gradient with its server's
// initials, the rail's hover
// card, a tooltip, a field of the channel settings that takes the text edit's
// own colours, and the quiet buttons at the start of a direct conversation
// (Remove Friend, Block). Each is judged on the picture: inside the text's rectangle the
// lightest and darkest pixels must stand apart as ink on paper does. And the
// controls of Appearance (switches, swatches) in the Light theme and under a
// light colour theme, judged on the picture the same way.

#include <gtest/gtest.h>

#include <SDL.h>
#include <imgui/imgui.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "app/app.hpp"
#include "style/chosen_theme.hpp"
#include "style/theme.hpp"
#include "drawn_texts.hpp"
#include "picture_contrast.hpp"
#include "settings_scene.hpp"
#include "ui/person.hpp"
#include "window/window.hpp"
#include "window_test_support.hpp"

namespace {

using kestrava::window::Window;
using window_test::fill_contrast;
using window_test::ink_contrast;

std::optional<ImVec4> drawn_in(const std::vector<window_test::DrawnTexts::Drawn>& drawn, std::string_view text,
                               const ImVec4& within) {
    std::optional<ImVec4> found;
    for (const auto& d : drawn)
        if (d.text == text && d.rect.x >= within.x && d.rect.z <= within.z && d.rect.y >= within.y &&
            d.rect.w <= within.w)
            found = d.rect;
    return found;
}

// Light grey on white reads about 1.2, a plain body text over 7.
constexpr double kReadable = 3.0;
// A tile's fill against what it lies on: a faint tint reads about 1.05.
constexpr double kTileStandsOut = 1.3;

TEST(LightTheme, TextsKeepTheirContrastInALightColourTheme) {
    // The user panel's gear, the eighth colour theme's tile, the home tile, the open channel row's gear.
    constexpr SDL_Point kGear{345, 763}, kCottonCandy{435 + 58 * 7, 533}, kHomeTile{36, 51}, kChannelGear{350, 153},
                        kFolderTile{36, 205};
    const ImVec4 kRail{0, 32, 72, 800}, kSidebar{0, 0, 320, 800}, kPage{320, 0, 1280, 800}, kTitleBar{80, 0, 1200, 32}, kCard{60, 0, 400, 200},
        kFieldArea{360, 120, 1280, 800};
    window_test::DrawnTexts texts;
    window_test::Awaits awaits;
    std::vector<window_test::DrawnTexts::Drawn> drawn;
    enum class Phase { open_settings, open_appearance, pick_theme, tooltip, close_settings, title, card, open_folder,
                       open_settings_of_channel, overview, close_channel_settings, open_home, open_dm, friend_buttons,
                       done };
    Phase phase = Phase::open_settings;
    SDL_Point pointer{1270, 790};
    int since = 0;
    std::optional<ImVec4> target;
    double title = 0, title_initials = 0, tooltip = 0, card = 0, field = 0, folder_tiles = 0, folder_initials = 0,
           remove_friend = 0, block = 0, title_bar_edges = 0;
    bool light_gradient = false;
    window_test::run_in_channel(
        "light-theme", window_test::kGeneral,
        [&](Window& window, kestrava::App& app, int) {
            for (auto& d : window_test::DrawnTexts::take()) drawn.push_back(std::move(d));
            SDL_WarpMouseInWindow(window.sdl(), pointer.x, pointer.y);
            window_test::nudge(pointer.x, pointer.y);
            ++since;
            // A part of the window that did not change is not drawn again: what
            // was drawn holds, the last drawing of a text where it is now.
            const auto next = [&](Phase to) { phase = to, since = 0, target.reset(); };
            // Points the pointer at `at` and clicks there two frames later.
            const auto click = [&](SDL_Point at) {
                if (since == 1) pointer = at;
                if (since == 3) window_test::person().click({at.x, at.y});
            };
            const auto centre = [](const ImVec4& r) {
                return SDL_Point{static_cast<int>((r.x + r.z) / 2), static_cast<int>((r.y + r.w) / 2)};
            };
            // The text's rectangle once drawn and the layers stand still; the click count starts then.
            const auto find = [&](std::string_view text, const ImVec4& within, std::string_view what) {
                if (!target) target = drawn_in(drawn, text, within);
                const bool ready = awaits.until(target && window_test::layers_still(window), what);
                if (!ready) since = 0;
                return ready;
            };
            switch (phase) {
            case Phase::open_settings:
                click(kGear);
                if (since > 3 && awaits.until(app.settings_window().settings_open, "the settings window"))
                    next(Phase::open_appearance);
                break;
            case Phase::open_appearance:
                if (!find("Appearance", kSidebar, "Appearance in the settings sidebar")) break;
                click(centre(*target));
                if (since > 3 && app.settings_window().settings_page == kestrava::settings::UserSettingsPage::appearance)
                    next(Phase::pick_theme);
                break;
            case Phase::pick_theme:
                if (!find("Colour Themes", kPage, "the colour themes")) break;
                click(kCottonCandy);
                light_gradient = kestrava::style::current_theme().light && kestrava::style::current_theme().gradient;
                if (since > 3 && awaits.until(light_gradient, "a light colour theme")) {
                    next(Phase::tooltip);
                    pointer = {kCottonCandy.x, kCottonCandy.y - 60};  // off the clicked tile for a frame
                    drawn.clear();  // from here on, texts in the new theme
                }
                break;
            case Phase::tooltip:  // the tile's name, shown once the pointer left the clicked tile and came back
                pointer = kCottonCandy;
                // A tooltip that appears is measured unseen in its first frame.
                if (!find("Cotton Candy", kPage, "the colour theme's tooltip") ||
                    !awaits.until(window_test::area_rect("##Tooltip_00").has_value(), "the tooltip in sight"))
                    break;
                tooltip = ink_contrast(window, *target);
                window_test::write_png(window, "kestrava-light-theme-tooltip.png");
                next(Phase::close_settings);
                break;
            case Phase::close_settings:
                pointer = {1270, 790};
                if (since == 2) window_test::key(SDLK_ESCAPE, true);
                if (since == 3) window_test::key(SDLK_ESCAPE, false);
                if (since > 3 && awaits.until(!app.settings_window().settings_open && window_test::layers_still(window),
                                              "the settings window closed"))
                    next(Phase::title);
                break;
            case Phase::title:
                // The server's name is the title of its channel.
                if (!find("Crab Harbor", kTitleBar, "the window's title")) break;
                title = ink_contrast(window, *target);
                // The server has no icon: its initials stand in a box left of the title.
                if (const auto initials = drawn_in(drawn, kestrava::ui::acronym("Crab Harbor"), kTitleBar))
                    title_initials = ink_contrast(window, *initials);
                {
                    // Above the window's buttons and tools: the bar's own fill at each edge and a little in.
                    const float right = ImGui::GetIO().DisplaySize.x - 1;
                    title_bar_edges = std::max(fill_contrast(window, {1, 2}, {12, 2}),
                                               fill_contrast(window, {right, 2}, {right - 11, 2}));
                }
                window_test::write_png(window, "kestrava-light-theme-window.png");
                next(Phase::card);
                break;
            case Phase::card:
                pointer = kHomeTile;
                if (!find("Direct Messages", kCard, "the home tile's hover card")) break;
                card = ink_contrast(window, *target);
                window_test::write_png(window, "kestrava-light-theme-rail-card.png");
                next(Phase::open_folder);
                break;
            case Phase::open_folder: {
                // The demo's folder holds two servers without icons: their tiles show their initials.
                const bool folder_open = !app.nav_panels().open_folders.empty();
                if (!folder_open) click(kFolderTile);
                if (!folder_open && (since < 4 || !awaits.until(folder_open, "the folder open"))) break;
                pointer = {1270, 790};
                // A server of the folder other than the one open, whose tile shows no selection.
                const auto& guilds = app.store().guilds;
                const auto open = app.store().channels.at(window_test::kGeneral).guild_id;
                auto server = guilds.end();
                for (const auto& folder : app.store().folders)
                    for (const std::uint64_t id : folder.guild_ids)
                        if (folder.id && folder.guild_ids.size() > 1 && kestrava::Id(id) != open) server = guilds.find(kestrava::Id(id));
                if (server == guilds.end()) break;
                if (!find(kestrava::ui::acronym(server->second.name), kRail, "a folder's server tile")) break;
                // The tile's fill beside its initials against the folder's fill beside the tile: the tile is
                // 40 wide and the folder's fill 48, about the tile's middle.
                const ImVec2 middle{(target->x + target->z) / 2, (target->y + target->w) / 2};
                folder_tiles = fill_contrast(window, {target->x - 2, middle.y}, {middle.x + 22.5f, middle.y});
                folder_initials = ink_contrast(window, *target);
                window_test::write_png(window, "kestrava-light-theme-folder.png");
                next(Phase::open_settings_of_channel);
                break;
            }
            case Phase::open_settings_of_channel:
                click(kChannelGear);
                if (since > 3 && awaits.until(app.server_settings().draft.has_value(), "the channel's settings"))
                    next(Phase::overview);
                break;
            case Phase::overview:
                pointer = {1270, 790};
                // The channel's name in the Overview's name field, below the page's title.
                if (!find("general", kFieldArea, "the channel's name in its field")) break;
                field = ink_contrast(window, *target);
                window_test::write_png(window, "kestrava-light-theme-channel-name.png");
                next(Phase::close_channel_settings);
                break;
            case Phase::close_channel_settings:
                if (since == 2) window_test::key(SDLK_ESCAPE, true);
                if (since == 3) window_test::key(SDLK_ESCAPE, false);
                if (since > 3 && awaits.until(!app.server_settings().draft.has_value() && window_test::layers_still(window),
                                              "the channel's settings closed"))
                    next(Phase::open_home);
                break;
            case Phase::open_home:
                click(kHomeTile);
                if (since > 3 && awaits.until(!app.place().guild.has_value(), "the home page")) {
                    next(Phase::open_dm);
                    drawn.clear();
                }
                break;
            case Phase::open_dm:
                // The direct conversation with a friend: its beginning offers Remove Friend and Block.
                if (!find("Marlow", kSidebar, "the friend's conversation in the sidebar")) break;
                click(centre(*target));
                if (since > 3) next(Phase::friend_buttons);
                break;
            case Phase::friend_buttons:
                pointer = {1270, 790};
                if (!find("Remove Friend", kPage, "Remove Friend at the conversation's start")) break;
                remove_friend = ink_contrast(window, *target);
                if (const auto shown = drawn_in(drawn, "Block", kPage)) block = ink_contrast(window, *shown);
                window_test::write_png(window, "kestrava-light-theme-friend-buttons.png");
                next(Phase::done);
                return false;
            case Phase::done:
                return false;
            }
            return true;
        },
        false);
    EXPECT_EQ(phase, Phase::done);
    EXPECT_TRUE(light_gradient);
    EXPECT_GE(title, kReadable) << "the title over the gradient";
    EXPECT_GE(title_initials, kReadable) << "the server's initials beside the title";
    EXPECT_LT(title_bar_edges, 1.15) << "the title bar's gradient reaches both edges of the window";
    EXPECT_GE(tooltip, kReadable) << "a tooltip";
    EXPECT_GE(card, kReadable) << "the rail's hover card";
    EXPECT_GE(folder_tiles, kTileStandsOut) << "a folder's server tile against the folder's fill";
    EXPECT_GE(folder_initials, kReadable) << "a folder's server tile's initials";
    EXPECT_GE(field, kReadable) << "the channel name field's text";
    EXPECT_GE(remove_friend, kReadable) << "Remove Friend on its quiet fill";
    EXPECT_GE(block, kReadable) << "Block on its quiet fill";
}

// What a person sees of Appearance's controls at one moment, as contrast ratios on the picture.
struct ControlsSeen {
    double off_track = 0, off_knob = 0, on_track = 0, on_knob = 0, first_swatch = 0, chosen_check = 0;
};

// On the 1280 × 800 window, with the page at its top: "Same as Device Theme"'s
// switch (off), "Sync theme across my devices"' (on), the first colour theme's
// swatch and the chosen one at `chosen`.
ControlsSeen controls_seen(const Window& window, SDL_Point chosen) {
    constexpr float kSwitchLeft = 1067, kDeviceY = 223, kSyncY = 706, kBeside = 1125;
    const ImVec2 kFirstSwatch{435, 533};
    const auto cx = static_cast<float>(chosen.x), cy = static_cast<float>(chosen.y);
    return {.off_track = fill_contrast(window, {kSwitchLeft + 32, kDeviceY}, {kBeside, kDeviceY}),
            .off_knob = fill_contrast(window, {kSwitchLeft + 12, kDeviceY}, {kSwitchLeft + 32, kDeviceY}),
            .on_track = fill_contrast(window, {kSwitchLeft + 8, kSyncY}, {kBeside, kSyncY}),
            .on_knob = fill_contrast(window, {kSwitchLeft + 28, kSyncY}, {kSwitchLeft + 8, kSyncY}),
            // The swatch's outline against the page it lies on and the disc inside it, both the page's colour.
            .first_swatch = ink_contrast(window, {kFirstSwatch.x - 25, kFirstSwatch.y - 2, kFirstSwatch.x - 19, kFirstSwatch.y + 2}),
            .chosen_check = ink_contrast(window, {cx - 6, cy - 6, cx + 6, cy + 6})};
}

void expect_controls_stand_out(const ControlsSeen& seen, std::string_view theme) {
    constexpr double kStandsOut = 3.0;
    EXPECT_GE(seen.off_track, kStandsOut) << theme << ": an off switch's track against the page";
    EXPECT_GE(seen.off_knob, kStandsOut) << theme << ": an off switch's knob against its track";
    EXPECT_GE(seen.on_track, kStandsOut) << theme << ": an on switch's track against the page";
    EXPECT_GE(seen.on_knob, kStandsOut) << theme << ": an on switch's knob against its track";
    EXPECT_GE(seen.first_swatch, kStandsOut) << theme << ": the first colour theme's swatch, the page's colour, by its outline";
    EXPECT_GE(seen.chosen_check, kStandsOut) << theme << ": the chosen swatch's check";
}

// Appearance in the Light theme, then under Cotton Candy (a light colour
// theme), both picked as a person does: every switch and swatch stands out
// from the page, and the chosen swatch shows its check.
TEST(LightTheme, AppearancesSwitchesAndSwatchesStandOutInLightAndALightColourTheme) {
    using window_test::run_settings_scene;
    constexpr SDL_Point kLight{435, 368}, kDefaultColours{493, 533}, kCottonCandy{435 + 58 * 7, 533}, kAway{1250, 780};
    window_test::DrawnTexts texts;
    window_test::SidebarEntryClick entry;
    std::optional<int> opened;
    std::optional<ControlsSeen> light, cotton_candy;
    bool light_installed = false, colour_theme_installed = false;
    run_settings_scene({
        .picture = "kestrava-light-controls-cotton-candy-below",
        .step = [&](Window& window, kestrava::App& app, int frame) {
            const auto drawn = window_test::DrawnTexts::take();
            if (!entry.step(window, drawn, frame, "Appearance")) return;
            if (!opened) opened = frame;
            const int at = frame - *opened;
            // A click, then the pointer off the page so that nothing shows hovered.
            const auto click = [&](SDL_Point target, int when) {
                if (at == when) window_test::person().click(target);
                if (at == when + 1) window_test::person().move_to(kAway);
            };
            click(kLight, 2);
            if (at >= 20 && !light && window_test::layers_still(window)) {
                light_installed = kestrava::style::current_theme().light && !kestrava::style::current_theme().gradient;
                light = controls_seen(window, app.prefs().theme_color == "none" ? kDefaultColours : SDL_Point{435, 533});
                window_test::write_png(window, "kestrava-light-controls-light.png");
            }
            if (!light) return;
            click(kCottonCandy, 40);
            if (at >= 60 && !cotton_candy && window_test::layers_still(window)) {
                colour_theme_installed = app.prefs().theme_color == "preset:5" && kestrava::style::current_theme().light;
                cotton_candy = controls_seen(window, kCottonCandy);
                window_test::write_png(window, "kestrava-light-controls-cotton-candy.png");
            }
            // The rest of the section: its other switches and the zoom slider.
            if (cotton_candy && at == 70) window_test::person().move_to({760, 500});
            if (cotton_candy && at >= 72 && at < 80) {
                SDL_Event wheel{};
                wheel.type = SDL_MOUSEWHEEL;
                wheel.wheel.y = -3;
                wheel.wheel.preciseY = -3.0f;
                SDL_PushEvent(&wheel);
            }
            if (at == 84) window_test::person().move_to(kAway);
        },
        .frames = 110,
        .ready = [&](kestrava::App&) { return opened && cotton_candy; },
        .ready_what = "Appearance under Cotton Candy",
    });
    ASSERT_TRUE(light && cotton_candy);
    EXPECT_TRUE(light_installed) << "the Light theme, no gradient";
    EXPECT_TRUE(colour_theme_installed) << "Cotton Candy over the light theme";
    expect_controls_stand_out(*light, "Light");
    expect_controls_stand_out(*cotton_candy, "Cotton Candy");
}

}  // namespace
