// The composer's tools in a hidden window: the command list, option rows, the
// poll editor and the "+" menu, saved as a PNG; clicks become choices.
#include <gtest/gtest.h>


#include <boost/json/parse.hpp>

#include <filesystem>

#include "content/compose_view.hpp"
#include "content/tests/gui/shared_gui.hpp"
#include "support/png_file.hpp"

namespace kestrava::content {
namespace {

TEST(ComposeTools, PickerFormPollAndMenu) {
    auto& gui = test::shared_gui();
    const ui::Palette palette = ui::Palette::dark();
    const std::vector<CommandEntry> entries = {
        {"Helper", {}, "Ping the bot", std::nullopt,
         boost::json::parse(R"({"name": "ping", "options": [{"type": 3, "name": "target", "required": true}]})")},
        {"Built-in", {}, "Appends a shrug", std::nullopt, boost::json::parse(R"({"name": "shrug", "builtin": true})")},
    };
    std::vector<const CommandEntry*> rows;
    for (const auto& e : entries) rows.push_back(&e);
    PickerState picker;
    std::optional<CommandSelection> selection;
    const auto definition = boost::json::parse(R"({"type": 4, "name": "count", "description": "How many",
        "choices": [{"name": "One", "value": 1}, {"name": "Two", "value": 2}]})").as_object();
    std::string count_value = "2";
    std::string text_value;
    bool submit = false;
    PollForm form;
    form.question = "Lunch?";
    form.answers[0].text = "Pizza";
    PollRequests poll;
    bool submenu = false;
    std::optional<ComposerAction> chosen;

    const auto draw = [&] {
        // Each tool in a region of its own width, as the composer gives it.
        ImGui::SetCursorScreenPos({16, 16});
        ImGui::BeginChild("picker", {480, 660});
        command_picker(palette, rows, false, std::nullopt, picker, selection);
        ImGui::Dummy({0, 16});
        command_option_row(palette, definition, true, {}, {}, count_value, submit);
        command_option_row(palette, boost::json::parse(R"({"type": 3, "name": "note", "description": "Anything"})").as_object(),
                           false, {}, {}, text_value, submit);
        ImGui::EndChild();
        ImGui::SetCursorScreenPos({560, 16});
        ImGui::BeginChild("poll", {440, 660});
        poll = poll_editor(palette, form, false, 440);
        ImGui::EndChild();
        ImGui::SetCursorScreenPos({1060, 16});
        ImGui::BeginChild("menu", {200, 300});
        chosen = composer_menu(palette, std::nullopt, true, submenu);
        ImGui::EndChild();
    };
    gui.frame(draw);
    const auto image = gui.frame(draw, true);
    const auto path = std::filesystem::canonical("/proc/self/exe").parent_path() / "content_compose_tools.png";
    ASSERT_TRUE(
        test_support::write_png(path.c_str(), 1300, 700, image.rgba.data(), static_cast<int>(image.width()) * 4));

    const auto click = [&](ImVec2 at) { test::click(gui, at, draw); };
    // The first command row lies under its section heading.
    click({200, 60});
    ASSERT_TRUE(selection);
    EXPECT_EQ(selection->section, "Helper");
    EXPECT_EQ(command_title(entries[0]), "/ping");
    // The menu's first item is "Upload a File".
    click({1100, 34});
    EXPECT_EQ(chosen, ComposerAction::upload_file);
    EXPECT_FALSE(submenu);
}

TEST(ComposeTools, ChoiceItems) {
    const auto items = choice_items(boost::json::parse(R"([{"name": "Five", "value": 5}, {"name": "Cat", "value": "cat"}, 7])"));
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].value, "5");
    EXPECT_EQ(items[0].label, "Five");
    EXPECT_EQ(items[1].value, "cat");
}

TEST(ComposeTools, AppsRailFiltersTheListBySource) {
    auto& gui = test::shared_gui();
    const ui::Palette palette = ui::Palette::dark();
    const std::vector<CommandEntry> entries = {
        {"Helper", {}, "Ping the bot", std::nullopt, boost::json::parse(R"({"name": "ping"})")},
        {"Helper", {"add"}, "Add a role", std::nullopt, boost::json::parse(R"({"name": "role"})")},
        {"Weather", {}, "Today's weather", std::nullopt, boost::json::parse(R"({"name": "forecast"})")},
        {"Built-in", {}, "Appends a shrug", std::nullopt, boost::json::parse(R"({"name": "shrug", "builtin": true})")},
    };
    const auto sections = command_sections(entries);
    ASSERT_EQ(sections.size(), 3u);
    EXPECT_EQ(sections[1].label, "Weather");
    std::optional<std::string> filter;
    PickerState picker;
    std::optional<CommandSelection> selection;
    std::vector<const CommandEntry*> all;
    for (const auto& e : entries) all.push_back(&e);
    std::vector<const CommandEntry*> shown;
    const std::optional<std::string> no_error;
    const ImVec4 rect{16, 16, 536, 376};
    const auto draw = [&] {
        shown = rows_in_section(all, filter);
        apps_rail(palette, rect, {palette.bg_floating, palette.bg_selected, ui::warm_gray(51)}, sections, filter,
                  {shown, false, no_error}, picker, selection);
    };
    const auto click = [&](ImVec2 at) {
        test::click(gui, at, draw);
        gui.frame(draw);  // the list as the new filter leaves it
    };
    gui.frame(draw);  // the pop-up takes input from its second frame
    // The rail's cells: 32 points square, centred in its 52, from 12 below the top, 40 apart.
    const auto cell = [&](int i) { return ImVec2{rect.x + 26, rect.y + 12 + 16 + 40.0f * static_cast<float>(i)}; };
    click(cell(1));
    EXPECT_EQ(filter, "Weather");
    EXPECT_EQ(shown.size(), 1u);
    const auto image = gui.frame(draw, true);
    const auto path = std::filesystem::canonical("/proc/self/exe").parent_path() / "content_apps_rail.png";
    ASSERT_TRUE(
        test_support::write_png(path.c_str(), 560, 400, image.rgba.data(), static_cast<int>(image.width()) * 4));
    click(cell(1));
    EXPECT_EQ(filter, std::nullopt) << "the chosen source again clears the filter";
    click(cell(0));
    EXPECT_EQ(filter, "Helper");
    EXPECT_EQ(shown.size(), 2u);
    EXPECT_FALSE(selection);
    // The list starts 8 beyond the rail: its first row (under the heading) picks the command.
    click({rect.x + 52 + 8 + 200, rect.y + 8 + 30 + 25});
    ASSERT_TRUE(selection);
    EXPECT_EQ(selection->command.at("name"), "ping");
}

}  // namespace
}  // namespace kestrava::content
