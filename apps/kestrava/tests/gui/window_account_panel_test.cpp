// The account panel at the bottom of the sidebar, clicked as a person does:
// the person opens the account menu above the panel and closes it again,
// and the own profile it asks for is kept; mute and deafen switch the own
// voice state (unmuting while deafened also undeafens); the arrows beside
// them open and close the microphone's and the speaker's options menus.
// The own user wears a nameplate. The microphone's menu lists the devices
// the audio layer gives and a click on one takes it. Pictures land in the
// working directory (the build folder).

#include <gtest/gtest.h>

#include <SDL.h>
#include <imgui/imgui.h>

#include <optional>
#include <string>
#include <vector>

#include "app/app.hpp"
#include "hosts/call_state.hpp"
#include "hosts/device_menus.hpp"
#include "app/store_pages.hpp"
#include "real_backend_window.hpp"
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

// The options menu open after a click: its kind, and whether it stands at the arrow clicked.
struct OpenOptions {
    std::optional<kestrava::hosts::VoiceMenuKind> kind;
    bool at_arrow = false;
    bool operator==(const OpenOptions&) const = default;
};

TEST(WindowAccountPanel, APressOpensTheMenuAndTheButtonsSwitchMuteAndDeafen) {
    std::optional<ImVec4> panel, menu;
    bool menu_after_second_click = true;
    bool own_profile_kept = false;
    std::vector<Voice> voices;
    std::vector<OpenOptions> options;
    int mute_x = 0, deafen_x = 0, input_x = 0, output_x = 0, middle_y = 0;
    int at = 0;  // the frame the open menu is measured at
    std::chrono::steady_clock::time_point opened_at;
    window_test::run_in_channel("kestrava-account-panel", kGeneral, [&](Window& window, App& app, int frame) {
        const auto click = [&](int x) {
            SDL_WarpMouseInWindow(window.sdl(), x, middle_y);
            window_test::person().click({x, middle_y});
        };
        const auto open_options = [&](int x) {
            const auto& open = app.call().hosts.voice_menu;
            if (!open) return OpenOptions{};
            const float fx = static_cast<float>(x), fy = static_cast<float>(middle_y);
            return OpenOptions{open->kind, open->anchor.contains(fx, fy)};
        };
        if (frame == 1) {
            ::discord::model::Collectibles worn;
            worn.nameplate = ::discord::model::Nameplate{.asset = "nameplates/sample/", .palette = "berry", .label = {}};
            app.store().me->collectibles = std::move(worn);
        }
        if (frame == 2) {
            panel = area_rect("##user_area");
            if (!panel) return false;
            middle_y = static_cast<int>(panel->w - 29);
            // Mute, its arrow, deafen, its arrow and settings, from the right edge inwards.
            const int buttons_left = static_cast<int>(panel->z - 6 - 3 * 32 - 2 * 14);
            mute_x = buttons_left + 16;
            input_x = buttons_left + 32 + 7;
            deafen_x = buttons_left + 46 + 16;
            output_x = buttons_left + 46 + 32 + 7;
            window_test::write_png(window, "kestrava-account-panel.png");
            click(static_cast<int>(panel->x + 40));
            opened_at = app.now();
        }
        // The menu grows when the own card's profile arrives: it is measured two
        // frames after that, once its size has settled, and once its opening
        // motion has ended (on the window's clock).
        if (frame >= 8 && at == 0 && app.cached_profile(app.store().me->id, std::nullopt) &&
            app.now() - opened_at >= std::chrono::milliseconds(450))
            at = frame + 2;
        if (at == 0) return true;
        if (frame == at) {
            menu = area_rect("##account_menu");
            window_test::write_png(window, "kestrava-account-menu.png");
            click(static_cast<int>(panel->x + 40));
        }
        if (frame == at + 6) {
            menu_after_second_click = app.account_menus().menu.has_value();
            own_profile_kept = app.cached_profile(app.store().me->id, std::nullopt) != nullptr;
            click(mute_x);
        }
        const auto voice = [&] { return Voice{app.prefs().self_mute, app.prefs().self_deaf}; };
        if (frame == at + 10) voices.push_back(voice()), click(deafen_x);
        if (frame == at + 14) voices.push_back(voice()), click(mute_x);
        if (frame == at + 18) {
            voices.push_back(voice());
            click(deafen_x);
        }
        if (frame == at + 22) {
            voices.push_back(voice());
            window_test::write_png(window, "kestrava-account-panel-deafened.png");
            click(deafen_x);  // back as it was
        }
        if (frame == at + 26) click(input_x);
        if (frame == at + 30) options.push_back(open_options(input_x)), click(input_x);
        if (frame == at + 34) options.push_back(open_options(input_x)), click(output_x);
        if (frame == at + 38) options.push_back(open_options(output_x)), click(input_x);
        if (frame == at + 42) options.push_back(open_options(input_x)), click(input_x);
        if (frame == at + 46) options.push_back(open_options(input_x));
        return frame < at + 46;
    });
    ASSERT_TRUE(panel) << "the user area was drawn";
    ASSERT_TRUE(menu) << "a click on the person opened the account menu";
    EXPECT_LE(menu->w, panel->y - 8 + 0.5f) << "the menu opens above the panel";
    EXPECT_GE(menu->x, 0.0f);
    EXPECT_FALSE(menu_after_second_click) << "a second click closes the menu";
    const std::vector<Voice> expected{{true, false}, {true, true}, {false, false}, {false, true}};
    EXPECT_EQ(voices, expected) << "mute, deafen, unmute (undeafens too), deafen";
    EXPECT_TRUE(own_profile_kept) << "the own profile the menu asked for is kept";
    using K = kestrava::hosts::VoiceMenuKind;
    const std::vector<OpenOptions> expected_options{
        {K::account_microphone, true}, {}, {K::account_output, true}, {K::account_microphone, true}, {}};
    EXPECT_EQ(options, expected_options) << "input opens, closes; output opens; input replaces it, closes";
}

