// The demo history's embeds of every kind, bot components, a highlighted code
// block and a bot's form, drawn in a hidden window and saved as PNGs beside
// the test binary for looking at; the tests check that each drew and that
// clicks become the expected actions.
#include <gtest/gtest.h>

#include <boost/json/parse.hpp>
#include <fmt/format.h>
#include <fmt/ranges.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <limits>
#include <map>
#include <set>

#include "content/component_rules.hpp"
#include "content/embed_rules.hpp"
#include "content/markup_text.hpp"
#include "content/message_view.hpp"
#include "content/modal_open.hpp"
#include "content/modal_view.hpp"
#include "demo/markers.hpp"
#include "login/player_reports.hpp"
#include "content/tests/gui/shared_gui.hpp"
#include "persistence/local_prefs.hpp"
#include "persistence/prefs_globals.hpp"
#include "ui/chips.hpp"
#include "support/png_file.hpp"
#include "ui/animation_switches.hpp"
#include "ui/emoji_text.hpp"
#include "ui/image_loader.hpp"
#include "ui/image_url.hpp"
#include "ui/theme_palette.hpp"

namespace kestrava::content {
namespace {

using discord::model::Message;

Message read_message(boost::json::object json) {
    auto message = Message::deserialize_value(boost::json::value(std::move(json)));
    EXPECT_TRUE(message.has_value());
    return message ? std::move(*message) : Message{};
}

// The demo's embed samples, one message each, and its message with buttons.
std::vector<Message> demo_messages() {
    std::vector<Message> out;
    std::uint64_t id = 1000;
    const auto origin = [&] { return demo::markers::Origin{++id, 10, 20}; };
    for (const char* name : {"rich", "link", "article", "gallery", "vimeo", "mp4", "spoiler", "spotify", "soundcloud"}) {
        out.push_back(read_message(demo::markers::embed(origin(), name)));
    }
    out.push_back(read_message(demo::markers::video(origin())));
    out.push_back(read_message(demo::markers::gif_link(origin(), "3o7TKSjRrfIPjeiVyM")));
    out.push_back(read_message(demo::markers::token(origin())));
    return out;
}

// A message of the layout components: a container with a section and its
// thumbnail, a separator, a gallery, a file and a select.
Message layout_message() {
    return read_message(boost::json::parse(R"({
      "id": "5000", "channel_id": "10", "author": {"id": "20", "username": "bot"}, "content": "",
      "timestamp": "2026-12-18T00:00:00+00:00", "flags": 32768,
      "components": [
        {"type": 17, "accent_color": 5793266, "components": [
          {"type": 9, "components": [{"type": 10, "content": "## Build finished\n**42** tests passed, ~~0~~ failed"}],
           "accessory": {"type": 11, "media": {"url": "https://media.discordapp.net/a/thumb.png", "width": 128, "height": 128}}},
          {"type": 14, "divider": true, "spacing": 1},
          {"type": 12, "items": [{"media": {"url": "https://media.discordapp.net/a/1.png", "width": 800, "height": 600}},
                                 {"media": {"url": "https://media.discordapp.net/a/2.png", "width": 800, "height": 600}},
                                 {"media": {"url": "https://media.discordapp.net/a/3.png", "width": 800, "height": 600}}]},
          {"type": 13, "file": {"url": "attachment://report.pdf"}},
          {"type": 1, "components": [{"type": 3, "custom_id": "pick", "placeholder": "Choose a target",
            "options": [{"label": "Linux", "value": "linux", "default": true}, {"label": "macOS", "value": "mac"}]}]},
          {"type": 1, "components": [{"type": 2, "style": 1, "label": "Deploy", "custom_id": "deploy"},
                                     {"type": 2, "style": 4, "label": "Cancel", "custom_id": "cancel"},
                                     {"type": 2, "style": 5, "label": "Logs", "url": "https://ci.example/logs"}]}
        ]}
      ]})").as_object());
}

// Saves the top-left `width` × `height` of the window's picture.
void save(const ondrel::image::ColorImage& image, const char* name, std::size_t width, std::size_t height) {
    const auto path = std::filesystem::canonical("/proc/self/exe").parent_path() / name;
    ASSERT_TRUE(test_support::write_png(path.c_str(), static_cast<int>(std::min(width, image.width())),
                                        static_cast<int>(std::min(height, image.height())), image.rgba.data(),
                                        static_cast<int>(image.width()) * 4));
    std::printf("written to %s\n", path.c_str());
}

std::size_t distinct_colours(const ondrel::image::ColorImage& image, std::size_t y0, std::size_t y1,
                             std::size_t x1 = 2100) {
    std::set<std::uint32_t> seen;
    for (std::size_t y = y0; y < std::min(y1, image.height()); ++y) {
        for (std::size_t x = 0; x < std::min(x1, image.width()); x += 2) {
            const auto c = image.pixel(x, y);
            seen.insert(std::uint32_t(c[0]) << 24 | std::uint32_t(c[1]) << 16 | std::uint32_t(c[2]) << 8 | c[3]);
        }
    }
    return seen.size();
}

// What the message pieces draw from, and one scene of them drawn at (16, 16).
struct Scene {
    Store store;
    MessageActions state;
    std::vector<ChatAction> actions;
    ui::Palette palette = ui::Palette::dark();
    const PlayerStatus* player = nullptr;

    // A frame's drawing: `body` with a fresh view, inside a group at (16, 16).
    std::function<void()> drawing(std::function<void(MessageView&)> body) {
        return [this, body = std::move(body)] {
            MessageView view{palette, store, state, actions};
            view.player = player;
            ImGui::SetCursorScreenPos({16, 16});
            ImGui::BeginGroup();
            body(view);
            ImGui::EndGroup();
        };
    }

