// The sticker tab, the GIF tab and the soundboard drawn in a hidden window and
// saved as PNGs beside the test binary; a click on each sends what it shows.
#include <gtest/gtest.h>


#include <boost/json/parse.hpp>

#include <algorithm>
#include <filesystem>

#include "picker/gif_home.hpp"
#include "picker/gif_tab.hpp"
#include "picker/soundboard_view.hpp"
#include "picker/sticker_popout_view.hpp"
#include "picker/sticker_tab.hpp"
#include "ui/text.hpp"
#include "ui/tests/gui/gui_fixture.hpp"
#include "support/png_file.hpp"

namespace kestrava::ui::expression {
namespace {

using discord::model::Id;

void save_png(const ondrel::image::ColorImage& image, const char* name) {
    const auto path = std::filesystem::canonical("/proc/self/exe").parent_path() / name;
    ASSERT_TRUE(test_support::write_png(path.c_str(), static_cast<int>(image.width()), static_cast<int>(image.height()),
                                        image.rgba.data(), static_cast<int>(image.width() * 4)));
    std::printf("written to %s\n", path.c_str());
}

void backdrop() {
    ImGui::GetWindowDrawList()->AddRectFilled({0, 0}, {500, 486}, IM_COL32(0x2b, 0x2d, 0x31, 255), 8.0f);
}

// A click at `at`: pressed in one frame, released in the next.
template <class Draw>
void click(test::GuiFrame& gui, ImVec2 at, Draw&& draw) {
    gui.pointer(at, true);
    gui.frame(draw);
    gui.pointer(at, false);
    gui.frame(draw);
}

TEST(PickerTabs, StickersSendTheClickedStickerOfThisServer) {
    test::GuiFrame gui(498, 486);
    std::vector<discord::model::Sticker> own, other;
    for (std::uint64_t i = 0; i < 6; ++i) {
        discord::model::Sticker s;
        s.id = Id(100 + i);
        s.name = "sticker " + std::to_string(i);
        s.format_type = 1;
        (i < 3 ? own : other).push_back(s);
    }
    const std::vector<StickerServer> servers{{1, "Kestrava Lounge", std::nullopt, own}, {2, "Pixel Club", std::nullopt, other}};
    const std::vector<std::uint64_t> order{1, 2}, recent{104};
    StickerSectionInputs in;
    in.servers = servers;
    in.server_order = order;
    in.recent = recent;
    in.target_server = 1;
    const auto sections = sticker_sections(in);
    StickerTabInput input;
    input.sections = sections;
    input.target_server = 1;
    SectionGridMemory memory;
    std::string search;
    std::optional<std::uint64_t> preview;
    std::optional<StickerTile> sent;
    const StickerTabRects rects{{16, 16, 482, 56}, {0, 69, 498, 438}, {1, 438, 497, 485}};
    const auto draw = [&] {
        backdrop();
        sent = sticker_tab(PickerColors::from(Palette::dark()), rects, input, memory, search, preview, false);
    };
    ondrel::image::ColorImage image;
    for (int frame = 0; frame < 3; ++frame) image = gui.frame(draw, frame == 2);
    save_png(image, "picker_sticker_tab.png");

    // Frequently Used holds 104 (another server's: no click); the lounge's first sticker is clickable.
    const float cell = std::floor((498 - 56 - 8 - ImGui::GetStyle().ScrollbarSize) / 4);
    click(gui, {56 + cell / 2, 73 + 33 + cell / 2}, draw);
    EXPECT_FALSE(sent);
    EXPECT_EQ(preview, 104u);
    click(gui, {56 + cell / 2, 73 + 33 + cell + 6 + 33 + cell / 2}, draw);
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->id, 100u);
}

TEST(PickerTabs, GifGridSendsTheClickedGif) {
    test::GuiFrame gui(498, 486);
    std::vector<GifTile> tiles;
    for (int i = 0; i < 12; ++i) {
        discord::model::Gif gif;
        gif.url = "https://tenor.example/view/" + std::to_string(i);
        gif.src = "https://media.example/" + std::to_string(i) + ".mp4";
        gif.width = 200;
        gif.height = static_cast<float>(100 + 20 * i);
        tiles.push_back(poster_for(gif));
    }
    GifSearch search;
    const GifTabRects rects{{16, 58, 482, 98}, {0, 111, 498, 486}};
    std::optional<GifAction> action;
    const auto draw = [&] {
        backdrop();
        action = gif_tab(PickerColors::from(Palette::dark()), rects, tiles, search, Instant{}, nullptr, false);
    };
    ondrel::image::ColorImage image;
    for (int frame = 0; frame < 3; ++frame) image = gui.frame(draw, frame == 2);
    save_png(image, "picker_gif_tab.png");
    click(gui, {12 + 40, 119 + 40}, draw);
    ASSERT_TRUE(action);
    EXPECT_EQ(action->kind, GifAction::Kind::Send);
    EXPECT_EQ(action->tile, 0u);
}

TEST(PickerTabs, GifHomeOpensTrendingSearchesACategoryAndGoesBack) {
    test::GuiFrame gui(498, 486);
    const std::vector<GifCategory> categories{{"Excited", "https://media.example/excited.gif"},
                                              {"Thumbs Up", "https://media.example/up.gif"},
                                              {"Happy Dance", "https://media.example/dance.gif"}};
    GifSearch search;
    std::string favourites_search;
    std::vector<std::string> used;
    GifViewInput input;
    input.categories = categories;
    input.trending_preview = GifPreview{"https://media.example/t.gif#kvposter", "https://media.example/t.gif#anim"};
    const Rect header{16, 8, 482, 48}, body{0, 61, 498, 486};
    std::optional<GifViewAction> action;
    const auto draw = [&] {
        backdrop();
        action = gif_views(PickerColors::from(Palette::dark()), header, body, input, search, favourites_search, used);
    };
    ondrel::image::ColorImage image;
    for (int frame = 0; frame < 3; ++frame) image = gui.frame(draw, frame == 2);
    save_png(image, "picker_gif_home.png");
    EXPECT_NE(std::ranges::find(used, "https://media.example/excited.gif#kvposter"), used.end());

    // Body inset 12 left, 8 top: the second tile of the first row is Trending GIFs.
    const float column = std::floor((498 - 18 - ImGui::GetStyle().ScrollbarSize - 8) / 2);
    click(gui, {12 + column + 8 + 40, 69 + 40}, draw);
    ASSERT_TRUE(action);
    EXPECT_EQ(action->kind, GifViewAction::Kind::SetView);
    EXPECT_EQ(action->view, GifView::Trending);

    click(gui, {12 + 40, 69 + 118 + 40}, draw);  // the first category
    ASSERT_TRUE(action);
    EXPECT_EQ(action->kind, GifViewAction::Kind::Search);
    EXPECT_EQ(action->query, "Excited");

    // While a search is active the back button leads home.
    search.search_now("Excited");
    input.view = GifView::Trending;
    gui.frame(draw);
    click(gui, {16 + 15, 28}, draw);
    ASSERT_TRUE(action);
    EXPECT_EQ(action->kind, GifViewAction::Kind::Home);
}

TEST(PickerTabs, StickerPopoutsOfAPackAndOfAServer) {
    test::GuiFrame gui(300, 330);
    StickerPopoutInput input;
    input.sticker = 749054660769218631;
    input.name = "Wave";
    input.info.kind = StickerPopupInfo::Kind::pack;
    input.info.pack = boost::json::parse(R"({"id": "847199849233514549", "name": "Wumpus Beyond", "stickers": [
        {"id": "749054660769218631", "name": "Wave"}, {"id": "749049128012742676", "name": "Hi"},
        {"id": "749052944682582036", "name": "Dance"}, {"id": "749053689419006003", "name": "Sleep"}]})").as_object();
    StickerPopoutChoice choice;
    float bottom = 0, frame_height = 0;
    const auto draw = [&] {
        ImGui::GetWindowDrawList()->AddRectFilled({0, 0}, {300, 330}, IM_COL32(0x11, 0x12, 0x14, 255), 8.0f);
        ImGui::SetCursorScreenPos({6, 0});
        ImGui::BeginGroup();
        choice = sticker_popout_body(PickerColors::from(Palette::dark()), input, 1.0f);
        ImGui::EndGroup();
        bottom = ImGui::GetItemRectMax().y;
        frame_height = ImGui::GetFrameHeight();
    };
    ondrel::image::ColorImage image;
    for (int frame = 0; frame < 3; ++frame) image = gui.frame(draw, frame == 2);
    save_png(image, "picker_sticker_popout_pack.png");
    click(gui, {150, bottom - 16 - 16}, draw);  // the button ends the section, 16 above the body's end
    EXPECT_TRUE(choice.open_picker) << "View More Stickers";

    // A server the account is not in, known from its public answer: Get Zovar, then the server row.
    input.info = {.kind = StickerPopupInfo::Kind::server, .server = 42, .member = false,
                  .preview = boost::json::object{{"name", "Pixel Club"}}};
    input.server_name = "Pixel Club";
    for (int frame = 0; frame < 3; ++frame) image = gui.frame(draw, frame == 2);
    save_png(image, "picker_sticker_popout_server.png");
    // The sticker and its texts, 8 points, then the button.
    float text_height = 0;
    const auto draw_measured = [&] {
        draw();
        text_height = ui::measure("Wave", ui::family_font("bold", 16.0f)).y +
                      ui::galley_size(*ui::layout(std::string(sticker_availability_text({.server_info = true})),
                                                  ui::default_font(14.0f), Color32::from_rgb(255, 255, 255), 256 - 48 - 10))
                          .y;
    };
    gui.frame(draw_measured);
    click(gui, {150, 16 + std::max(48.0f, text_height) + 8 + 16}, draw);
    EXPECT_TRUE(choice.get_zovar);

    // A server that tells its online count is discoverable; a sticker not yet answered shows only the spinner.
    input.info.preview = boost::json::object{{"name", "Pixel Club"}, {"approximate_presence_count", 0}};
    for (int frame = 0; frame < 3; ++frame) image = gui.frame(draw, frame == 2);
    save_png(image, "picker_sticker_popout_discoverable.png");
    const float with_card = bottom;
    // Neither joined nor known from a public answer: the sentence alone, no server card.
    input.info.preview.reset();
    for (int frame = 0; frame < 3; ++frame) image = gui.frame(draw, frame == 2);
    save_png(image, "picker_sticker_popout_unknown_server.png");
    EXPECT_LT(bottom, with_card - 40) << "no card of the server";
    // Its other stickers: "Show More Stickers" opens them in rows of six 36 × 32 cells, 8 apart.
    boost::json::array stickers;
    for (int i = 0; i < 8; ++i)
        stickers.push_back(boost::json::object{{"id", std::to_string(900 + i)}, {"name", "s" + std::to_string(i)}});
    input.sticker = 900;
    input.info.preview = boost::json::object{{"name", "Pixel Club"}, {"stickers", stickers}};
    input.expanded = false;
    for (int frame = 0; frame < 3; ++frame) image = gui.frame(draw, frame == 2);
    save_png(image, "picker_sticker_popout_show_more.png");
    const float closed = bottom;
    click(gui, {6 + 16 + 20, closed - 16 - 8}, draw);  // on the label, the section's last line
    EXPECT_TRUE(choice.toggle_expanded) << "Show More Stickers";
    input.expanded = true;
    for (int frame = 0; frame < 3; ++frame) image = gui.frame(draw, frame == 2);
    save_png(image, "picker_sticker_popout_more_stickers.png");
    EXPECT_FLOAT_EQ(bottom - closed, 8 + 32 + 8 + 32) << "seven stickers: two rows under an 8-point gap";
    // A joined server's card opens it from anywhere on the card (here its lower margin, below the server's
    // row); the card of a server the account is not in opens nothing.
    for (const bool member : {true, false}) {
        input.info = {.kind = StickerPopupInfo::Kind::server, .server = 42, .member = member,
                      .preview = boost::json::object{{"name", "Pixel Club"}}};
        for (int frame = 0; frame < 3; ++frame) gui.frame(draw);
        click(gui, {150, bottom - 6}, draw);
        EXPECT_EQ(choice.open_server, member ? std::optional<std::uint64_t>(42) : std::nullopt) << member;
    }
    input.info = {};
    for (int frame = 0; frame < 3; ++frame) image = gui.frame(draw, frame == 2);
    save_png(image, "picker_sticker_popout_loading.png");
    EXPECT_FLOAT_EQ(bottom, 34 + frame_height + 34) << "two gaps of 34 around the spinner, a frame high";
}