// A pointer resting on "Input Device" unfolds the devices listed; a fast
// click on one takes it, saves it and closes the menu; the speaker's menu
// then shows its own device row.
TEST(WindowAccountPanel, TheMicrophoneMenuListsTheDevicesAndAClickTakesOne) {
    std::optional<ImVec4> menu, list, output_menu;
    std::optional<std::uint8_t> unfolded;
    bool closed_after_pick = false;
    std::optional<std::string> chosen_id, chosen_name;
    int pointer_x = 900, pointer_y = 200, input_x = 0, output_x = 0, arrow_y = 0;
    int list_row_y = 0, list_x = 0, click_frame = 0, list_seen = 0;
    window_test::Awaits awaits;
    window_test::run_in_channel("kestrava-device-menu", kGeneral, [&](Window& window, App& app, int frame) {
        window_test::nudge(pointer_x, pointer_y);
        const auto point_at = [&](int x, int y) {
            pointer_x = x, pointer_y = y;
            SDL_WarpMouseInWindow(window.sdl(), x, y);
        };
        if (frame == 1) {
            app.call().interface.list_audio_devices = [] {
                return kestrava::hosts::AudioDeviceLists{
                    .inputs = {{"alsa_input.usb", "USB Mic"}, {"alsa_input.pci", "Built-in Microphone"}},
                    .outputs = {{"alsa_output.pci", "Built-in Speakers"}},
                    .default_input_name = "Built-in Microphone",
                    .default_output_name = "Built-in Speakers"};
            };
            const auto panel = area_rect("##user_area");
            if (!panel) return false;
            arrow_y = static_cast<int>(panel->w - 29);
            const int buttons_left = static_cast<int>(panel->z - 6 - 3 * 32 - 2 * 14);
            input_x = buttons_left + 32 + 7;
            output_x = buttons_left + 46 + 32 + 7;
            point_at(input_x, arrow_y);
        }
        if (frame == 2) window_test::person().click({input_x, arrow_y});
        if (frame == 6) {
            menu = area_rect("##voice-menu");
            if (!menu) return false;
            point_at(static_cast<int>(menu->x + 60), static_cast<int>(menu->y + 8 + 26));  // "Input Device"
        }
        // The listing runs on its own thread: wait for its rows.
        if (frame >= 10 && !list) {
            const auto& open = app.call().hosts.voice_menu;
            if (open && open->open_list != 0 && app.call().devices.lists()) {
                const auto shown = area_rect("##voice-menu-list");
                if (shown && list_seen == 0) list_seen = frame;
                if (shown && list_seen != 0 && frame == list_seen + 20) {  // once it has faded in
                    list = shown;
                    unfolded = open->open_list;
                    window_test::write_png(window, "kestrava-device-menu.png");
                    // The row under "Default": the first device listed. The pointer goes
                    // there sideways through the list's left part.
                    list_x = static_cast<int>(shown->x + 40);
                    list_row_y = static_cast<int>(shown->y + 8 + 36 + 18);
                    point_at(list_x, list_row_y);
                }
            }
        }
        if (frame >= 10 && !awaits.until(list.has_value(), "the input devices listed beside the menu"))
            return !awaits.failed();
        if (list) {
            if (click_frame == 0) {
                click_frame = frame + 2;
            } else if (frame == click_frame) {
                window_test::person().click({list_x, list_row_y});
            } else if (frame == click_frame + 4) {
                closed_after_pick = !app.call().hosts.voice_menu.has_value();
                chosen_id = app.voice_prefs().input_device.value_or("none");
                chosen_name = app.voice_prefs().input_name.value_or("none");
                point_at(output_x, arrow_y);
            } else if (frame == click_frame + 6) {
                window_test::person().click({output_x, arrow_y});
            } else if (frame == click_frame + 30) {
                output_menu = area_rect("##voice-menu");
                window_test::write_png(window, "kestrava-output-menu.png");
                return false;
            }
            return true;
        }
        return true;
    }, false);
    ASSERT_TRUE(menu) << "the arrow opened the microphone's menu";
    EXPECT_FLOAT_EQ(menu->z - menu->x, 206 + 16) << "the rows' width and the frame's margins";
    ASSERT_TRUE(list) << "the input devices unfolded beside the menu";
    EXPECT_EQ(unfolded, kestrava::hosts::kInputDeviceList);
    EXPECT_NEAR(list->x, menu->z - 5, 0.5f) << "the list overlaps the menu by 5";
    EXPECT_EQ(chosen_id, "alsa_input.usb");
    EXPECT_EQ(chosen_name, "USB Mic");
    EXPECT_TRUE(closed_after_pick) << "a device picked closes the menu";
    ASSERT_TRUE(output_menu) << "the speaker's arrow opened its menu";
    EXPECT_LT(output_menu->w - output_menu->y, menu->w - menu->y) << "the speaker's menu has fewer rows";
}