    // A frame of the embeds of `message` (kept by the caller) in a column `width` wide.
    std::function<void()> embeds(const Message& message, float width) {
        return drawing([&message, width](MessageView& view) {
            ImGui::PushItemWidth(width);
            show_embeds(view, message);
            ImGui::PopItemWidth();
        });
    }
};

// A frame to lay out, then one read back and saved as `name` (its top-left `width` × `height`).
ondrel::image::ColorImage picture(const std::function<void()>& draw, const char* name, std::size_t width,
                                  std::size_t height) {
    auto& gui = test::shared_gui();
    gui.frame(draw);
    auto image = gui.frame(draw, true);
    save(image, name, width, height);
    return image;
}

// A solid square texture, for a picture a test serves.
ondrel::TextureId solid_texture(const char* name, std::array<std::uint8_t, 3> rgb) {
    ondrel::image::ColorImage image;
    image.size = {16, 16};
    for (int i = 0; i < 16 * 16; ++i) image.rgba.insert(image.rgba.end(), {rgb[0], rgb[1], rgb[2], 255});
    return test::shared_gui().textures().alloc(name, std::move(image));
}

bool is_colour(std::array<std::uint8_t, 4> pixel, std::array<std::uint8_t, 3> rgb) {
    return std::abs(pixel[0] - rgb[0]) <= 8 && std::abs(pixel[1] - rgb[1]) <= 8 && std::abs(pixel[2] - rgb[2]) <= 8;
}

// The box around every pixel of `rgb` left of x1, from y0 to above y1.
struct Found {
    std::size_t left = SIZE_MAX, top = SIZE_MAX, right = 0, bottom = 0, count = 0;
};
Found find_colour(const ondrel::image::ColorImage& image, std::array<std::uint8_t, 3> rgb, std::size_t x1,
                  std::size_t y1, std::size_t y0 = 0) {
    Found f;
    for (std::size_t y = y0; y < std::min(y1, image.height()); ++y) {
        for (std::size_t x = 0; x < std::min(x1, image.width()); ++x) {
            if (!is_colour(image.pixel(x, y), rgb)) continue;
            f = {std::min(f.left, x), std::min(f.top, y), std::max(f.right, x), std::max(f.bottom, y), f.count + 1};
        }
    }
    return f;
}

// A round icon of `side` pixels: its box that size, its centre of the
// colour, its box's corners not (cut round), the circle's area about filled.
void expect_round_icon(const ondrel::image::ColorImage& image, const Found& f, std::array<std::uint8_t, 3> rgb,
                       float side, const char* what) {
    ASSERT_GT(f.count, 0u) << what << " not drawn";
    EXPECT_NEAR(static_cast<float>(f.right - f.left + 1), side, 1.5f) << what;
    EXPECT_NEAR(static_cast<float>(f.bottom - f.top + 1), side, 1.5f) << what;
    EXPECT_TRUE(is_colour(image.pixel((f.left + f.right) / 2, (f.top + f.bottom) / 2), rgb)) << what;
    EXPECT_FALSE(is_colour(image.pixel(f.left, f.top), rgb)) << what << ": corner not cut round";
    EXPECT_FALSE(is_colour(image.pixel(f.right, f.bottom), rgb)) << what << ": corner not cut round";
    const float circle = 3.14159f * side * side / 4;
    EXPECT_NEAR(static_cast<float>(f.count), circle, circle * 0.15f) << what;
}

TEST(ContentPictures, TheDemoEmbedsAndComponents) {
    const auto messages = demo_messages();
    Scene scene;
    // The rich embed's author icon served red and its footer icon green;
    // every other picture stays loading.
    const std::array<std::uint8_t, 3> red{230, 20, 40}, green{20, 210, 60};
    ondrel::TextureId author_icon, footer_icon;
    test::shared_gui().frame([&] {
        author_icon = solid_texture("author-icon", red);
        footer_icon = solid_texture("footer-icon", green);
    });
    ui::set_image_loader([&](std::string_view uri, ImVec2) {
        if (uri == demo::markers::default_avatar_url(0)) return ui::ImageResult{ui::ImageState::ready, author_icon, {16, 16}};
        if (uri == demo::markers::default_avatar_url(2)) return ui::ImageResult{ui::ImageState::ready, footer_icon, {16, 16}};
        return ui::ImageResult{};
    });
    const auto draw = scene.drawing([&](MessageView& view) {
        // Three columns so that every kind fits on one picture.
        ImGui::BeginGroup();
        for (std::size_t i = 0; i < messages.size(); ++i) {
            if (i == 4 || i == 8) {
                ImGui::EndGroup();
                ImGui::SetCursorScreenPos({i == 4 ? 716.0f : 1416.0f, 16});
                ImGui::BeginGroup();
            }
            ImGui::PushID(static_cast<int>(i));
            ImGui::PushItemWidth(660);
            if (!messages[i].content.empty()) {
                markup_text(messages[i].content, scene.palette, {15, scene.palette.text_normal, std::nullopt}, 660);
            }
            show_embeds(view, messages[i]);
            for (const auto& component : messages[i].components) show_component(view, messages[i], component);
            ImGui::PopItemWidth();
            ImGui::PopID();
            ImGui::Dummy({0, 12});
        }
        ImGui::EndGroup();
    });
    const auto image = picture(draw, "content_embeds.png", 2100, 1800);
    ui::set_image_loader(nullptr);
    EXPECT_GT(distinct_colours(image, 0, 900), 300u);
    EXPECT_GT(distinct_colours(image, 900, 1800), 50u);
    EXPECT_TRUE(scene.actions.empty()) << "nothing was clicked";
    // The rich embed (top of the first column; the gallery below it shows
    // the same pictures): a 24-pixel author circle above a 20-pixel footer
    // circle, both at the card's text column's left edge.
    const Found author = find_colour(image, red, 700, 1000), footer = find_colour(image, green, 700, 1000);
    expect_round_icon(image, author, red, 24, "author icon");
    expect_round_icon(image, footer, green, 20, "footer icon");
    EXPECT_LT(author.bottom, footer.top);
    EXPECT_NEAR(static_cast<float>(author.left), static_cast<float>(footer.left), 1.5f);
    // The gallery of four below (the same pictures top-left and bottom-left):
    // its block's outer corners are round, the corners inside it square.
    const Found top_left = find_colour(image, red, 700, 1800, 1000), bottom_left = find_colour(image, green, 700, 1800, 1000);
    ASSERT_GT(top_left.count, 0u);
    ASSERT_GT(bottom_left.count, 0u);
    EXPECT_FALSE(is_colour(image.pixel(top_left.left, top_left.top), red)) << "the block's top-left corner";
    EXPECT_TRUE(is_colour(image.pixel(top_left.right, top_left.bottom), red)) << "an inner corner";
    EXPECT_TRUE(is_colour(image.pixel(top_left.right, top_left.top), red)) << "an inner corner";
    // (The picture ends above the block's bottom.)
    EXPECT_TRUE(is_colour(image.pixel(bottom_left.left, bottom_left.top), green)) << "a corner on the block's edge";
    EXPECT_TRUE(is_colour(image.pixel(bottom_left.right, bottom_left.top), green)) << "an inner corner";
    // The author's name opens its link; its icon does not.
    const float row_y = static_cast<float>(author.top + author.bottom) / 2;
    test::click(test::shared_gui(), {static_cast<float>(author.left + author.right) / 2, row_y}, draw);
    EXPECT_TRUE(scene.actions.empty()) << "a click on the icon";
    test::click(test::shared_gui(), {static_cast<float>(author.right) + 30, row_y}, draw);
    ASSERT_EQ(scene.actions.size(), 1u);
    EXPECT_EQ(std::get<ChatAction::OpenUrl>(scene.actions[0].value).url, "https://rustacean.net");
}

TEST(ContentPictures, LayoutComponentsCodeBlockAndClicks) {
    const Message message = layout_message();
    Scene scene;
    auto& actions = scene.actions;
    auto& gui = test::shared_gui();
    const std::string code = "```rs\n#[derive(Debug)]\nfn main() {\n    let v: Vec<u8> = vec![1, 2];\n"
                             "    println!(\"{:?}\", v); // done\n}\n```";
    const auto draw = scene.drawing([&](MessageView& view) {
        ImGui::PushItemWidth(640);
        for (const auto& component : message.components) show_component(view, message, component);
        ImGui::Dummy({0, 16});
        markup_text(code, scene.palette, {15, scene.palette.text_normal, std::nullopt}, 640);
        ImGui::PopItemWidth();
    });
    const auto image = picture(draw, "content_components.png", 900, 1000);
    EXPECT_GT(distinct_colours(image, 0, 1000, 900), 200u);

    const auto click = [&](ImVec2 at) {
        actions.clear();
        test::click(gui, at, draw);
    };
    const ImVec2 deploy{70, 607}, cancel{146, 607}, logs{226, 607};
    click(deploy);
    ASSERT_EQ(actions.size(), 1u);
    const auto* press = std::get_if<ChatAction::Interact>(&actions[0].value);
    ASSERT_NE(press, nullptr);
    EXPECT_EQ(press->custom_id, "deploy");
    EXPECT_EQ(press->component_type, 2);

    // While "deploy" waits, "cancel" ignores clicks; the link button still opens.
    scene.state.pending_interaction = PendingInteraction{message.id, "n", "deploy", {}};
    const auto busy = gui.frame(draw, true);
    save(busy, "content_components_busy.png", 900, 1000);
    click(cancel);
    EXPECT_TRUE(actions.empty());
    click(logs);
    ASSERT_EQ(actions.size(), 1u);
    EXPECT_EQ(std::get<ChatAction::OpenUrl>(actions[0].value).url, "https://ci.example/logs");
    // The busy picture differs from the free one where the dots replace the label.
    EXPECT_NE(busy.pixel(70, 607), image.pixel(70, 607));
}

// Buttons and a select whose emoji are custom pictures and Unicode emoji,
// each served in its own colour: every one drawn at its size and place.
TEST(ContentPictures, ComponentEmojiAreDrawn) {
    const Message message = read_message(boost::json::parse(R"({
      "id": "5001", "channel_id": "10", "author": {"id": "20", "username": "bot"}, "content": "",
      "timestamp": "2026-12-18T00:00:00+00:00",
      "components": [
        {"type": 1, "components": [
          {"type": 2, "style": 1, "label": "Ship", "custom_id": "ship", "emoji": {"id": "777", "name": "ship"}},
          {"type": 2, "style": 2, "custom_id": "rocket", "emoji": {"name": "🚀"}}]},
        {"type": 1, "components": [{"type": 3, "custom_id": "pick", "options": [
          {"label": "Fast", "value": "fast", "default": true, "emoji": {"id": "778", "name": "fast"}},
          {"label": "Slow", "value": "slow", "emoji": {"name": "🐢"}}]}]}
      ]})").as_object());
    const std::array<std::uint8_t, 3> blue{30, 60, 230}, yellow{240, 220, 20}, magenta{220, 30, 200}, cyan{20, 220, 230};
    std::map<std::string, ondrel::TextureId> served;
    test::shared_gui().frame([&] {
        served[ui::emoji_url(777, false, 48)] = solid_texture("emoji-777", blue);
        served[ui::emoji_image_uri("🚀")] = solid_texture("emoji-rocket", yellow);
        served[ui::emoji_url(778, false, 48)] = solid_texture("emoji-778", magenta);
        served[ui::emoji_image_uri("🐢")] = solid_texture("emoji-turtle", cyan);
    });
    ui::set_image_loader([&](std::string_view uri, ImVec2) {
        const auto it = served.find(std::string(uri));
        return it == served.end() ? ui::ImageResult{} : ui::ImageResult{ui::ImageState::ready, it->second, {16, 16}};
    });
    Scene scene;
    scene.state.open_select = OpenSelect{message.id, "pick"};
    const auto draw = scene.drawing([&](MessageView& view) {
        ImGui::PushItemWidth(640);
        for (const auto& component : message.components) show_component(view, message, component);
        ImGui::PopItemWidth();
    });
    const auto image = picture(draw, "content_component_emoji.png", 700, 260);
    ui::set_image_loader(nullptr);
    const auto expect_square = [&](const Found& f, float side, float centre_y, const char* what) {
        ASSERT_GT(f.count, 0u) << what << " not drawn";
        EXPECT_NEAR(static_cast<float>(f.right - f.left + 1), side, 1.5f) << what;
        EXPECT_NEAR(static_cast<float>(f.bottom - f.top + 1), side, 1.5f) << what;
        EXPECT_NEAR(static_cast<float>(f.top + f.bottom + 1) / 2, centre_y, 1.5f) << what;
    };
    // The buttons' row is 32 high at the top; the select's box 40 high below it.
    const float buttons_y = 16 + 16, box_y = 16 + 32 + 8 + 20;
    const Found ship = find_colour(image, blue, 700, 260), rocket = find_colour(image, yellow, 700, 260);
    expect_square(ship, 19, buttons_y, "a custom emoji on a labelled button");
    expect_square(rocket, 19, buttons_y, "a Unicode emoji alone on a button");
    // The label follows its emoji 23 points after the emoji's start: light text there.
    const auto label = find_colour(image, {255, 255, 255}, static_cast<std::size_t>(ship.left) + 60, 50, 16);
    ASSERT_GT(label.count, 0u);
    EXPECT_NEAR(static_cast<float>(label.left), static_cast<float>(ship.left) + 23, 2.5f);
    // The box shows the default option's emoji; the open list shows both options'.
    const auto box_fast = find_colour(image, magenta, 700, static_cast<std::size_t>(box_y) + 20);
    expect_square(box_fast, 22, box_y, "the chosen option's emoji in the box");
    EXPECT_NEAR(static_cast<float>(box_fast.left), 16 + 12, 1.5f);
    const auto list_fast = find_colour(image, magenta, 700, 260, static_cast<std::size_t>(box_y) + 20);
    const auto list_slow = find_colour(image, cyan, 700, 260);
    expect_square(list_fast, 22, static_cast<float>(list_fast.top + list_fast.bottom + 1) / 2, "an option's custom emoji");
    expect_square(list_slow, 22, static_cast<float>(list_fast.top + list_fast.bottom + 1) / 2 + 40, "an option's Unicode emoji");
    EXPECT_NEAR(static_cast<float>(list_fast.left), static_cast<float>(list_slow.left), 0.5f);
}

// A message with one 640 × 360 video embed whose file the media proxy serves.
Message video_message() {
    return read_message(boost::json::parse(R"({
      "id": "6000", "channel_id": "10", "author": {"id": "20", "username": "u"}, "content": "",
      "timestamp": "2026-12-18T00:00:00+00:00",
      "embeds": [{"type": "video", "url": "https://example.org/clip.mp4",
                  "video": {"url": "https://example.org/clip.mp4", "width": 640, "height": 360,
                            "proxy_url": "https://media.discordapp.net/external/clip.mp4"}}]})").as_object());
}

TEST(ContentPictures, TheInlineVideoTileAndItsBar) {
    const Message message = video_message();
    Scene scene;
    PlayerStatus player{"https://media.discordapp.net/external/clip.mp4", 120.0, 30, false, false, std::nullopt, false, false, nullptr, 0};
    scene.player = &player;
    const auto draw = scene.drawing([&](MessageView& view) { show_embeds(view, message); });
    picture(draw, "content_video.png", 460, 260);
    // Paused: the bar shows; a click on the track's middle seeks there.
    const ControlBar bar = control_bar(16, 16 + 400, 0);
    const float track_y = 16 + 2 + 225 - kControlBarHeight / 2;
    const ImVec2 middle{(bar.track_right + 16 + 44 + 80) / 2, track_y};
    scene.actions.clear();
    test::click(test::shared_gui(), middle, draw);
    const auto& actions = scene.actions;
    ASSERT_EQ(actions.size(), 1u);
    const auto* seek = std::get_if<ChatAction::SeekVideo>(&actions[0].value);
    ASSERT_NE(seek, nullptr);
    EXPECT_GT(seek->fraction, 0.2f);
    EXPECT_LT(seek->fraction, 0.8f);
}

// A tile whose poster is not there shows a light play circle on its black;
// a drag of the seek bar that ends off the tile still seeks, to the end.
TEST(ContentPictures, AVideoTileWithoutItsPosterAndADragPastItsTrack) {
    const Message message = video_message();
    Scene scene;
    const auto draw = scene.drawing([&](MessageView& view) { show_embeds(view, message); });
    // The 400 x 225 tile at (16, 18); inside the circle, above the play glyph.
    const auto idle = picture(draw, "content_video_no_poster.png", 460, 260);
    const auto ring = idle.pixel(16 + 200, 18 + 112 - 18);
    EXPECT_TRUE(is_colour(ring, {31, 31, 31})) << int(ring[0]) << "," << int(ring[1]) << "," << int(ring[2]);

    PlayerStatus player{"https://media.discordapp.net/external/clip.mp4", 120.0, 30, false, true, std::nullopt, false, false, nullptr, 0};
    scene.player = &player;
    const ControlBar bar = control_bar(16, 16 + 400, 0);
    const float track_y = 16 + 2 + 225 - kControlBarHeight / 2;
    const ImVec2 middle{(bar.track_right + 16 + 44 + 80) / 2, track_y};
    auto& gui = test::shared_gui();
    gui.pointer(middle, false);
    gui.frame(draw);
    gui.pointer(middle, true);
    gui.frame(draw);
    gui.pointer({700, track_y + 60}, true);  // off the tile, past the track's right end
    gui.frame(draw);
    gui.pointer({700, track_y + 60}, false);
    gui.frame(draw);
    gui.pointer({0, 0}, false);
    ASSERT_EQ(scene.actions.size(), 1u);
    const auto* seek = std::get_if<ChatAction::SeekVideo>(&scene.actions[0].value);
    ASSERT_NE(seek, nullptr);
    EXPECT_FLOAT_EQ(seek->fraction, 1.0f);
}

TEST(ContentPictures, ThePlayingVideosPictureFitsItsTile) {
    const Message message = video_message();
    Scene scene;
    // A square orange picture in a 16:9 tile: black bands left and right.
    ondrel::image::ColorImage square;
    square.size = {90, 90};
    for (std::size_t i = 0; i < 90 * 90; ++i) square.rgba.insert(square.rgba.end(), {230, 120, 20, 255});
    PlayerStatus player{"https://media.discordapp.net/external/clip.mp4", 120.0, 30, false, true, std::nullopt, false, false, nullptr, 0};
    player.frame = std::make_shared<const ondrel::image::ColorImage>(std::move(square));
    player.frame_serial = 1;
    scene.state.inline_video = player;
    const auto image = picture(scene.drawing([&](MessageView& view) { show_embeds(view, message); }),
                               "content_video_frame.png", 460, 260);
    // The tile is 400 × 225 at (16, 18): the picture 225 wide in its middle.
    const auto centre = image.pixel(16 + 200, 18 + 100);
    EXPECT_GT(centre[0], 200);
    EXPECT_LT(centre[2], 60);
    const auto band = image.pixel(16 + 40, 18 + 100);
    EXPECT_LT(band[0], 30) << "black beside the picture";
}

// A bare GIF in a column narrower than its player box (a pinned message's card).
TEST(ContentPictures, ABareGifFitsANarrowColumn) {
    const Message message = read_message(boost::json::parse(R"({
      "id": "6001", "channel_id": "10", "author": {"id": "20", "username": "u"}, "content": "",
      "timestamp": "2026-12-18T00:00:00+00:00",
      "embeds": [{"type": "gifv", "url": "https://example.org/cat",
                  "thumbnail": {"url": "https://example.org/cat.png", "width": 640, "height": 360},
                  "video": {"url": "https://example.org/cat.mp4", "width": 640, "height": 360}}]})").as_object());
    Scene scene;
    float right = 0;
    float column = std::numeric_limits<float>::infinity();
    const auto draw = scene.drawing([&](MessageView& view) {
        view.column_width = column;
        ImGui::BeginChild("narrow", {260, 300});
        ImGui::BeginGroup();
        show_embeds(view, message);
        ImGui::EndGroup();
        right = ImGui::GetItemRectMax().x - ImGui::GetWindowPos().x;
        ImGui::EndChild();
    });
    picture(draw, "content_gif_narrow.png", 300, 320);
    EXPECT_GT(right, 200) << "the GIF takes the room's width";
    EXPECT_LE(right, 260) << "and stays inside it";
    column = 180;  // the message's column, narrower than the room
    picture(draw, "content_gif_column.png", 300, 320);
    EXPECT_GT(right, 150);
    EXPECT_LE(right, 180) << "inside the message's column";
}

// A rich embed's side thumbnail, served as a solid square, opens the viewer
// at its own size, not at the tile's. (A thumbnail without a size is never
// laid out, so the tile's 80 for a missing side is not reached from here.)
TEST(ContentPictures, ASideThumbnailOpensTheViewerAtItsOwnSize) {
    struct Case {
        const char* size;
        float width, height;
    };
    const std::array<std::uint8_t, 3> blue{30, 80, 230};
    ondrel::TextureId served;
    test::shared_gui().frame([&] { served = solid_texture("side-thumbnail", blue); });
    ui::set_image_loader([&](std::string_view uri, ImVec2) {
        return uri.find("thumb.png") != std::string_view::npos ? ui::ImageResult{ui::ImageState::ready, served, {16, 16}}
                                                               : ui::ImageResult{};
    });
    for (const Case& c : {Case{R"(, "width": 40, "height": 20)", 40, 20}, Case{R"(, "width": 1600, "height": 400)", 1600, 400}}) {
        const Message message = read_message(boost::json::parse(std::string(R"({
          "id": "6100", "channel_id": "10", "author": {"id": "20", "username": "u"}, "content": "",
          "timestamp": "2026-12-18T00:00:00+00:00",
          "embeds": [{"type": "rich", "title": "A title", "description": "Some words beside the picture.",
                      "thumbnail": {"url": "https://example.org/thumb.png")") + c.size + "}}]}").as_object());
        Scene scene;
        const auto draw = scene.embeds(message, 500);
        const auto image = picture(draw, "content_side_thumbnail.png", 600, 200);
        const Found tile = find_colour(image, blue, 600, 200);
        ASSERT_GT(tile.count, 0u) << c.size;
        test::click(test::shared_gui(), {(tile.left + tile.right) / 2.0f, (tile.top + tile.bottom) / 2.0f}, draw);
        ASSERT_EQ(scene.actions.size(), 1u) << c.size;
        const auto& view = std::get<ChatAction::OpenMedia>(scene.actions[0].value).view;
        EXPECT_EQ(view.width, c.width) << c.size;
        EXPECT_EQ(view.height, c.height) << c.size;
    }
    ui::set_image_loader(nullptr);
}

TEST(ContentPictures, ABotForm) {
    Store store;
    auto modal = modal_from_dispatch(store, boost::json::parse(R"({
      "id": "1", "custom_id": "feedback", "title": "Send feedback", "channel_id": "10",
      "application": {"id": "800", "name": "Helper"},
      "components": [
        {"type": 18, "label": "Your name", "component": {"type": 4, "custom_id": "name", "style": 1, "required": true,
                                                         "placeholder": "Who are you?"}},
        {"type": 10, "content": "Tell us what happened."},
        {"type": 18, "label": "Details", "description": "As much as you like",
         "component": {"type": 4, "custom_id": "details", "style": 2}},
        {"type": 18, "label": "Area", "component": {"type": 3, "custom_id": "area",
          "options": [{"label": "Chat", "value": "chat"}, {"label": "Voice", "value": "voice", "default": true}]}},
        {"type": 18, "label": "Screenshots", "component": {"type": 19, "custom_id": "shots", "max_values": 3,
                                                           "file_types": ["image", ".PDF"]}}
      ]})"));
    ASSERT_TRUE(modal);
    const ui::Palette palette = ui::Palette::dark();
    ModalChoice choice;
    const auto draw = [&] {
        ImGui::SetCursorScreenPos({24, 24});
        choice = app_modal(palette, *modal, 500);
    };
    const auto image = picture(draw, "content_modal.png", 560, 900);
    EXPECT_GT(distinct_colours(image, 0, 900, 560), 100u);
    EXPECT_FALSE(choice.submit);
}

// A spoilered picture the service serves shows a blur of itself (its tiny
// preview stretched) under the badge; one from elsewhere only the grey.
TEST(ContentPictures, ASpoileredPictureShowsABlurredPreview) {
    const auto spoilered = [](const std::string& url, std::uint64_t id) {
        return read_message(boost::json::parse(R"({"id": ")" + std::to_string(id) + R"(", "channel_id": "10",
          "author": {"id": "20", "username": "u"}, "timestamp": "2026-12-18T00:00:00+00:00",
          "content": "||)" + url + R"(||", "embeds": [{"type": "image", "url": ")" + url + R"(",
          "thumbnail": {"url": ")" + url + R"(", "proxy_url": ")" + url + R"(", "width": 320, "height": 200}}]})")
                                .as_object());
    };
    const std::string served = "https://media.discordapp.net/attachments/1/2/cat.png";
    const Message service = spoilered(served, 7001), elsewhere = spoilered("https://example.org/cat.png", 7002);
    const std::array<std::uint8_t, 3> orange{240, 130, 20};
    ondrel::TextureId preview;
    test::shared_gui().frame([&] { preview = solid_texture("spoiler-preview", orange); });
    std::vector<std::string> asked;
    ui::set_image_loader([&](std::string_view uri, ImVec2) {
        asked.emplace_back(uri);
        return uri == tiny_preview_url(served) ? ui::ImageResult{ui::ImageState::ready, preview, {16, 16}} : ui::ImageResult{};
    });
    Scene scene;
    const auto draw = scene.drawing([&](MessageView& view) {
        ImGui::PushItemWidth(660);
        show_embeds(view, service);
        ImGui::Dummy({0, 12});
        show_embeds(view, elsewhere);
        ImGui::PopItemWidth();
    });
    const auto image = picture(draw, "content_spoiler_preview.png", 400, 480);
    ui::set_image_loader(nullptr);
    // The first cover is 320 × 200 at (16, 16): orange around the badge; the second grey.
    EXPECT_TRUE(is_colour(image.pixel(16 + 40, 16 + 40), orange));
    EXPECT_FALSE(is_colour(image.pixel(16 + 40, 16 + 200 + 12 + 40), orange));
    EXPECT_EQ(std::ranges::count(asked, tiny_preview_url("https://example.org/cat.png")), 0)
        << "no preview asked of another host";
    EXPECT_GT(find_colour(image, {103, 102, 112}, 400, 480, 16 + 200 + 12).count, 1000u) << "the grey cover";
}

// The loading dots of a pending press and of a form on its way ask for their
// next frame in 33 ms, except while the window is not focused or motion is
// reduced; nothing waiting asks for none.
TEST(ContentPictures, LoadingDotsAskForTheirFrames) {
    const Message message = layout_message();
    Scene scene;
    const auto buttons = scene.drawing([&](MessageView& view) {
        ImGui::PushItemWidth(640);
        for (const auto& component : message.components) show_component(view, message, component);
        ImGui::PopItemWidth();
    });
    auto modal = modal_from_dispatch(scene.store, boost::json::parse(R"({
      "id": "1", "custom_id": "f", "title": "Form", "channel_id": "10", "application": {"id": "800", "name": "Helper"},
      "components": [{"type": 18, "label": "Name", "component": {"type": 4, "custom_id": "name", "style": 1}}]})"));
    ASSERT_TRUE(modal);
    const auto form = [&] {
        ImGui::SetCursorScreenPos({24, 24});
        app_modal(scene.palette, *modal, 500);
    };
    auto& gui = test::shared_gui();
    const auto asked_after = [&](const std::function<void()>& draw) {
        gui.context().take_repaint_after();
        gui.frame(draw);
        return gui.context().take_repaint_after();
    };
    EXPECT_EQ(asked_after(buttons), std::nullopt) << "nothing pending";
    EXPECT_EQ(asked_after(form), std::nullopt) << "a form not sent";
    scene.state.pending_interaction = PendingInteraction{message.id, "n", "deploy", {}};
    modal->submission_nonce = "n";
    for (const auto& draw : {std::function<void()>(buttons), std::function<void()>(form)}) {
        EXPECT_EQ(asked_after(draw), kLoadingDotsFrame);
        gui.context().set_window_focused(false);
        EXPECT_EQ(asked_after(draw), std::nullopt) << "the window without the focus";
        gui.context().set_window_focused(true);
        ui::animation::set_reduced_motion(true);
        EXPECT_EQ(asked_after(draw), std::nullopt) << "reduced motion";
        ui::animation::set_reduced_motion(false);
    }
}

// A secondary click at `at` over frames of `draw`; what the renderer
// remembered of it for the message menu.
std::optional<ui::SecondaryClick> right_click(ImVec2 at, const std::function<void()>& draw) {
    auto& gui = test::shared_gui();
    gui.pointer(at, false);
    gui.frame(draw);
    ImGui::GetIO().MouseDown[1] = true;
    gui.frame(draw);
    ImGui::GetIO().MouseDown[1] = false;
    std::optional<ui::SecondaryClick> click;
    gui.frame([&] {
        click = ui::take_secondary_click();
        draw();
    });
    gui.pointer({0, 0}, false);
    return click;
}

// Links in text and pictures in embeds: a right-click keeps the link (and
// the picture) for the message menu's rows; a click on a link opens it.
TEST(ContentPictures, RightClicksOnLinksAndEmbedPicturesAreKept) {
    const std::string url = "https://example.org/docs";
    const std::string text = url + " has the answers";
    Scene scene;
    ImVec2 on_url, on_words;  // inside the link, and at the end of the plain words
    const auto draw_text = scene.drawing([&](MessageView&) {
        const ui::FontId font = ui::default_font(15);
        const float middle = 16 + ui::measure("A", font).y / 2;
        on_url = {16 + ui::measure("https://exam", font).x, middle};
        on_words = {16 + ui::measure(text, font).x - 4, middle};
        markup_text(text, scene.palette, {15, scene.palette.text_normal, std::nullopt}, 600);
    });
    test::shared_gui().frame(draw_text);
    const auto on_link = right_click(on_url, draw_text);
    ASSERT_TRUE(on_link);
    EXPECT_EQ(on_link->first, "");
    EXPECT_EQ(on_link->second, url);
    EXPECT_FALSE(right_click(on_words, draw_text)) << "plain text";

    (void)test::shared_gui().context().take_opened_links();
    test::click(test::shared_gui(), on_url, draw_text);
    EXPECT_EQ(test::shared_gui().context().take_opened_links(), std::vector<std::string>{url});

    const Message message = read_message(boost::json::parse(R"({
      "id": "7000", "channel_id": "10", "author": {"id": "20", "username": "u"}, "content": "",
      "timestamp": "2026-12-18T00:00:00+00:00",
      "embeds": [{"type": "image", "url": "https://example.org/cat.png",
                  "thumbnail": {"url": "https://example.org/cat.png", "width": 300, "height": 200,
                                "proxy_url": "https://media.discordapp.net/external/cat.png"}}]})").as_object());
    const auto draw_embed = scene.drawing([&](MessageView& view) { show_embeds(view, message); });
    const auto on_picture = right_click({60, 60}, draw_embed);
    ASSERT_TRUE(on_picture);
    EXPECT_EQ(on_picture->first, "https://media.discordapp.net/external/cat.png");
    EXPECT_EQ(on_picture->second, "https://example.org/cat.png");
    EXPECT_TRUE(scene.actions.empty()) << "a right-click opens no viewer";
}

// Consecutive quote lines draw one bar without gaps; list items mark their
// depth with a dot, a ring and a square, each in a cell 16 points wider.
TEST(ContentPictures, QuoteRunsShareOneBarAndBulletsShowTheirDepth) {
    const std::string text = "> one\n> two\n> three\n\n- a\n  - b\n    - c";
    Scene scene;
    const auto draw = scene.drawing(
        [&](MessageView&) { markup_text(text, scene.palette, {15, scene.palette.text_normal, std::nullopt}, 600); });
    const auto image = picture(draw, "content_quotes_and_lists.png", 640, 260);
    const std::array<std::uint8_t, 3> bar{108, 108, 118};
    const Found quotes = find_colour(image, bar, 24, 200);
    ASSERT_GT(quotes.count, 0u);
    EXPECT_EQ(quotes.left, 16u);
    const float line = std::round(15 * 1.375f);
    EXPECT_NEAR(static_cast<float>(quotes.bottom - quotes.top + 1), 3 * line, 2.0f) << "three lines, no gaps";
    for (std::size_t y = quotes.top + 3; y + 3 < quotes.bottom; ++y)
        ASSERT_TRUE(is_colour(image.pixel(17, y), bar)) << "gap in the bar at " << y;
    // The markers are centred 13 points left of their cells' right edges
    // (16, 32, 48), one per row below the quote: a filled dot, a ring with a
    // dark middle, a square whose corners are as bright as its middle.
    const auto red = [&](int x, int y) {
        return static_cast<int>(image.pixel(static_cast<std::size_t>(x), static_cast<std::size_t>(y))[0]);
    };
    struct Marker {
        int x = 0, y = 0, brightest = 0;
    };
    std::vector<Marker> markers;
    int y = static_cast<int>(quotes.bottom) + 2;
    for (int cell = 1; cell <= 3; ++cell) {
        const int cx = 16 + 16 * cell - 13;
        // The marker's rows: from the first lit one to the next unlit one.
        const auto row_ink = [&](int row) {
            int best = 0;
            for (int x = cx - 4; x <= cx + 4; ++x) best = std::max(best, red(x, row));
            return best;
        };
        while (y < 400 && row_ink(y) < 90) ++y;
        const int first = y;
        while (y < 400 && row_ink(y) >= 90) ++y;
        ASSERT_LT(y, 400) << "a marker in cell " << cell;
        Marker m{cx, (first + y) / 2, 0};
        for (int yy = first; yy < y; ++yy) m.brightest = std::max(m.brightest, row_ink(yy));
        markers.push_back(m);
        y = first + 12;  // past this item's text, which begins where the next cell's marker stands
    }
    const auto centre = [&](const Marker& m) { return std::max({red(m.x, m.y), red(m.x - 1, m.y), red(m.x, m.y - 1), red(m.x - 1, m.y - 1)}); };
    EXPECT_GT(centre(markers[0]), markers[0].brightest * 8 / 10) << "level 0: a filled dot";
    EXPECT_LT(std::min({red(markers[1].x, markers[1].y), red(markers[1].x - 1, markers[1].y)}), markers[1].brightest * 7 / 10)
        << "level 1: a ring, dark in the middle";
    EXPECT_GT(red(markers[2].x - 2, markers[2].y - 2), markers[2].brightest * 6 / 10) << "level 2: a square fills its corner";
}

// Streamer mode with "hide invite links" covers the code in the text and in
// the link it opens; without the option the invite shows as sent.
TEST(ContentPictures, StreamerModeCoversInviteCodes) {
    const std::string text = "https://Discord.gg/SeCr3t-Code is the way in";
    Scene scene;
    ImVec2 on_link;
    const auto draw = scene.drawing([&](MessageView&) {
        const ui::FontId font = ui::default_font(15);
        on_link = {16 + ui::measure("https://Disc", font).x, 16 + ui::measure("A", font).y / 2};
        markup_text(text, scene.palette, {15, scene.palette.text_normal, std::nullopt}, 600);
    });
    struct Case {
        bool streamer_mode, hide_invites;
        std::string link;
    };
    const Case cases[] = {
        {true, true, "https://Discord.gg/\u2022\u2022\u2022"},
        {true, false, "https://Discord.gg/SeCr3t-Code"},
        {false, true, "https://Discord.gg/SeCr3t-Code"},
    };
    for (const auto& c : cases) {
        LocalPrefs prefs;
        prefs.streamer_mode = c.streamer_mode;
        prefs.streamer_hide_invites = c.hide_invites;
        LocalPrefs::apply_globals(prefs);
        test::shared_gui().frame(draw);
        const auto clicked = right_click(on_link, draw);
        ASSERT_TRUE(clicked) << c.streamer_mode << c.hide_invites;
        EXPECT_EQ(clicked->second, c.link) << c.streamer_mode << c.hide_invites;
        if (c.streamer_mode && c.hide_invites) picture(draw, "content_streamer_invite.png", 640, 60);
    }
    LocalPrefs::apply_globals(LocalPrefs{});
}

// An embed's title is bold text of the message painter: its own "**" pairs
// leave no asterisks, and the whole title opens the link.
TEST(ContentPictures, AnEmbedTitleIsOneBoldLinkWithoutStrayAsterisks) {
    const Message message = read_message(boost::json::parse(R"({"id": "7100", "channel_id": "10",
      "author": {"id": "20", "username": "u"}, "timestamp": "2026-12-18T00:00:00+00:00", "content": "",
      "embeds": [{"type": "rich", "title": "Notes **for** all", "url": "https://example.org/notes",
                  "fields": [{"name": "Plain **name**", "value": "v", "inline": false}]}]})")
                                             .as_object());
    Scene scene;
    const auto draw = scene.embeds(message, 600);
    const auto image = picture(draw, "content_embed_title.png", 640, 160);
    const auto link = scene.palette.text_link;
    const Found title = find_colour(image, {link.r, link.g, link.b}, 640, 160);
    ASSERT_GT(title.count, 20u);
    float bold = 0, starred = 0;
    test::shared_gui().frame([&] {
        bold = ui::measure("Notes for all", ui::family_font("bold", 16)).x;
        starred = ui::measure("Notes **for** all", ui::family_font("bold", 16)).x;
    });
    const float drawn = static_cast<float>(title.right - title.left + 1);
    EXPECT_NEAR(drawn, bold, 3.0f) << "with asterisks it would be " << starred;
    test::click(test::shared_gui(),
                {static_cast<float>(title.left + title.right) / 2, static_cast<float>(title.top + title.bottom) / 2}, draw);
    ASSERT_EQ(scene.actions.size(), 1u);
    EXPECT_EQ(std::get<ChatAction::OpenUrl>(scene.actions[0].value).url, "https://example.org/notes");
}

// The remove-embeds button beside one's own embed card sends its action;
// while a message menu is open it is not there to click. The card is filled
// with the theme's card colour ("ash" here).
TEST(ContentPictures, TheRemoveEmbedsButtonKeepsOutOfAnOpenMessageMenu) {
    const Message message = read_message(boost::json::parse(R"({"id": "7200", "channel_id": "10",
      "author": {"id": "20", "username": "u"}, "timestamp": "2026-12-18T00:00:00+00:00", "content": "",
      "embeds": [{"type": "rich", "title": "A card", "description": "Its words."}]})")
                                             .as_object());
    for (const bool menu_open : {false, true}) {
        Scene scene;
        scene.palette = ui::ui_palette(style::Theme::from_name("ash"));
        ASSERT_EQ(scene.palette.card_fill, Color32::from_rgb(57, 58, 65));
        scene.store.me = discord::model::User{};
        scene.store.me->id = Id{20};
        if (menu_open) scene.state.message_menu = MessageMenu{Id{10}, Id{7200}, {}, 0};
        const auto draw = scene.embeds(message, 700);
        const auto image = picture(draw, "content_embed_card_remove.png", 640, 120);
        const Found card = find_colour(image, {57, 58, 65}, 700, 120);
        ASSERT_GT(card.count, 0u);
        const ImVec2 button{static_cast<float>(card.right) + 11, static_cast<float>(card.top) + 9};
        test::click(test::shared_gui(), button, draw);
        const bool removed = std::ranges::any_of(
            scene.actions, [](const ChatAction& a) { return std::holds_alternative<ChatAction::SuppressEmbeds>(a.value); });
        EXPECT_EQ(removed, !menu_open) << "menu open: " << menu_open;
    }
}

