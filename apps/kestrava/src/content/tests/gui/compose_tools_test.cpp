// The composer's tools in a hidden window: the command list, option rows, the
// poll editor and the "+" menu, saved as a PNG; clicks become choices.
#include <gtest/gtest.h>

#include <stb_image_write.h>

#include <boost/json/parse.hpp>

#include <filesystem>

#include "content/compose_view.hpp"
#include "content/tests/gui/shared_gui.hpp"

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
    ASSERT_TRUE(stbi_write_png(path.c_str(), 1300, 700, 4, image.rgba.data(), static_cast<int>(image.width()) * 4));

    const auto click = [&](ImVec2 at) {
        gui.pointer(at, false);
        gui.frame(draw);
        gui.pointer(at, true);
        gui.frame(draw);
        gui.pointer(at, false);
        gui.frame(draw);
        gui.pointer({0, 0}, false);
    };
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

}  // namespace
}  // namespace kestrava::content
