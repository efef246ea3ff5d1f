// The keyboard shortcuts in the demo's window, pressed as a person presses
// them: Ctrl+, opens and closes the settings window (closing the quick
// switcher), Ctrl+F gives the keyboard to the settings window's search or to
// the home view's, Ctrl+Shift+M and Ctrl+Shift+D flip the own mute and deafen.
// Pictures land in the working directory.

#include <gtest/gtest.h>

#include <SDL.h>
#include <imgui/imgui.h>
#include <imgui/imgui_internal.h>

#include <algorithm>
#include <array>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "app/app.hpp"
#include "window/window.hpp"
#include "window_test_support.hpp"

namespace {

using kestrava::App;
using kestrava::window::Window;
using window_test::kGeneral;

// Sends press and release in one go, then clears SDL's modifier state. That state is global and
// outlasts the call, so a Ctrl left set here could still apply when a later step types plain
// letters.
void chord(SDL_Keycode code, Uint16 mod) {
    window_test::key(code, true, mod);
    window_test::key(code, false, mod);
    SDL_SetModState(KMOD_NONE);
}

TEST(WindowShortcuts, SettingsSearchMuteAndDeafenFromTheKeyboard) {
    // Filled by the checks during the run and read after it. The flags start false and the strings
    // empty, so a step that never ran fails its expectation instead of passing unnoticed.
    struct Seen {
        bool switcher_opened = false, switcher_closed_by_settings = false, settings_opened = false;
        std::string settings_search;
        bool settings_closed = false;
        bool muted = false, deafened = false, unmuted = false;
        std::string home_search;
    } seen;
    // Each step acts once, then the script waits a few frames for it to show.
    struct Step {
        // Must be set: the script calls it without testing it.
        std::function<void(Window&, App&)> act;
        // May be left empty with {} when a step merely prepares the next one; the script tests it
        // before the call.
        std::function<void(Window&, App&)> check;
    };
    // The order matters, as the steps build on each other. The switcher must be open for Ctrl+, to
    // close it, and the text "voice" needs the search field that Ctrl+F focused one step earlier.
    const std::vector<Step> steps{
        {[](Window&, App&) { chord(SDLK_k, KMOD_LCTRL); },
         [&](Window&, App& app) { seen.switcher_opened = app.switcher().query.has_value(); }},
        {[](Window&, App&) { chord(SDLK_COMMA, KMOD_LCTRL); },
         [&](Window&, App& app) {
             // The switcher is open exactly when its query holds a value, even an empty one, so
             // the test is on the optional and not on the text.
             seen.switcher_closed_by_settings = !app.switcher().query;
             seen.settings_opened = app.settings_window().settings_open;
         }},
        {[](Window&, App&) { chord(SDLK_f, KMOD_LCTRL); }, {}},
        {[](Window&, App&) { window_test::person().type("voice"); },
         [&](Window& window, App& app) {
             seen.settings_search = app.settings_window().search;
             window_test::write_png(window, "kestrava-shortcuts-settings-search.png");
         }},
        {[](Window&, App&) { chord(SDLK_COMMA, KMOD_LCTRL); },
         [&](Window&, App& app) { seen.settings_closed = !app.settings_window().settings_open; }},
        {[](Window&, App&) { chord(SDLK_m, KMOD_LCTRL | KMOD_LSHIFT); },
         [&](Window& window, App& app) {
             // Deafen must still be off here, which tells a plain mute apart from the deafened
             // state that the next step reaches.
             seen.muted = app.prefs().self_mute && !app.prefs().self_deaf;
             window_test::write_png(window, "kestrava-shortcuts-muted.png");
         }},
        {[](Window&, App&) { chord(SDLK_d, KMOD_LCTRL | KMOD_LSHIFT); },
         [&](Window& window, App& app) {
             // Mute is already on from the step before, so this shows that deafening keeps it on.
             seen.deafened = app.prefs().self_mute && app.prefs().self_deaf;
             window_test::write_png(window, "kestrava-shortcuts-deafened.png");
         }},
        {[](Window&, App&) { chord(SDLK_m, KMOD_LCTRL | KMOD_LSHIFT); },
         [&](Window&, App& app) { seen.unmuted = !app.prefs().self_mute && !app.prefs().self_deaf; }},
        // The home view: its friends list and its search field.
        {[](Window&, App& app) { app.select_guild(std::nullopt); }, {}},
        {[](Window&, App&) { chord(SDLK_f, KMOD_LCTRL); }, {}},
        {[](Window&, App&) { window_test::person().type("sor"); },
         [&](Window& window, App& app) {
             seen.home_search = app.friends().search;
             window_test::write_png(window, "kestrava-shortcuts-home-search.png");
         }},
    };
    // Act comes at remainder 1 and check at remainder 11, ten frames later. Step 3, for example,
    // acts at frame 37 and checks at frame 47.
    constexpr int kFramesPerStep = 12;
    window_test::run_in_channel("kestrava-shortcuts", kGeneral, [&](Window& window, App& app, int frame) {
        const auto step = static_cast<std::size_t>(frame / kFramesPerStep);
        // Ends the run once the steps are used up: eleven steps take frames 0 to 131, and frame
        // 132 gives index 11.
        if (step >= steps.size()) return false;
        if (frame % kFramesPerStep == 1) steps[step].act(window, app);
        if (frame % kFramesPerStep == kFramesPerStep - 1 && steps[step].check) steps[step].check(window, app);
        return true;
    });
    EXPECT_TRUE(seen.switcher_opened) << "Ctrl+K opens the quick switcher";
    EXPECT_TRUE(seen.switcher_closed_by_settings) << "Ctrl+, closes the switcher";
    EXPECT_TRUE(seen.settings_opened) << "and opens the settings window";
    EXPECT_EQ(seen.settings_search, "voice") << "Ctrl+F gives the keyboard to the settings window's search";
    EXPECT_TRUE(seen.settings_closed) << "a second Ctrl+, closes the window";
    EXPECT_TRUE(seen.muted) << "Ctrl+Shift+M mutes";
    EXPECT_TRUE(seen.deafened) << "Ctrl+Shift+D deafens";
    EXPECT_TRUE(seen.unmuted) << "Ctrl+Shift+M while deafened undoes both";
    EXPECT_EQ(seen.home_search, "sor") << "Ctrl+F on the home view gives the keyboard to its search";
}

// Ctrl+/ opens the keyboard shortcuts sheet over the dimmed window: typing
// does not reach the composer behind it, a held arrow key lights its pad,
// Escape closes it, a click on the dim closes it, and Ctrl+/ toggles it.
TEST(WindowShortcuts, CtrlSlashShowsTheShortcutsSheetItsPadsLightAndItCloses) {
    struct Seen {
        // Stays empty if the sheet never shows. The pixel checks skip themselves then, and the
        // assertion after the run stops before anything dereferences it.
        std::optional<ImVec4> sheet;
        bool letters_in_sheet = false, draft_untouched = false;
        std::array<int, 3> idle_pad{}, held_pad{};
        bool closed_by_escape = false, closed_by_click = false, toggled_open = false, toggled_closed = false;
    } seen;
    std::string draft_before;
    // Finds the pad from the sheet's right edge: with that edge at 1115, x is 1115 - 268 + 116 + 7
    // = 970. The sum is in points but indexes the picture's pixels directly, so it relies on one
    // pixel to a point.
    const auto pad_pixel = [](Window& window, const ImVec4& sheet) {
        // The up pad, third of four, 7 points in from its left edge: its fill.
        const int x = static_cast<int>(sheet.z) - 268 + 58 * 2 + 7, y = static_cast<int>(sheet.y) + 26 + 25;
        const auto p = window.read_pixels().pixel(static_cast<std::size_t>(x), static_cast<std::size_t>(y));
        return std::array<int, 3>{p[0], p[1], p[2]};
    };
    struct Step {
        std::function<void(Window&, App&)> act;
        std::function<void(Window&, App&)> check;
    };
    const std::vector<Step> steps{
        {[&](Window&, App& app) {
             // Taken before the sheet opens, so the later comparison holds whatever draft the
             // channel already had.
             draft_before = app.chat().message_actions.drafts[kGeneral];
             chord(SDLK_SLASH, KMOD_LCTRL);
         },
         [&](Window& window, App&) {
             seen.sheet = window_test::area_rect("shortcuts_overlay");
             if (!seen.sheet) return;
             window_test::write_png(window, "kestrava-shortcuts-sheet.png");
             // The title's letters at its top left, the groups' below the header.
             seen.letters_in_sheet =
                 window_test::letters_in_columns(window.read_pixels(), static_cast<int>(seen.sheet->x) + 40,
                                                 static_cast<int>(seen.sheet->x) + 200,
                                                 static_cast<int>(seen.sheet->y) + 24,
                                                 static_cast<int>(seen.sheet->y) + 50);
             // The baseline for the held pad, so it must be read before the arrow goes down.
             seen.idle_pad = pad_pixel(window, *seen.sheet);
         }},
        {[](Window&, App&) { window_test::person().type("abc"); },
         [&](Window&, App& app) { seen.draft_untouched = app.chat().message_actions.drafts[kGeneral] == draft_before; }},
        {[](Window&, App&) { window_test::key(SDLK_UP, true); },
         [&](Window& window, App&) {
             if (seen.sheet) seen.held_pad = pad_pixel(window, *seen.sheet);
             window_test::write_png(window, "kestrava-shortcuts-sheet-up.png");
             // Released after the pixel and the picture are taken, since the pad is lit while the
             // key is down, and before the next step presses Escape.
             window_test::key(SDLK_UP, false);
         }},
        {[](Window&, App&) { chord(SDLK_ESCAPE, KMOD_NONE); },
         [&](Window&, App& app) { seen.closed_by_escape = !app.shortcuts_open(); }},
        {[](Window&, App&) { chord(SDLK_SLASH, KMOD_LCTRL); }, {}},
        {[](Window& window, App&) {
             // The previous step opened the sheet again after Escape closed it. This point near
             // the window's left edge lies beside the sheet, on the dim.
             SDL_WarpMouseInWindow(window.sdl(), 20, 400);
             window_test::person().click({20, 400});
         },
         [&](Window&, App& app) { seen.closed_by_click = !app.shortcuts_open(); }},
        {[](Window&, App&) { chord(SDLK_SLASH, KMOD_LCTRL); },
         [&](Window&, App& app) { seen.toggled_open = app.shortcuts_open(); }},
        {[](Window&, App&) { chord(SDLK_SLASH, KMOD_LCTRL); },
         [&](Window&, App& app) { seen.toggled_closed = !app.shortcuts_open(); }},
    };
    constexpr int kFramesPerStep = 14;
    // Each check waits for the sheet's opening slide to end.
    int held = 0;
    window_test::Awaits awaits;
    window_test::run_in_channel("kestrava-shortcuts-sheet", kGeneral, [&](Window& window, App& app, int shown) {
        // Held frames are subtracted, so the script stands still while the sheet moves. If shown
        // frame 13 finds it moving, held becomes 1 and shown frame 14 is script frame 13 again:
        // the check is retried and the act is not repeated.
        const int frame = shown - held;
        const auto step = static_cast<std::size_t>(frame / kFramesPerStep);
        if (step >= steps.size()) return false;
        if (frame % kFramesPerStep == 1) steps[step].act(window, app);
        if (frame % kFramesPerStep == kFramesPerStep - 1 && steps[step].check) {
            if (!awaits.until(window_test::layers_still(window), "the layers to stand still")) {
                ++held;
                // Keeps the run going while the wait may still succeed, and ends it once the wait
                // has given up.
                return !awaits.failed();
            }
            steps[step].check(window, app);
        }
        return true;
    });
    // An assertion and not an expectation, because the next line dereferences the rectangle.
    ASSERT_TRUE(seen.sheet) << "Ctrl+/ shows the sheet";
    EXPECT_FLOAT_EQ(seen.sheet->z - seen.sheet->x, 950) << "a 1280-point window gives the widest sheet";
    EXPECT_TRUE(seen.letters_in_sheet) << "the sheet's title is drawn";
    EXPECT_TRUE(seen.draft_untouched) << "typing with the sheet open does not reach the composer";
    // Index 2 is the blue channel. The margin of 100 levels keeps a slight change of shade from
    // counting as a lit pad.
    EXPECT_GT(seen.held_pad[2], seen.idle_pad[2] + 100) << "the held arrow lights its pad (blue)";
    EXPECT_TRUE(seen.closed_by_escape);
    EXPECT_TRUE(seen.closed_by_click) << "a click on the dim closes the sheet";
    EXPECT_TRUE(seen.toggled_open && seen.toggled_closed) << "Ctrl+/ opens and closes it";
}

// The top of the shapes the sheet's layer paints this frame, as moved by its
// opening (its shadow's included).
std::optional<float> sheet_shapes_top() {
    // Looks the window up by name in ImGui's own list, which gives null before the sheet has first
    // been drawn. An empty vertex buffer also counts as nothing painted, so callers never see the
    // starting maximum as a position.
    const ImGuiWindow* sheet = ImGui::FindWindowByName("shortcuts_overlay");
    if (!sheet || !sheet->DrawList || sheet->DrawList->VtxBuffer.empty()) return std::nullopt;
    float top = std::numeric_limits<float>::max();
    // Screen y grows downwards, so the smallest y is the highest point.
    for (const ImDrawVert& v : sheet->DrawList->VtxBuffer) top = std::min(top, v.pos.y);
    return top;
}

// Ctrl+/ opens the sheet just above the screen; it slides down, never past
// its place, and stands there with its title drawn.
TEST(WindowShortcuts, TheShortcutsSheetSlidesDownFromAboveTheScreenIntoItsPlace) {
    // Holds just the frames in which something was painted while the layers moved; the resting
    // position goes into settled_top instead.
    std::vector<float> tops;  // the shapes' top in each frame the sheet moved
    std::optional<ImVec4> settled;
    std::optional<float> settled_top;
    bool title_drawn = false;
    float screen_height = 0;
    window_test::Awaits awaits;
    window_test::run_in_channel("kestrava-shortcuts-slide", kGeneral, [&](Window& window, App&, int frame) {
        if (frame == 1) chord(SDLK_SLASH, KMOD_LCTRL);
        // The chord goes out at frame 1, so there is no sheet to look for before frame 2.
        if (frame < 2) return true;
        const auto rect = window_test::area_rect("shortcuts_overlay");
        if (!awaits.until(rect.has_value(), "the shortcuts sheet's area")) return !awaits.failed();
        const auto top = sheet_shapes_top();
        if (!window_test::layers_still(window)) {
            if (top) tops.push_back(*top);
            if (tops.size() == 4) window_test::write_png(window, "kestrava-shortcuts-sheet-sliding.png");
            // Reports a moving frame as a wait not yet met, so a sheet that never comes to rest
            // ends the run through failed() rather than keeping it going.
            awaits.until(false, "the shortcuts sheet to stand still");
            return !awaits.failed();
        }
        // Reached once the layers are still, so these values stay unset if either wait gave up,
        // and the assertion below catches that.
        settled = rect;
        settled_top = top;
        // Needed for the starting offset. With a screen 700 high and the sheet resting at y 100,
        // the first recorded top must lie 600 above the resting one, within 1.
        screen_height = ImGui::GetIO().DisplaySize.y;
        title_drawn = window_test::letters_in_columns(window.read_pixels(), static_cast<int>(rect->x) + 40,
                                                      static_cast<int>(rect->x) + 200, static_cast<int>(rect->y) + 24,
                                                      static_cast<int>(rect->y) + 50);
        window_test::write_png(window, "kestrava-shortcuts-sheet-settled.png");
        return false;
    });
    ASSERT_TRUE(settled && settled_top) << "the sheet opened and stood still";
    // With fewer than two positions the loop below would compare nothing and pass.
    ASSERT_GE(tops.size(), 2u) << "the sheet moved as it opened";
    // Moved up by the distance from its top to the screen's bottom: its bottom at the screen's top.
    EXPECT_NEAR(tops.front() - *settled_top, -(screen_height - settled->y), 1) << "it opens just above the screen";
    // Starts at 1 because each position is compared with the one before. Equal neighbours pass, so
    // a frame without progress is allowed but a step back up is not.
    for (std::size_t i = 1; i < tops.size(); ++i) {
        EXPECT_GE(tops[i], tops[i - 1]) << "it only moves down (frame " << i << ")";
        EXPECT_LE(tops[i], *settled_top) << "never past its place (frame " << i << ")";
    }
    EXPECT_TRUE(title_drawn) << "it stands with its title where its area lies";
}

}  // namespace
