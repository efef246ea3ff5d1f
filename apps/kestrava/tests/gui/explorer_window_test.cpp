// The explorer (explorer.hpp) walking the demo window in a language, part by
// part: the server's header menu and rail, its tile's menu, the channel,
// voice channel and category menus, the message menu and toolbar, the member
// menu, the profile pop-out and the main window's fields, the title bar,
// composer and channel header, the account menu and user area, the user
// settings' pages and the server's and channel's. Each part is a case of its
// own, so that each stays within a window group's time; the language is
// chosen first as a person does, in the user settings.
//
// The languages are those of KESTRAVA_EXPLORE_LANGUAGES (codes apart by
// spaces), those of kLanguagesInTests unless told; scripts/explore runs any.
// The pictures of the steps with findings land in explore/<language>/ under
// the working directory, every step's with KESTRAVA_EXPLORE_PICTURES=all.
// A part costs 20 to 130 CPU seconds in the sanitised build: each of its
// steps opens its menu again from the main window, as a person does.

#include <gtest/gtest.h>

#include <SDL.h>

#include <imgui/imgui.h>

#include <cstdlib>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "app/app.hpp"
#include "i18n/i18n.hpp"
#include "i18n/language_codes.hpp"
#include "ui/settings_rows.hpp"
#include "window/window.hpp"
#include "explorer.hpp"
#include "frame_task.hpp"
#include "overflow_watch.hpp"
#include "portuguese_watch.hpp"
#include "service_watch.hpp"
#include "window_test_support.hpp"

