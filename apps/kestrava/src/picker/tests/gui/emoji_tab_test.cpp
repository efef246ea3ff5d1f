// The emoji tab over the standard categories and two servers, drawn in a
// hidden window and saved as a PNG beside the test binary; then a Shift-click,
// a rail jump and a collapsed header, as a user would do them.
#include <gtest/gtest.h>


#include <algorithm>
#include <filesystem>

#include "emoji/lookups.hpp"
#include "picker/emoji_tab.hpp"
#include "picker/section_view.hpp"
#include "ui/tests/gui/gui_fixture.hpp"
#include "support/png_file.hpp"

namespace kestrava::ui::expression {
namespace {

using discord::model::GuildEmoji;

GuildEmoji custom(std::uint64_t id, std::string name, bool animated = false) {
    GuildEmoji e;
    e.id = discord::model::Id(id);
    e.name = std::move(name);
    e.animated = animated;
    return e;
}

struct EmojiTabFrame {
    std::vector<GuildEmoji> home{custom(5000000001, "blob"), custom(5000000002, "party", true)};
    std::vector<GuildEmoji> other{custom(5000000003, "wave")};
    std::vector<EmojiServer> servers{{11, "Kestrava Lounge", std::nullopt, home}, {22, "Pixel Club", std::nullopt, other}};
    std::vector<std::uint64_t> order{11, 22};
    std::vector<std::string> recent{"👍", "❤️", "😂"};
    std::vector<EmojiSection> sections;
    EmojiGridMemory memory;
    std::string search;
    std::optional<EmojiPreview> preview;
    const EmojiGridRects rects{{16, 16, 482, 56}, {0, 69, 498, 438}, {1, 438, 497, 485}};