// Pointing at a music card marks the play hover for this pass, so the web
// player is readied ahead of the click.
TEST(ContentPictures, PointingAtAMusicCardMarksThePlayHover) {
    const Message message = read_message(boost::json::parse(R"({"id": "7300", "channel_id": "10",
      "author": {"id": "20", "username": "u"}, "timestamp": "2026-12-18T00:00:00+00:00", "content": "",
      "embeds": [{"type": "link", "title": "A song", "provider": {"name": "Spotify"},
                  "url": "https://open.spotify.com/track/4uLU6hMCjMI75M1A2tKUQC"}]})")
                                             .as_object());
    Scene scene;
    std::uint64_t pass = 0;
    const auto draw = scene.drawing([&](MessageView& view) {
        pass = static_cast<std::uint64_t>(ImGui::GetFrameCount());
        show_embeds(view, message);
    });
    auto& gui = test::shared_gui();
    gui.pointer({1000, 1000}, false);
    gui.frame(draw);
    EXPECT_FALSE(embed_view::warm_up_marker(pass)) << "not marked while the pointer is elsewhere";
    gui.pointer({120, 50}, false);
    gui.frame(draw);
    EXPECT_TRUE(embed_view::warm_up_marker(pass));
    gui.pointer({0, 0}, false);
}

