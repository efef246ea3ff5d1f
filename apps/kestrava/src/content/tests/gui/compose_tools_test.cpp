// The composer's tools in a hidden window: the command list, option rows, the
// poll editor and the "+" menu, saved as a PNG; clicks become choices.
#include <gtest/gtest.h>


#include <boost/json/parse.hpp>

#include <algorithm>
#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "content/compose_view.hpp"
#include "i18n/i18n.hpp"
#include "text_render/text/layout_types.hpp"
#include "ui/drawn_text.hpp"
#include "ui/image_loader.hpp"
#include "ui/image_paint.hpp"
#include "ui/image_url.hpp"
#include "content/tests/gui/shared_gui.hpp"
#include "support/png_file.hpp"

namespace kestrava::content {
namespace {

// The top-left `width` × `height` of the frame.
void save_png_beside(const ondrel::image::ColorImage& image, int width, int height, const char* name) {
    const auto path = std::filesystem::canonical("/proc/self/exe").parent_path() / name;
    ASSERT_TRUE(test_support::write_png(path.c_str(), width, height, image.rgba.data(), static_cast<int>(image.width()) * 4));
}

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

// What the painter drew this frame, text by text with its rectangle.
struct DrawnText {
    std::string text;
    ImVec4 rect;
};
std::vector<DrawnText>& drawn_texts() {
    static std::vector<DrawnText> texts;
    return texts;
}
void note_drawn_text(const ondrel::text::text_layout_types::Galley& galley, float x, float y) {
    drawn_texts().push_back({galley.job->text, {x + galley.rect.min.x, y + galley.rect.min.y, x + galley.rect.max.x,
                                                y + galley.rect.max.y}});
}
std::optional<DrawnText> drawn(std::string_view text) {
    for (const auto& d : drawn_texts())
        if (d.text == text) return d;
    return std::nullopt;
}

// The bounding box of the pixels of exactly `rgb` inside `within`.
std::optional<ImVec4> colour_box(const ondrel::image::ColorImage& image, std::array<int, 3> rgb, ImVec4 within) {
    std::optional<ImVec4> box;
    for (int y = static_cast<int>(within.y); y < static_cast<int>(within.w); ++y)
        for (int x = static_cast<int>(within.x); x < static_cast<int>(within.z); ++x) {
            const auto p = image.pixel(static_cast<std::size_t>(x), static_cast<std::size_t>(y));
            if (p[0] != rgb[0] || p[1] != rgb[1] || p[2] != rgb[2]) continue;
            const auto fx = static_cast<float>(x), fy = static_cast<float>(y);
            box = box ? ImVec4{std::min(box->x, fx), std::min(box->y, fy), std::max(box->z, fx + 1), std::max(box->w, fy + 1)}
                      : ImVec4{fx, fy, fx + 1, fy + 1};
        }
    return box;
}

// A boolean option is the 20-point box: a click checks it ("true" on the accent
// colour), another unchecks it ("false"); one never touched stays empty.
TEST(ComposeTools, ABooleanOptionIsACheckbox) {
    auto& gui = test::shared_gui();
    const ui::Palette palette = ui::Palette::dark();
    const auto definition = boost::json::parse(R"({"type": 5, "name": "loud", "description": "Shout it"})").as_object();
    std::string value, untouched;
    bool submit = false;
    const auto draw = [&] {
        ImGui::SetCursorScreenPos({16, 16});
        ImGui::BeginChild("boolean", {480, 120});
        command_option_row(palette, definition, false, {}, {}, value, submit);
        command_option_row(palette, definition, false, {}, {}, untouched, submit);
        ImGui::EndChild();
    };
    gui.frame(draw);
    EXPECT_EQ(value, "") << "an untouched boolean is not sent";
    // The box stands after the 130-point label cell and 8 points of spacing.
    const ImVec2 box{16 + 130 + 8 + 10, 16 + 13};
    test::click(gui, box, draw);
    EXPECT_EQ(value, "true");
    const auto checked = colour_box(gui.frame(draw, true), {196, 81, 31}, {16, 16, 496, 56});
    ASSERT_TRUE(checked) << "a checked box is filled with the accent colour";
    EXPECT_NEAR(checked->z - checked->x, 20, 1);
    EXPECT_NEAR(checked->w - checked->y, 20, 1);
    test::click(gui, box, draw);
    EXPECT_EQ(value, "false");
    EXPECT_EQ(untouched, "");
    EXPECT_FALSE(submit);
}

// The custom schedule dialog's row: "Cancel" on the left half, "Set Schedule"
// on the accent colour on the right, 12 apart and 38 high.
TEST(ComposeTools, ScheduleButtonsShareTheRow) {
    auto& gui = test::shared_gui();
    const ui::Palette palette = ui::Palette::dark();
    ScheduleButtons clicked;
    bool cancel = false, set = false;
    const auto draw = [&] {
        ImGui::SetCursorScreenPos({16, 16});
        clicked = schedule_buttons(palette, 412);
        cancel = cancel || clicked.cancel;
        set = set || clicked.set;
    };
    gui.frame(draw);
    const auto accent = colour_box(gui.frame(draw, true), {196, 81, 31}, {0, 0, 600, 100});
    ASSERT_TRUE(accent);
    EXPECT_NEAR(accent->x, 16 + 200 + 12, 1) << "the right half, 12 after the left";
    EXPECT_NEAR(accent->z, 16 + 412, 1);
    EXPECT_NEAR(accent->w - accent->y, 38, 1);
    test::click(gui, {16 + 100, 16 + 19}, draw);
    EXPECT_TRUE(cancel);
    EXPECT_FALSE(set);
    test::click(gui, {16 + 300, 16 + 19}, draw);
    EXPECT_TRUE(set);
}

// An answer's chosen custom emoji is drawn from its address, the buttons name
// themselves in tooltips, the question's frame takes the accent outline while
// typing into it, and "Post" is an 80 × 38 accent button that posts.
TEST(ComposeTools, PollAnswersQuestionAndPost) {
    constexpr std::array<int, 3> kAccent{196, 81, 31}, kEmojiPicture{250, 0, 250};
    const ImVec2 kAt{16, 16};
    constexpr float kWidth = 440;
    auto& gui = test::shared_gui();
    const ui::Palette palette = ui::Palette::dark();
    PollForm form;
    form.answers[0].text = "Pizza";
    form.answers[0].emoji = PollCustomEmoji{"party", Id(4242), true};
    PollRequests requests;
    bool posted = false;
    ui::TextureSlot picture;
    std::vector<std::string> asked;
    const auto draw = [&] {
        if (!picture.texture) {
            std::vector<std::uint8_t> pixels;
            for (int i = 0; i < 48 * 48; ++i) pixels.insert(pixels.end(), {250, 0, 250, 255});
            ui::texture_from_rgba(picture, "poll-emoji", pixels.data(), pixels.size(), 48, 48);
        }
        ImGui::SetCursorScreenPos(kAt);
        ImGui::BeginChild("poll", {kWidth, 660});
        requests = poll_editor(palette, form, false, kWidth);
        posted = posted || requests.post;
        ImGui::EndChild();
    };
    ui::set_image_loader([&](std::string_view uri, ImVec2) {
        asked.emplace_back(uri);
        return picture.texture ? ui::ImageResult{ui::ImageState::ready, *picture.texture, {48, 48}} : ui::ImageResult{};
    });
    ui::set_drawn_galley_observer(&note_drawn_text);
    const auto frame = [&](bool read = false) {
        drawn_texts().clear();
        return gui.frame(draw, read);
    };
    const ImVec4 editor{kAt.x, kAt.y, kAt.x + kWidth, kAt.y + 660};
    frame();
    auto image = frame(true);
    const auto emoji = colour_box(image, kEmojiPicture, editor);
    ASSERT_TRUE(emoji) << "the custom emoji's picture is drawn";
    EXPECT_EQ(emoji->z - emoji->x, 20) << "inset 2 in its 24-point button";
    EXPECT_EQ(emoji->w - emoji->y, 20);
    EXPECT_TRUE(std::ranges::any_of(asked, [](const std::string& uri) {
        return uri.starts_with(ui::cdn_prefix() + "emojis/4242.") && uri.ends_with("?size=48");
    })) << "from the CDN's address of emoji 4242 at 48";
    // The answer's frame is 16 narrower than the editor, its row 6 inside: the remove button ends it.
    const ImVec2 emoji_centre{(emoji->x + emoji->z) / 2, (emoji->y + emoji->w) / 2};
    const ImVec2 remove_centre{kAt.x + kWidth - 16 - 6 - 12, emoji_centre.y};
    EXPECT_EQ(emoji->x - 2, kAt.x + 6) << "the row starts 6 inside its frame";

    // Resting on a button shows its tooltip.
    gui.set_delta_time(0.3f);
    for (const auto& [at, tip] : {std::pair{emoji_centre, "Add an emoji"}, std::pair{remove_centre, "Remove answer"}}) {
        gui.pointer(at, false);
        for (int i = 0; i < 3; ++i) frame();
        EXPECT_TRUE(drawn(tip)) << tip;
    }
    gui.set_delta_time(1.0f / 60);
    gui.pointer({0, 0}, false);
    frame();

    // No outline until the question has the keyboard.
    const ImVec4 above_answers{editor.x, editor.y, editor.z, emoji->y - 30};
    EXPECT_FALSE(colour_box(frame(true), kAccent, above_answers));
    const auto hint = drawn("What question do you want to ask?");
    ASSERT_TRUE(hint);
    test::click(gui, {hint->rect.x + 20, (hint->rect.y + hint->rect.w) / 2}, draw);
    gui.sdl_text_input("Lunch?");
    frame();
    image = frame(true);
    EXPECT_EQ(form.question, "Lunch?");
    const auto outline = colour_box(image, kAccent, above_answers);
    ASSERT_TRUE(outline) << "the accent outline around the focused question";
    EXPECT_EQ(outline->z - outline->x, kWidth) << "on the frame, as wide as the editor";
    EXPECT_LE(outline->y, hint->rect.y - 8) << "the frame's margin of 8 inside it";

    // "Post": 80 × 38 in the accent colour at the editor's right edge.
    const auto post = colour_box(image, kAccent, {editor.x, emoji->w + 60, editor.z, editor.w});
    ASSERT_TRUE(post);
    EXPECT_EQ(post->z - post->x, 80);
    EXPECT_EQ(post->w - post->y, 38);
    EXPECT_EQ(post->z, editor.z);
    // The checkbox left of it, on the row's first 24 points.
    test::click(gui, {editor.x + 10, post->y + 12}, draw);
    EXPECT_TRUE(form.allow_multiselect) << "a click on the box allows several answers";
    EXPECT_FALSE(posted);
    test::click(gui, {(post->x + post->z) / 2, (post->y + post->w) / 2}, draw);
    EXPECT_TRUE(posted) << "a click on Post asks to post";
    // Where a language's label is longer, the button grows to hold it, still at the right edge.
    i18n::set_language("ru");
    frame();
    const auto wide = colour_box(frame(true), kAccent, {editor.x + 200, post->y - 4, editor.z, post->w + 4});
    i18n::set_language("en-US");
    ASSERT_TRUE(wide);
    EXPECT_GT(wide->z - wide->x, 80);
    EXPECT_EQ(wide->z, editor.z);
    save_png_beside(image, 480, 560, "content_poll_editor.png");
    ui::set_drawn_galley_observer(nullptr);
    ui::set_image_loader(nullptr);
}

// A long title or description stops before the source's name at the row's right end, cut with "…".
TEST(ComposeTools, ACommandRowsTextsEndBeforeItsSourceName) {
    auto& gui = test::shared_gui();
    const ui::Palette palette = ui::Palette::dark();
    const std::string description = "Your username on Epic Games, shown to everyone who reads this channel: CrabBuilder99";
    const std::vector<CommandEntry> entries = {
        {"Epic Games", {"username", "with", "a", "long", "path"}, description, std::nullopt,
         boost::json::parse(R"({"name": "epicgames"})")}};
    std::vector<const CommandEntry*> rows{&entries[0]};
    PickerState picker;
    std::optional<CommandSelection> selection;
    const auto draw = [&] {
        ImGui::SetCursorScreenPos({16, 16});
        ImGui::BeginChild("narrow_picker", {360, 200});
        command_picker(palette, rows, false, std::nullopt, picker, selection);
        ImGui::EndChild();
    };
    ui::set_drawn_galley_observer(&note_drawn_text);
    drawn_texts().clear();
    gui.frame(draw);
    drawn_texts().clear();
    gui.frame(draw);
    ui::set_drawn_galley_observer(nullptr);
    // The source's name heads the list too; the row's own is the rightmost.
    std::optional<DrawnText> source;
    for (const auto& d : drawn_texts())
        if (d.text == "Epic Games" && (!source || d.rect.x > source->rect.x)) source = d;
    ASSERT_TRUE(source);
    const auto starting = [&](std::string_view start) -> std::optional<DrawnText> {
        for (const auto& d : drawn_texts())
            if (d.text.starts_with(start)) return d;
        return std::nullopt;
    };
    for (const std::string_view start : {"/epicgames", "Your username"}) {
        const auto text = starting(start);
        ASSERT_TRUE(text) << start;
        EXPECT_LE(text->rect.z, source->rect.x - 8 + 0.5f) << start;
    }
}

// A source is shown by its own name in every language, even one that reads as
// a catalogue key ("Settings"); only the built-ins' section is translated.
TEST(ComposeTools, ASourceKeepsItsOwnNameInAnotherLanguage) {
    auto& gui = test::shared_gui();
    const ui::Palette palette = ui::Palette::dark();
    const std::vector<CommandEntry> entries = {
        {"Built-in", {"shrug"}, "Appends a shrug", std::nullopt, boost::json::parse(R"({"name": "shrug"})")},
        {"Settings", {"open"}, "Opens the app's settings", std::nullopt, boost::json::parse(R"({"name": "open"})")}};
    std::vector<const CommandEntry*> rows{&entries[0], &entries[1]};
    PickerState picker;
    std::optional<CommandSelection> selection;
    const auto draw = [&] {
        ImGui::SetCursorScreenPos({16, 16});
        ImGui::BeginChild("source_picker", {480, 300});
        command_picker(palette, rows, false, std::nullopt, picker, selection);
        ImGui::EndChild();
    };
    i18n::set_language("pt-BR");
    ui::set_drawn_galley_observer(&note_drawn_text);
    gui.frame(draw);
    drawn_texts().clear();
    gui.frame(draw);
    ui::set_drawn_galley_observer(nullptr);
    i18n::set_language("en-US");
    const auto drawn = [&](std::string_view text) {
        return std::ranges::any_of(drawn_texts(), [&](const DrawnText& d) { return d.text == text; });
    };
    EXPECT_TRUE(drawn("Integrados")) << "the built-ins' section in Portuguese";
    EXPECT_TRUE(drawn("Settings")) << "the application's own name";
    EXPECT_FALSE(drawn("Configurações")) << "an application's name is no catalogue key";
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