// The menu asks the service for the Orbs balance; the pointer moved up the
// rows unfolds the Orbs pop-up beside its row, and its Quests button opens
// the Quests page, which asks for the quests.
TEST(WindowAccountPanel, TheOrbsRowLeadsToTheQuestsPage) {
    window_test::RealBackendScene scene("kestrava-account-orbs");
    scene.http().on("GET", "/api/v9/users/@me/virtual-currency/balance", [](const test_support::HttpRequestSeen&) {
        return test_support::HttpReply::json(200, R"({"balance": 1234})");
    });
    scene.http().on("GET", "/api/v9/quests/@me", [](const test_support::HttpRequestSeen&) {
        return test_support::HttpReply::json(200, R"({"quests": []})");
    });
    std::optional<ImVec4> menu, popup;
    std::optional<std::uint8_t> page;
    std::size_t balance_asks = 0;
    std::chrono::steady_clock::time_point unfolded_at;
    int y = 0, hovered_at = 0, clicked_at = 0;
    window_test::Awaits awaits;
    scene.run([&](Window& window, App& app, int frame) {
        const auto panel = area_rect("##user_area");
        if (frame == 1) {
            if (!panel) return false;
            const int x = static_cast<int>(panel->x + 40), my = static_cast<int>(panel->w - 29);
            SDL_WarpMouseInWindow(window.sdl(), x, my);
            window_test::person().click({x, my});
            return true;
        }
        auto& state = app.account_menus().menu;
        if (!clicked_at && !state) return frame < 200;
        if (!hovered_at) {
            menu = area_rect("##account_menu");
            // Up from the menu's last row, 6 points a frame, until the Orbs row unfolds its pop-up;
            // the balance comes from the fake through the network thread.
            if (!awaits.until(menu && app.result("orbs-balance"), "the menu with the fake's Orbs balance"))
                return !awaits.failed();
            y = y == 0 ? static_cast<int>(menu->w - 12) : y - 6;
            SDL_WarpMouseInWindow(window.sdl(), static_cast<int>(menu->x + 60), y);
            window_test::nudge(static_cast<int>(menu->x + 60), y);
            if (state->flags.orbs_open) {
                hovered_at = frame;
                unfolded_at = app.now();
            }
            return y > menu->y && frame < 400;
        }
        if (!clicked_at) {
            popup = area_rect("##orbs_balance");
            // Pictured once its opening motion has ended (on the window's clock).
            if (app.now() - unfolded_at < std::chrono::milliseconds(450) || !popup) return frame < hovered_at + 120;
            window_test::write_png(window, "kestrava-account-orbs.png");
            // Quests: the first button, under the 40-point balance and 16 of space, inside 16 of margin.
            const int bx = static_cast<int>(popup->x + 16 + 74), by = static_cast<int>(popup->y + 16 + 40 + 16 + 20);
            SDL_WarpMouseInWindow(window.sdl(), bx, by);
            window_test::person().click({bx, by});
            // The quests' own request asks for the balance again; the menu's ask comes before.
            balance_asks = scene.requests_to("GET", "/api/v9/users/@me/virtual-currency/balance").size();
            clicked_at = frame;
            return true;
        }
        page = kestrava::app::store_tab(app);
        const bool asked = !scene.requests_to("GET", "/api/v9/quests/@me").empty();
        if (!awaits.until(page && asked && frame > clicked_at + 20, "the Quests page and its request at the fake"))
            return !awaits.failed();
        window_test::write_png(window, "kestrava-account-orbs-quests.png");
        return false;
    });
    EXPECT_EQ(balance_asks, 1u) << "the open menu asks for the balance once";
    ASSERT_TRUE(menu);
    ASSERT_TRUE(popup) << "no Orbs pop-up beside the row";
    EXPECT_GE(popup->x, menu->z) << "the pop-up stands right of the menu";
    EXPECT_EQ(page, std::optional<std::uint8_t>(2)) << "the Quests page is shown";
    EXPECT_FALSE(scene.requests_to("GET", "/api/v9/quests/@me").empty()) << "the Quests page asks for the quests";
}

}  // namespace