    EmojiTabFrame() {
        EmojiSectionInputs in;
        in.servers = servers;
        in.server_order = order;
        in.recent = recent;
        in.current_server = 11;
        in.permissions = {11, false, true};
        sections = emoji_sections(in);
    }
    std::optional<EmojiPick> draw() {
        ImDrawList& list = *ImGui::GetWindowDrawList();
        list.AddRectFilled({0, 0}, {498, 486}, IM_COL32(0x2b, 0x2d, 0x31, 255), 8.0f);
        return emoji_grid(PickerColors::from(Palette::dark()), rects, "expr", sections, memory, search, preview, false);
    }
};

TEST(EmojiTab, DrawsRailGridAndFooterAndAnswersClicks) {
    test::GuiFrame gui(498, 486);
    EmojiTabFrame tab;
    ondrel::image::ColorImage image;
    for (int frame = 0; frame < 3; ++frame) image = gui.frame([&] { tab.draw(); }, frame == 2);
    const auto path = std::filesystem::canonical("/proc/self/exe").parent_path() / "picker_emoji_tab.png";
    ASSERT_TRUE(test_support::write_png(path.c_str(), static_cast<int>(image.width()), static_cast<int>(image.height()),
                                        image.rgba.data(), static_cast<int>(image.width() * 4)));
    std::printf("emoji tab written to %s\n", path.c_str());
    EXPECT_NE(image.pixel(24, 100), image.pixel(300, 20)) << "the rail has its own background";
    // The rail (between its rows) and the footer are the theme's bg_secondary (#110f0e in the
    // dark theme) mixed 30% toward black.
    for (const auto& [x, y] : {std::pair{4, 200}, std::pair{450, 470}}) {
        const auto fill = image.pixel(x, y);
        EXPECT_EQ((std::array<int, 3>{fill[0], fill[1], fill[2]}), (std::array<int, 3>{12, 11, 10})) << x << "," << y;
    }

    // Shift-click on the first cell: picked, the picker stays open.
    std::optional<EmojiPick> pick;
    gui.pointer({80, 130}, true);
    gui.frame([&] { tab.draw(); });
    gui.pointer({80, 130}, false);
    ImGui::GetIO().KeyShift = true;
    gui.frame([&] { pick = tab.draw(); });
    ASSERT_TRUE(pick);
    EXPECT_TRUE(pick->keep_open);
    EXPECT_EQ(std::get<StandardTile>(pick->tile).emoji, "👍");
    ASSERT_TRUE(tab.preview);
    EXPECT_EQ(tab.preview->name, ":thumbsup:");
    EXPECT_EQ(tab.preview->owner, std::nullopt) << "frequently used belongs to no server";

    // A rail click on the ninth row jumps to its section.
    const float flags_row = 69.5f + 40.0f * 8 + 20.0f;
    gui.pointer({24, flags_row}, true);
    gui.frame([&] { tab.draw(); });
    gui.pointer({24, flags_row}, false);
    for (int frame = 0; frame < 3; ++frame) gui.frame([&] { tab.draw(); });
    EXPECT_EQ(tab.memory.active, 8u);
    EXPECT_GT(tab.memory.scroll_offset, 1000.0f);

    // Back to the top through the jump button, then a header click collapses the first section.
    gui.pointer({24, 460}, true);
    gui.frame([&] { tab.draw(); });
    gui.pointer({24, 460}, false);
    for (int frame = 0; frame < 3; ++frame) gui.frame([&] { tab.draw(); });
    EXPECT_EQ(tab.memory.active, 3u) << "the first standard category";
    tab.memory.jump = 0;
    for (int frame = 0; frame < 2; ++frame) gui.frame([&] { tab.draw(); });
    gui.pointer({120, 89}, true);
    gui.frame([&] { tab.draw(); });
    gui.pointer({120, 89}, false);
    gui.frame([&] { tab.draw(); });
    EXPECT_TRUE(tab.memory.collapsed.contains(tab.sections[0].key));

    // An emoji of the server's own section names that server as its preview's owner.
    tab.memory.collapsed.clear();
    tab.memory.jump = 1;
    for (int frame = 0; frame < 3; ++frame) gui.frame([&] { tab.draw(); });
    gui.pointer({80, 130}, false);
    gui.frame([&] { tab.draw(); });
    ASSERT_TRUE(tab.preview);
    EXPECT_EQ(tab.preview->name, ":blob:");
    EXPECT_EQ(tab.preview->owner, 11u);
}

// The open list of skin tones covers the grid, and the name of the tone
// under the pointer shows over the list rather than hidden behind it.
TEST(EmojiTab, TheToneUnderThePointerNamesItselfOverTheOpenList) {
    test::GuiFrame gui(498, 486);
    EmojiTabFrame tab;
    const auto draw = [&] { tab.draw(); };
    gui.frame(draw);
    const ImVec2 button{463, 36};  // the tone button at the search row's right end
    gui.pointer(button, true);
    gui.frame(draw);
    gui.pointer(button, false);
    for (int frame = 0; frame < 3; ++frame) gui.frame(draw);
    ASSERT_TRUE(tab.memory.skin_tone_open);

    gui.pointer({463, 36 + 38}, false);  // the second tone of the list
    gui.frame(draw);
    const auto before = gui.frame(draw, true);  // its name not due yet
    gui.set_delta_time(1.0f);
    for (int frame = 0; frame < 2; ++frame) gui.frame(draw);
    gui.set_delta_time(1.0f / 60.0f);
    const auto after = gui.frame(draw, true);
    ASSERT_TRUE(tab.memory.skin_tone_open);

    // The list spans 443..483 by 16..246; the name's box reaches into it.
    std::size_t changed = 0;
    for (std::size_t y = 16; y < 246; ++y)
        for (std::size_t x = 443; x < 483; ++x)
            if (before.pixel(x, y) != after.pixel(x, y)) ++changed;
    EXPECT_GT(changed, 50u) << "the tone's name is drawn under the list";
}

// A message longer than the tab's body (the demo's refusal of GIFs, a long
// translation) wraps inside the body with its lines centred, instead of one
// line cut off at both edges.
TEST(EmptyMessage, ALongMessageWrapsInsideTheBody) {
    test::GuiFrame gui(498, 486);
    const Rect body{100, 40, 300, 400};
    const std::string text =
        "GIFs come through the service, so they need a real account (this is the demo, which works offline)";
    const auto colors = PickerColors::from(Palette::dark());
    const auto draw = [&] {
        ImGui::GetWindowDrawList()->AddRectFilled({0, 0}, {498, 486}, IM_COL32(0, 0, 0, 255));
        paint_empty_message(colors, body, text);
    };
    gui.frame(draw);
    const auto image = gui.frame(draw, true);
    std::size_t top = image.height(), bottom = 0, outside = 0, inside = 0;
    // Inside the test window's own frame.
    for (std::size_t y = 8; y + 8 < image.height(); ++y)
        for (std::size_t x = 8; x + 8 < image.width(); ++x) {
            const auto p = image.pixel(x, y);
            if (p[0] + p[1] + p[2] < 60) continue;  // background
            if (x < 100 || x >= 300) ++outside;
            else ++inside;
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    EXPECT_EQ(outside, 0u) << "text past the body's edges";
    EXPECT_GT(inside, 100u);
    EXPECT_GT(bottom - top, 40u) << "wrapped over several lines";
    EXPECT_NEAR((static_cast<float>(top) + static_cast<float>(bottom)) / 2, 40 + 60, 8) << "centred 60 below the top";
}

TEST(EmojiTab, EnterInTheSearchBoxPicksTheFirstUsableMatch) {
    test::GuiFrame gui(498, 486);
    EmojiTabFrame tab;
    std::optional<EmojiPick> pick;
    const auto draw = [&] {
        ImGui::GetWindowDrawList()->AddRectFilled({0, 0}, {498, 486}, IM_COL32(0x2b, 0x2d, 0x31, 255), 8.0f);
        EmojiSectionInputs in;
        in.query = emoji_query(tab.search);
        in.servers = tab.servers;
        in.server_order = tab.order;
        in.current_server = 11;
        in.permissions = {11, false, true};
        tab.sections = emoji_sections(in);
        pick = emoji_grid(PickerColors::from(Palette::dark()), tab.rects, "expr", tab.sections, tab.memory, tab.search,
                          tab.preview, true);
    };
    for (int frame = 0; frame < 2; ++frame) gui.frame(draw);
    gui.sdl_text_input("party");
    gui.frame(draw);
    EXPECT_EQ(tab.search, "party");
    EXPECT_FALSE(pick);
    gui.press(SDL_SCANCODE_RETURN);
    gui.frame(draw);
    ASSERT_TRUE(pick) << "the animated server emoji is locked; the first usable match is a standard one";
    EXPECT_FALSE(pick->keep_open);
    ASSERT_TRUE(std::holds_alternative<StandardTile>(pick->tile));
    const auto& first = std::get<StandardTile>(pick->tile);
    EXPECT_TRUE(emoji::search_rank(first.emoji, first.name, "party")) << first.name;
}

}  // namespace
}  // namespace kestrava::ui::expression