// A bot's gallery of three proxied pictures asks the proxy for each tile's
// covering size, and a click on a tile opens the picture as sent, at its own size.
TEST(ContentPictures, AGalleryAsksForItsTilesSizesAndOpensThePictureAsSent) {
    const Message message = read_message(boost::json::parse(R"({"id": "7400", "channel_id": "10",
      "author": {"id": "20", "username": "bot"}, "timestamp": "2026-12-18T00:00:00+00:00", "content": "",
      "components": [{"type": 12, "items": [
        {"media": {"url": "https://media.discordapp.net/g/1.png", "width": 2000, "height": 1000}},
        {"media": {"url": "https://media.discordapp.net/g/2.png", "width": 2000, "height": 1000}},
        {"media": {"url": "https://media.discordapp.net/g/3.png", "width": 2000, "height": 1000}}]}]})")
                                             .as_object());
    std::set<std::string> asked;
    ui::set_image_loader([&](std::string_view uri, ImVec2) {
        asked.emplace(uri);
        return ui::ImageResult{};
    });
    Scene scene;
    const auto draw = scene.drawing([&](MessageView& view) {
        ImGui::PushItemWidth(520);
        for (const auto& component : message.components) show_component(view, message, component);
        ImGui::PopItemWidth();
    });
    picture(draw, "content_gallery_three.png", 560, 360);
    ui::set_image_loader(nullptr);
    // 520 wide: the left tile 258 x 312 is covered by the 2000 x 1000 picture at 624 x 312.
    EXPECT_TRUE(asked.contains("https://media.discordapp.net/g/1.png?width=624&height=312")) << fmt::format("{}", fmt::join(asked, " "));
    // A right tile, 258 x 154: 308 x 154 covers it.
    EXPECT_TRUE(asked.contains("https://media.discordapp.net/g/2.png?width=308&height=154"));
    test::click(test::shared_gui(), {16 + 100, 16 + 4 + 100}, draw);
    ASSERT_EQ(scene.actions.size(), 1u);
    const auto& opened = std::get<ChatAction::OpenMedia>(scene.actions[0].value).view;
    EXPECT_EQ(opened.shown_url, "https://media.discordapp.net/g/1.png");
    EXPECT_EQ(opened.width, 2000);
    EXPECT_EQ(opened.height, 1000);
}