TEST(PickerTabs, SoundboardSendsUsableSoundsOnly) {
    test::GuiFrame gui(500, 486);
    using soundboard::SoundboardSound;
    const auto sound = [](std::uint64_t id, std::string name, std::optional<std::uint64_t> guild, const char* emoji) {
        SoundboardSound s;
        s.sound_id = Id(id);
        s.name = std::move(name);
        if (guild) s.guild_id = Id(*guild);
        s.emoji_name = emoji;
        return s;
    };
    soundboard::SoundboardLists lists;
    lists.call_server = 1;
    lists.servers = {{1, "Kestrava Lounge", std::nullopt}, {2, "Pixel Club", std::nullopt}};
    lists.server_sounds = {{sound(11, "Airhorn", 1, "📯"), sound(12, "Cricket", 1, "🦗"), sound(13, "Drum roll", 1, "🥁"),
                            sound(14, "Tada", 1, "🎉")},
                           {sound(21, "Boing", 2, "🤪")}};
    lists.defaults = {sound(1, "quack", std::nullopt, "🦆"), sound(2, "golf clap", std::nullopt, "👏")};
    lists.frequent = {{3, lists.server_sounds[0][0]}};
    std::string search;
    soundboard::SoundboardActions actions;
    const auto draw = [&] {
        backdrop();
        actions = soundboard::soundboard_body(PickerColors::from(Palette::dark()), {10, 10}, lists, search, false);
    };
    ondrel::image::ColorImage image;
    for (int frame = 0; frame < 3; ++frame) image = gui.frame(draw, frame == 2);
    save_png(image, "picker_soundboard.png");

    // A section header's glyph is centred at 22 and its title starts at 36; a
    // title without a glyph starts at 14. Dark columns before the title's
    // start (past the glyph's half width of 7), lit ones after it.
    const auto lit_in = [&](int x0, int x1, int centre) {
        int lit = 0;
        for (int y = centre - 7; y <= centre + 7; ++y)
            for (int x = x0; x < x1; ++x) lit += image.pixel(x, y)[0] > 90;
        return lit;
    };
    const struct {
        const char* section;
        int centre;  // the header row's middle
        int title_left;
    } headers[] = {{"Frequently Used", 54 + 15, 36},
                   {"Kestrava Lounge", 54 + 30 + 40 + 6 + 15, 14},
                   {"Discord", 54 + 2 * (30 + 6) + 3 * 40 + 15, 36}};
    for (const auto& header : headers) {
        EXPECT_EQ(lit_in(header.title_left - 5, header.title_left, header.centre), 0) << header.section;
        EXPECT_GT(lit_in(header.title_left, header.title_left + 10, header.centre), 5) << header.section;
    }

    const auto titles = soundboard::soundboard_sections(lists);
    ASSERT_EQ(titles.size(), 4u);
    EXPECT_EQ(titles[2].title, "Discord") << "without Zovar the default sounds come before other servers";
    click(gui, {10 + 40, 10 + 44 + 30 + 16}, draw);  // Frequently Used: Airhorn
    ASSERT_TRUE(actions.send);
    EXPECT_EQ(actions.send->sound_id.value, 11u);
}

// The soundboard's search box takes the keyboard in the pop-up's first passes
// only: after a click elsewhere in it, typing no longer reaches the search.
TEST(PickerTabs, TheSoundboardSearchLetsGoOfTheKeyboardAfterAClickElsewhere) {
    test::GuiFrame gui(498, 486);
    soundboard::SoundboardLists lists;
    lists.loading = true;
    std::string search;
    bool focus = true;
    const auto draw = [&] {
        backdrop();
        soundboard::soundboard_body(PickerColors::from(Palette::dark()), {10, 10}, lists, search, focus);
    };
    gui.frame(draw);
    gui.frame(draw);
    gui.sdl_text_input("a");
    gui.frame(draw);
    EXPECT_EQ(search, "a") << "the box has the keyboard when the pop-up opens";
    focus = false;
    click(gui, {250, 300}, draw);  // the list under the search row
    gui.frame(draw);
    gui.sdl_text_input("b");
    gui.frame(draw);
    gui.frame(draw);
    EXPECT_EQ(search, "a");
}

}  // namespace
}  // namespace kestrava::ui::expression
