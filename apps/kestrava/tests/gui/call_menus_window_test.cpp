// The menus a person opens around a call, opened by clicking as a person
// does and looked at: the call bar's microphone options and more options,
// and the device drop-down of the Voice & Video settings. Pictures land in
// the build folder.

#include <gtest/gtest.h>

#include <SDL.h>
#include <imgui/imgui.h>
#include <imgui/imgui_internal.h>

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/app.hpp"
#include "call/call_state.hpp"
#include "call/control_bar.hpp"
#include "call/voice_call.hpp"
#include "drawn_texts.hpp"
#include "person_walk.hpp"
#include "window/window.hpp"
#include "window_test_support.hpp"

namespace call_menus_window {

using kestrava::App;
using kestrava::window::Window;
using Step = window_test::Walk::Step;
using Kind = kestrava::hosts::VoiceMenuKind;

constexpr discord::model::Id kDemoVoice{16};

// Puts a call straight into the app's state, with no join behind it. The store must already hold
// the demo voice channel, since `at` throws for an unknown id.
void put_connected_call(App& app) {
    const auto now = app.now();
    auto call = kestrava::call::new_call(app.store().channels.at(kDemoVoice).guild_id, kDemoVoice, now,
                                         app.store().session_id);
    call.connected = true;
    // Both times are the same moment 125 seconds back, so the call counts as 2:05 old and never
    // interrupted.
    call.first_connected_at = now - std::chrono::seconds(125);
    call.connected_at = call.first_connected_at;
    app.voice_call().current = std::move(call);
    // Comes last: it is handed only the app, so the finished call has to be in `current` by then.
    kestrava::call::publish_call(app);
}

// Runs `plan`'s steps in the demo's #general, each frame's texts read.
void walk(const char* folder, const std::function<std::vector<Step>(window_test::Pointer&, window_test::DrawnTexts&,
                                                                     App&, Window&)>& plan) {
    window_test::Pointer pointer;
    window_test::DrawnTexts texts;
    std::optional<window_test::Walk> steps;
    window_test::run_in_channel(folder, window_test::kGeneral, [&](Window& window, App& app, int) {
        pointer.attach(window);
        // The plan is built once, on the first frame, because the app and window exist only inside
        // this callback. Its steps keep references to `pointer` and `texts`, which therefore have
        // to live as long as `steps`.
        if (!steps) steps.emplace(plan(pointer, texts, app, window));
        pointer.keep_frames_coming();
        const bool more = steps->next();
        // No more steps without being done means a step's condition never came true; the picture
        // shows where the walk stopped.
        if (!more && !steps->done()) window_test::write_png(window, std::string(folder) + "-stuck.png");
        // Cleared only after the steps have looked, so each condition reads the texts drawn since
        // the previous callback and none from older frames.
        texts.clear();
        return more;
    }, false);
    // Empty if the callback never ran. A failure here returns from `walk` alone; the calling test
    // goes on to its own checks.
    ASSERT_TRUE(steps);
    EXPECT_TRUE(steps->done()) << "waited for " << steps->waiting_for();
}

bool menu_is(App& app, Kind kind) {
    const auto& menu = app.call().hosts.voice_menu;
    return menu && menu->kind == kind;
}

// Every row named, drawn inside the open menu, placed on the screen (a menu is
// measured off-screen on its first frame).
bool menu_shows(const window_test::DrawnTexts& texts, const std::vector<std::string>& rows) {
    // The rectangle holds two corners: x and y are the left and top, z and w the right and bottom.
    // It also limits the search below, so the same words elsewhere in the window don't count.
    const auto menu = window_test::area_rect("##voice-menu");
    if (!menu || menu->x < 0 || menu->y < 0) return false;
    for (const auto& row : rows)
        if (!texts.shows(row, menu)) return false;
    return true;
}

TEST(WindowCallMenus, TheBarsMicrophoneAndMoreOptionsMenusOpenWithTheirRows) {
    std::optional<kestrava::call_ui::Box> bar;
    // The hook writes to a local of this test, so it has to be taken out again before the test
    // returns.
    kestrava::call_ui::set_control_bar_hook([&](const kestrava::call_ui::Box& box) { bar = box; });
    const std::vector<std::string> mic_rows = {"Input Device", "Output Device", "Input Volume", "Output Volume",
                                               "Voice Settings"};
    const std::vector<std::string> more_rows = {"Show Non-Video Participants", "Voice & Video Settings"};
    bool mic_seen = false, more_seen = false, mic_closed = false;
    float more_bottom = 0;
    walk("kestrava-call-bar-menus", [&](auto& pointer, auto& texts, App& app, Window& window) {
        // Reads `bar` without a check, so it may run only after the first step has seen the bar.
        // The steps copy this helper because the plan returns before they run. With a bar from x
        // 400 to 800, an offset of -96.5 gives 503.5, cut to 503.
        const auto at_bar = [&](float dx) {
            const float cx = (bar->x0 + bar->x1) / 2, cy = (bar->y0 + bar->y1) / 2;
            return SDL_Point{static_cast<int>(cx + dx), static_cast<int>(cy)};
        };
        return std::vector<Step>{
            {"the call's page with its bar",
             [&] {
                 window_test::open_channel(app, kDemoVoice);
                 put_connected_call(app);
             },
             [&] { return bar.has_value() && window_test::layers_still(window); }},
            {"the pointer on the microphone's arrow", [&, at_bar] { pointer.move_to(at_bar(-96.5f)); }, [] { return true; }},
            {"the microphone options", [&] { pointer.click(); },
             [&] { return menu_is(app, Kind::bar_microphone) && window_test::layers_still(window) && menu_shows(texts, mic_rows); }},
            {"the picture", [&] {
                 // Reached only once the step before has found the menu with all its rows, so the
                 // flag stands for that whole condition.
                 mic_seen = true;
                 window_test::write_png(window, "kestrava-call-bar-microphone-menu.png");
             }, [] { return true; }},
            {"the pointer on More Options", [&, at_bar] { pointer.move_to(at_bar(49.5f)); }, [] { return true; }},
            {"the more options", [&] { pointer.click(); },
             [&] {
                 // This condition is asked again each frame until it holds, so the flag is kept
                 // once set: one frame without the microphone's menu is enough.
                 mic_closed = mic_closed || !menu_is(app, Kind::bar_microphone);
                 return menu_is(app, Kind::bar_settings) && window_test::layers_still(window) && menu_shows(texts, more_rows);
             }},
            // A frame later: the menu stays open, and has taken its own height (the
            // window it shares with the microphone's menu had that menu's height).
            {"the more options settled", [] {},
             [&] {
                 // This step lets the walk go on whatever it finds; a menu that closed again shows
                 // up in the expectations after the walk.
                 more_seen = menu_is(app, Kind::bar_settings) && menu_shows(texts, more_rows);
                 if (const auto menu = window_test::area_rect("##voice-menu")) more_bottom = menu->w;
                 window_test::write_png(window, "kestrava-call-bar-more-menu.png");
                 return true;
             }},
        };
    });
    kestrava::call_ui::set_control_bar_hook({});
    EXPECT_TRUE(mic_seen) << "the arrow beside Mute opens the microphone's options";
    EXPECT_TRUE(mic_closed) << "one call menu at a time";
    EXPECT_TRUE(more_seen) << "More Options opens its menu";
    ASSERT_TRUE(bar);
    // The bar's middle less 20 is the button's top, and 8 more is the gap. For a bar from y 700 to
    // 760 the menu's bottom should be at 702, give or take 2.
    EXPECT_NEAR(more_bottom, (bar->y0 + bar->y1) / 2 - 20 - 8, 2) << "the menu stands 8 points above its button";
}

// The open list of a drop-down: its floating window in the last frame, once shown.
std::optional<ImVec4> shown_dropdown_list() {
    // Child windows are passed over, and so is a matching window without a rectangle, so an
    // earlier drop-down that is no longer shown doesn't hide the open one.
    for (const ImGuiWindow* w : GImGui->Windows)
        if (!w->ParentWindow && std::string_view(w->Name).starts_with("##dropdown"))
            if (const auto rect = window_test::area_rect(w->Name)) return rect;
    return std::nullopt;
}

TEST(WindowCallMenus, TheVoiceSettingsDeviceDropDownOpens) {
    bool row_in_list = false;
    std::optional<ImVec4> list;
    walk("kestrava-settings-device-dropdown", [&](auto& pointer, auto& texts, App& app, Window& window) {
        // The label is looked up when the step runs, not when the plan is built, as its page may
        // not be drawn yet. If it isn't found the pointer stays put, and the next step's condition
        // has to catch that.
        const auto on = [&](std::string label) {
            return Step{"the pointer on " + label, [&, label] {
                            if (const auto r = texts.find(label)) pointer.move_to(window_test::centre_of(*r));
                        }, [] { return true; }};
        };
        return std::vector<Step>{
            {"the settings gear", [&] { pointer.move_to({345, 763}); }, [] { return true; }},
            {"the settings window", [&] { pointer.click(); },
             [&] { return app.settings_window().settings_open && texts.shows("Voice & Video"); }},
            on("Voice & Video"),
            {"the Voice & Video page", [&] { pointer.click(); },
             [&] { return texts.shows("Microphone") && window_test::layers_still(window); }},
            {"the pointer on the microphone's drop-down", [&] {
                 if (const auto label = texts.find("Microphone"))
                     pointer.move_to({static_cast<int>(label->x) + 60, static_cast<int>(label->w) + 22});
             }, [] { return true; }},
            // The list is shown (not only laid out, as in its first frame) with the default's row in
            // it, and has kept its size for a frame (it follows its rows a frame late).
            {"the open drop-down's list", [&] { pointer.click(); },
             [&] {
                 // Stores this frame's rectangle and hands back the last one. A list going from
                 // 300–340 to 300–420 isn't settled; a second frame at 300–420 is.
                 const auto before = std::exchange(list, shown_dropdown_list());
                 row_in_list = list && texts.shows("System Default", list);
                 const bool settled = before && list && before->y == list->y && before->w == list->w;
                 return row_in_list && settled && window_test::layers_still(window);
             }},
            {"the picture", [&] { window_test::write_png(window, "kestrava-settings-device-dropdown.png"); },
             [] { return true; }},
            {"the list still open in the pictured frame", [] {},
             [&] { return shown_dropdown_list().has_value(); }},
        };
    });
    EXPECT_TRUE(row_in_list) << "the list shows the system's default device as a choice";
    ASSERT_TRUE(list);
    // `list` still holds the rectangle from the last time the drop-down step looked, so this
    // measures the settled list.
    EXPECT_GT(list->w - list->y, 30) << "the list has its rows' height";
}

}  // namespace call_menus_window