// An embed's provider with a link lights up and underlines while pointed at,
// and a click opens the provider's page.
TEST(ContentPictures, APointedAtProviderLightsUpAndOpensItsPage) {
    const Message message = read_message(boost::json::parse(R"({"id": "7500", "channel_id": "10",
      "author": {"id": "20", "username": "u"}, "timestamp": "2026-12-18T00:00:00+00:00", "content": "",
      "embeds": [{"type": "rich", "title": "A title", "description": "Words.",
                  "provider": {"name": "Example Provider", "url": "https://provider.example/"}}]})")
                                             .as_object());
    Scene scene;
    const auto draw = scene.embeds(message, 600);
    auto& gui = test::shared_gui();
    const auto hover = scene.palette.interactive_hover;
    // The provider's row, its line centred about 44 points down.
    const auto lit = [&](const ondrel::image::ColorImage& image) {
        return find_colour(image, {hover.r, hover.g, hover.b}, 300, 54, 34).count;
    };
    gui.pointer({1000, 1000}, false);
    EXPECT_EQ(lit(picture(draw, "content_provider.png", 640, 120)), 0u);
    gui.pointer({60, 44}, false);
    gui.frame(draw);
    EXPECT_GT(lit(picture(draw, "content_provider_hovered.png", 640, 120)), 20u);
    test::click(gui, {60, 44}, draw);
    ASSERT_EQ(scene.actions.size(), 1u);
    EXPECT_EQ(std::get<ChatAction::OpenUrl>(scene.actions[0].value).url, "https://provider.example/");
}