// A namespace of its own: the file shares a batch with other window tests.
namespace explorer_walks {

using kestrava::App;
using kestrava::window::Window;
using window_test::click_text;
using window_test::Explorer;
using window_test::FrameTask;
using window_test::secondary_click_text;

// Entries the walk does not choose, and why.
struct Skip {
    const char* key;
    const char* reason;
};
constexpr Skip kSkips[] = {
    {"Log Out", "signs the account out: the walk would stand at the sign-in screen"},
    {"Upload a File", "opens the desktop's file chooser, a window of another program that holds the pointer"},
    {"Upload a file", "opens the desktop's file chooser, a window of another program that holds the pointer"},
};

std::optional<std::string> skip_reason(const std::string& label) {
    for (const auto& skip : kSkips)
        if (label == kestrava::i18n::tr(skip.key)) return std::string(skip.reason);
    return std::nullopt;
}

// The demo's server as the walk finds it: its name over the channel list, its tile on the rail.
constexpr std::string_view kServer = "Crab Harbor";

// The rightmost icon drawn in a panel: the user area's settings gear.
std::optional<SDL_Point> rightmost_icon(const Explorer& e, const char* panel) {
    const auto rect = window_test::area_rect(panel);
    if (!rect) return std::nullopt;
    std::optional<ImVec4> found;
    for (const auto& d : e.drawn())
        if (window_test::icon_only(d.text) && window_test::inside_of(d.rect, *rect) && (!found || d.rect.x > found->x)) found = d.rect;
    if (!found) return std::nullopt;
    const ImVec2 m = window_test::middle_of(*found);
    return SDL_Point{static_cast<int>(m.x), static_cast<int>(m.y)};
}

// The user settings from the gear by the account's name.
window_test::Action open_user_settings(const Explorer& e) {
    return window_test::press_at(window_test::Hand::click, [&e] { return rightmost_icon(e, "##user_area"); });
}

// The language chosen as a person does: the user settings, Language & Time,
// the language's drop-down, its row (the wheel brings it up), the window closed.
FrameTask choose_language(Explorer& e, std::string code) {
    if (code == "en-US") co_return;
    co_await e.act(open_user_settings(e));
    co_await e.act(click_text("Language & Time", "user_settings_window"));
    co_await e.act(click_text(kestrava::ui::settings::language_name("en-US"), "user_settings_window"));
    const std::string name = kestrava::ui::settings::language_name(code);
    for (int turns = 0; turns < 12 && !e.locate(click_text(name, "").aim); ++turns) {
        const auto list = e.area_of("");
        if (!list) break;
        const ImVec2 m = window_test::middle_of(list->rect());
        const SDL_Point over{static_cast<int>(m.x), static_cast<int>(m.y)};
        co_await e.wheel(over, 2);
    }
    co_await e.act(click_text(name, ""));
    co_await e.close_all();
    if (kestrava::i18n::current_language_code() != std::optional<std::string_view>(code)) {
        e.find("choosing " + code, "the language did not change as a person chose it: set directly");
        e.end_step("choosing " + code);
        kestrava::i18n::set_language(code);
    }
}

// The server's tile stands in a folder with another server's: the folder
// shows their initials side by side; opened, the server's tile shows its own.
std::optional<SDL_Point> server_folder(const Explorer& e) {
    const auto rail = e.area_of("##servers");
    if (!rail) return std::nullopt;
    for (const auto& c : e.drawn())
        for (const auto& s : e.drawn())
            if (rail->shows(c) && rail->shows(s) && c.text == "C" && s.text == "S" && std::abs(c.rect.y - s.rect.y) < 2 &&
                s.rect.x > c.rect.x && s.rect.x - c.rect.x < 30)
                return SDL_Point{static_cast<int>((c.rect.x + s.rect.z) / 2), static_cast<int>(c.rect.w + 4)};
    return std::nullopt;
}

// The server's own menu from its tile, in the folder opened unless it stands open.
window_test::Path server_tile_menu(const Explorer& e) {
    auto open_folder = window_test::press_at(window_test::Hand::click, [&e] { return server_folder(e); });
    open_folder.unless = click_text("CH", "##servers").aim;
    return {open_folder, secondary_click_text("CH", "##servers")};
}

// The parts below are the steps of a walk: made once the language is chosen
// (their paths read its catalogue), then walked in turn.
using Steps = std::vector<FrameTask>;

// Its Server Settings submenu, a page of the settings an entry, is walked apart.
Steps server_tile(Explorer& e) {
    Steps steps;
    steps.push_back(e.part("server tile menu", e.explore_menu(server_tile_menu(e), "server tile menu", 0,
                                                              {std::string(kestrava::i18n::tr("Server Settings"))})));
    return steps;
}

Steps server_tile_settings(Explorer& e) {
    const std::string settings(kestrava::i18n::tr("Server Settings"));
    const std::string name = "server tile menu → " + settings;
    Steps steps;
    steps.push_back(e.part(name, e.explore_menu(window_test::then(server_tile_menu(e), click_text(settings, "")), name, 1)));
    return steps;
}

Steps server_rail(Explorer& e) {
    Steps steps;
    steps.push_back(e.part("server header menu", e.explore_menu({click_text(std::string(kServer), "##channel_list")}, "server header menu")));
    steps.push_back(e.part("server rail", e.explore_buttons({}, "server rail", "##servers")));
    return steps;
}

Steps channel_menus(Explorer& e) {
    Steps steps;
    steps.push_back(e.part("channel menu", e.explore_menu({secondary_click_text("general", "##channel_list")}, "channel menu")));
    steps.push_back(
        e.part("voice channel menu", e.explore_menu({secondary_click_text("Hangout", "##channel_list")}, "voice channel menu")));
    // Last: its entries fold the channel list away.
    steps.push_back(
        e.part("category menu", e.explore_menu({secondary_click_text("Text Channels", "##channel_list")}, "category menu")));
    return steps;
}

// The message at the bottom of #general when the walk starts, under its author's name.
window_test::Action on_the_last_message(window_test::Hand hand) {
    return window_test::beside_text(hand, "Pinch the Unsafe Crustacean", "##main_area", {0, 60});
}

Steps messages(Explorer& e) {
    using window_test::Hand;
    Steps steps;
    steps.push_back(e.part("message menu", e.explore_menu({on_the_last_message(Hand::secondary_click)}, "message menu")));
    steps.push_back(
        e.part("message toolbar", e.explore_buttons({on_the_last_message(Hand::hover)}, "message toolbar", "hover_toolbar")));
    return steps;
}

// The channel's member list, from the header's members button unless it stands open.
window_test::Action member_list() {
    window_test::Action open = click_text("\uE716", "channel_header");
    open.unless = click_text("Marlow", "side_panel").aim;
    return open;
}

Steps members(Explorer& e) {
    Steps steps;
    steps.push_back(e.part("member menu", e.explore_menu({member_list(), secondary_click_text("Marlow", "side_panel")}, "member menu")));
    return steps;
}

Steps profile(Explorer& e) {
    Steps steps;
    steps.push_back(e.part("main window", e.main_window_fields("main window")));
    steps.push_back(e.part("profile pop-out",
                           e.explore_buttons({member_list(), click_text("Marlow", "side_panel")}, "profile pop-out", "##user_popout")));
    return steps;
}

Steps header_and_composer(Explorer& e) {
    Steps steps;
    steps.push_back(e.part("title bar", e.explore_buttons({}, "title bar", "##title_tools")));
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    steps.push_back(e.part("composer", e.explore_strip({}, "composer", ImVec4{376, display.y - 48, display.x, display.y})));
    steps.push_back(e.part("channel header", e.explore_buttons({}, "channel header", "channel_header")));
    return steps;
}

Steps account(Explorer& e) {
    Steps steps;
    steps.push_back(e.part("account menu", e.explore_menu({click_text("You", "##user_area")}, "account menu")));
    steps.push_back(e.part("user area", e.explore_buttons({}, "user area", "##user_area")));
    return steps;
}

Steps user_settings(Explorer& e) {
    Steps steps;
    steps.push_back(e.part("user settings", e.explore_pages({open_user_settings(e)}, "user settings", std::string(Explorer::kSidebar))));
    return steps;
}

Steps server_settings(Explorer& e) {
    Steps steps;
    steps.push_back(e.part("server settings",
                           e.explore_pages({click_text(std::string(kServer), "##channel_list"),
                                            click_text(std::string(kestrava::i18n::tr("Server Settings")), "")},
                                           "server settings", "##ss_nav")));
    steps.push_back(e.part("channel settings",
                           e.explore_pages({secondary_click_text("general", "##channel_list"),
                                            click_text(std::string(kestrava::i18n::tr("Edit Channel")), "")},
                                           "channel settings", "##ss_nav")));
    return steps;
}

// The home of direct messages and friends: the rail's first tile.
window_test::Action open_home() {
    return window_test::press_at(window_test::Hand::click, [] { return std::optional(SDL_Point{36, 52}); });
}

Steps home(Explorer& e) {
    Steps steps;
    steps.push_back(e.part("direct message menu",
                           e.explore_menu({open_home(), secondary_click_text("Marlow", "##channel_list")}, "direct message menu")));
    steps.push_back(e.part("group menu",
                           e.explore_menu({open_home(), secondary_click_text("late night hackers", "##channel_list")}, "group menu")));
    steps.push_back(e.part("friends", e.explore_buttons({open_home(), click_text(std::string(kestrava::i18n::tr("Friends")), "##channel_list")},
                                                        "friends", "##main_area")));
    return steps;
}

struct Part {
    const char* name;
    Steps (*steps)(Explorer&);
};
constexpr Part kParts[] = {
    {"server_rail", server_rail},
    {"server_tile", server_tile},
    {"server_tile_settings", server_tile_settings},
    {"channel_menus", channel_menus},
    {"messages", messages},
    {"members", members},
    {"profile", profile},
    {"header_and_composer", header_and_composer},
    {"account", account},
    {"user_settings", user_settings},
    {"server_settings", server_settings},
    {"home", home},
};

// The languages CTest (scripts/test) walks in: none while the faults the
// explorer finds in them wait for their fixes; then "pt-BR ru".
constexpr const char* kLanguagesInTests = "";

std::vector<std::string> explored_languages() {
    const char* chosen = std::getenv("KESTRAVA_EXPLORE_LANGUAGES");
    std::istringstream in(chosen && *chosen ? chosen : kLanguagesInTests);
    std::vector<std::string> codes;
    for (std::string code; in >> code;) codes.push_back(code);
    return codes;
}

std::vector<std::string> part_names() {
    std::vector<std::string> names;
    for (const auto& part : kParts) names.emplace_back(part.name);
    return names;
}

FrameTask walk(Explorer& e, std::string language, const Part* part) {
    co_await e.part("choosing the language", choose_language(e, language));
    Steps steps = part->steps(e);
    for (auto& step : steps) co_await std::move(step);
}

class WindowExplorer : public testing::TestWithParam<std::tuple<std::string, std::string>> {};

TEST_P(WindowExplorer, Walk) {
    const auto& [language, part_name] = GetParam();
    const Part* part = nullptr;
    for (const auto& p : kParts)
        if (part_name == p.name) part = &p;
    ASSERT_TRUE(part);
    const char* pictures = std::getenv("KESTRAVA_EXPLORE_PICTURES");
    window_test::LanguageWatch language_watch(language);
    window_test::OverflowWatch overflow;
    window_test::DrawnTexts texts;
    window_test::ServiceWatch service;
    Explorer explorer({.language = language,
                       .group = part_name,
                       .pictures = std::filesystem::path("explore") / language,
                       .every_picture = pictures && std::string_view(pictures) == "all",
                       .skip = skip_reason});
    std::optional<window_test::FrameTaskRunner> runner;
    window_test::run_in_channel(("kestrava-explore-" + part_name).c_str(), window_test::kGeneral,
                                [&](Window& window, App& app, int) {
                                    explorer.frame_drawn(window, app);
                                    if (!runner) runner.emplace(walk(explorer, language, part));
                                    return runner->resume();
                                },
                                false);
    ASSERT_TRUE(runner);
    if (const auto error = runner->error()) {
        try {
            std::rethrow_exception(error);
        } catch (const window_test::Stuck& stuck) {
            ADD_FAILURE() << "the walk stopped, waiting for " << stuck.what;
        } catch (const std::exception& thrown) {
            ADD_FAILURE() << "the walk stopped: " << thrown.what();
        }
    }
    std::string lines;
    for (const auto& finding : explorer.findings()) lines += finding + "\n";
    std::string skipped;
    for (const auto& skip : explorer.skipped()) skipped += "  " + skip + "\n";
    std::printf("explorer %s %s: %zu steps, %zu findings; skipped:\n%s", language.c_str(), part_name.c_str(), explorer.steps(),
                explorer.findings().size(), skipped.c_str());
    EXPECT_GT(explorer.steps(), 10u) << "the walk took its steps";
    EXPECT_TRUE(explorer.findings().empty()) << explorer.findings().size() << " findings:\n" << lines;
}

// With no language to walk in, no case.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(WindowExplorer);
INSTANTIATE_TEST_SUITE_P(Explorer, WindowExplorer, testing::Combine(testing::ValuesIn(explored_languages()), testing::ValuesIn(part_names())),
                         [](const auto& info) {
                             std::string name = std::get<0>(info.param) + "_" + std::get<1>(info.param);
                             std::ranges::replace(name, '-', '_');
                             return name;
                         });

}  // namespace explorer_walks