// An embed's description, smaller than the chat's text, packs its lines as
// the message text does (at 9/7 of its size, no spacing between them): with
// the chat at 16 its three lines take 3 x 18 points; with the chat at its own
// 14 they keep 3 x 19 and the two gaps of 4 between them.
TEST(ContentPictures, AnEmbedDescriptionPacksItsLinesBelowTheChatsSize) {
    const Message message = read_message(boost::json::parse(R"({"id": "7600", "channel_id": "10",
      "author": {"id": "20", "username": "u"}, "timestamp": "2026-12-18T00:00:00+00:00", "content": "",
      "embeds": [{"type": "rich", "description": "line one\nline two\nline three"}]})")
                                             .as_object());
    Scene scene;
    const auto draw = scene.embeds(message, 600);
    const auto card_height = [&](float chat_font_size) {
        prefs::CHAT_FONT_SIZE.store(chat_font_size);
        const Found card = find_colour(picture(draw, "content_description_lines.png", 640, 160),
                                       {38, 35, 31}, 640, 160);
        return static_cast<int>(card.bottom) - static_cast<int>(card.top);
    };
    const int packed = card_height(16);
    const int spaced = card_height(14);
    prefs::CHAT_FONT_SIZE.store(16);
    EXPECT_EQ(spaced - packed, 3 * 19 + 2 * 4 - 3 * 18);
}


// Text wraps as a person reads it at every column width: a run whose first
// word does not fit what is left of a line starts the next line below the
// words before it, never over them, so a narrower column is never shorter.
TEST(ContentPictures, WrappedTextNeverShrinksAsTheColumnNarrows) {
    const std::string text =
        "A description with *markdown*, `code`, a [masked link](https://example.com/notes), a mention and more words";
    Scene scene;
    float height = 0;
    const auto draw_at = [&](float width) {
        return scene.drawing([&, width](MessageView&) {
            const float top = ImGui::GetCursorPosY();
            markup_text(text, scene.palette, {15, scene.palette.text_normal, std::nullopt}, width);
            height = ImGui::GetCursorPosY() - top;
        });
    };
    float wider_height = 0;
    for (float width = 420; width >= 120; width -= 0.25f) {
        test::shared_gui().frame(draw_at(width));
        ASSERT_GE(height, wider_height) << "at width " << width;
        wider_height = height;
    }
}

}  // namespace
}  // namespace kestrava::content
