// The demo history's embeds of every kind, bot components, a highlighted code
// block and a bot's form, drawn in a hidden window and saved as PNGs beside
// the test binary for looking at; the tests check that each drew and that
// clicks become the expected actions.
#include <gtest/gtest.h>

#include <stb_image_write.h>

#include <boost/json/parse.hpp>

#include <filesystem>
#include <set>

#include "content/markup_text.hpp"
#include "content/message_view.hpp"
#include "content/modal_open.hpp"
#include "content/modal_view.hpp"
#include "demo/markers.hpp"
#include "content/tests/gui/shared_gui.hpp"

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
    ASSERT_TRUE(stbi_write_png(path.c_str(), static_cast<int>(std::min(width, image.width())),
                               static_cast<int>(std::min(height, image.height())), 4, image.rgba.data(),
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

TEST(ContentPictures, TheDemoEmbedsAndComponents) {
    const auto messages = demo_messages();
    Store store;
    MessageActions state;
    std::vector<ChatAction> actions;
    const ui::Palette palette = ui::Palette::dark();
    auto& gui = test::shared_gui();
    const auto draw = [&] {
        MessageView view{palette, store, state, actions};
        // Three columns so that every kind fits on one picture.
        ImGui::SetCursorScreenPos({16, 16});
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
                markup_text(messages[i].content, palette, {15, palette.text_normal, std::nullopt}, 660);
            }
            show_embeds(view, messages[i]);
            for (const auto& component : messages[i].components) show_component(view, messages[i], component);
            ImGui::PopItemWidth();
            ImGui::PopID();
            ImGui::Dummy({0, 12});
        }
        ImGui::EndGroup();
    };
    gui.frame(draw);
    const auto image = gui.frame(draw, true);
    save(image, "content_embeds.png", 2100, 1800);
    EXPECT_GT(distinct_colours(image, 0, 900), 300u);
    EXPECT_GT(distinct_colours(image, 900, 1800), 50u);
    EXPECT_TRUE(actions.empty()) << "nothing was clicked";
}

TEST(ContentPictures, LayoutComponentsCodeBlockAndClicks) {
    const Message message = layout_message();
    Store store;
    MessageActions state;
    std::vector<ChatAction> actions;
    const ui::Palette palette = ui::Palette::dark();
    auto& gui = test::shared_gui();
    const std::string code = "```rs\n#[derive(Debug)]\nfn main() {\n    let v: Vec<u8> = vec![1, 2];\n"
                             "    println!(\"{:?}\", v); // done\n}\n```";
    const auto draw = [&] {
        MessageView view{palette, store, state, actions};
        ImGui::SetCursorScreenPos({16, 16});
        ImGui::BeginGroup();
        ImGui::PushItemWidth(640);
        for (const auto& component : message.components) show_component(view, message, component);
        ImGui::Dummy({0, 16});
        markup_text(code, palette, {15, palette.text_normal, std::nullopt}, 640);
        ImGui::PopItemWidth();
        ImGui::EndGroup();
    };
    gui.frame(draw);
    const auto image = gui.frame(draw, true);
    save(image, "content_components.png", 900, 1000);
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
    state.pending_interaction = PendingInteraction{message.id, "n", "deploy", {}};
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
    Store store;
    MessageActions state;
    std::vector<ChatAction> actions;
    const ui::Palette palette = ui::Palette::dark();
    PlayerStatus player{"https://media.discordapp.net/external/clip.mp4", 120.0, 30, false, false, std::nullopt, false, false, nullptr, 0};
    auto& gui = test::shared_gui();
    const auto draw = [&] {
        MessageView view{palette, store, state, actions};
        view.player = &player;
        ImGui::SetCursorScreenPos({16, 16});
        ImGui::BeginGroup();
        show_embeds(view, message);
        ImGui::EndGroup();
    };
    gui.frame(draw);
    const auto image = gui.frame(draw, true);
    save(image, "content_video.png", 460, 260);
    // Paused: the bar shows; a click on the track's middle seeks there.
    const ControlBar bar = control_bar(16, 16 + 400, 0);
    const float track_y = 16 + 2 + 225 - kControlBarHeight / 2;
    const ImVec2 middle{(bar.track_right + 16 + 44 + 80) / 2, track_y};
    actions.clear();
    gui.pointer(middle, false);
    gui.frame(draw);
    gui.pointer(middle, true);
    gui.frame(draw);
    gui.pointer(middle, false);
    gui.frame(draw);
    gui.pointer({0, 0}, false);
    ASSERT_EQ(actions.size(), 1u);
    const auto* seek = std::get_if<ChatAction::SeekVideo>(&actions[0].value);
    ASSERT_NE(seek, nullptr);
    EXPECT_GT(seek->fraction, 0.2f);
    EXPECT_LT(seek->fraction, 0.8f);
}

TEST(ContentPictures, ThePlayingVideosPictureFitsItsTile) {
    const Message message = video_message();
    Store store;
    MessageActions state;
    std::vector<ChatAction> actions;
    const ui::Palette palette = ui::Palette::dark();
    // A square orange picture in a 16:9 tile: black bands left and right.
    ondrel::image::ColorImage picture;
    picture.size = {90, 90};
    for (std::size_t i = 0; i < 90 * 90; ++i) picture.rgba.insert(picture.rgba.end(), {230, 120, 20, 255});
    PlayerStatus player{"https://media.discordapp.net/external/clip.mp4", 120.0, 30, false, true, std::nullopt, false, false, nullptr, 0};
    player.frame = std::make_shared<const ondrel::image::ColorImage>(std::move(picture));
    player.frame_serial = 1;
    state.inline_video = player;
    auto& gui = test::shared_gui();
    const auto draw = [&] {
        MessageView view{palette, store, state, actions};
        ImGui::SetCursorScreenPos({16, 16});
        ImGui::BeginGroup();
        show_embeds(view, message);
        ImGui::EndGroup();
    };
    gui.frame(draw);
    const auto image = gui.frame(draw, true);
    save(image, "content_video_frame.png", 460, 260);
    // The tile is 400 × 225 at (16, 18): the picture 225 wide in its middle.
    const auto centre = image.pixel(16 + 200, 18 + 100);
    EXPECT_GT(centre[0], 200);
    EXPECT_LT(centre[2], 60);
    const auto band = image.pixel(16 + 40, 18 + 100);
    EXPECT_LT(band[0], 30) << "black beside the picture";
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
    auto& gui = test::shared_gui();
    ModalChoice choice;
    const auto draw = [&] {
        ImGui::SetCursorScreenPos({24, 24});
        choice = modal_window(palette, *modal, 500);
    };
    gui.frame(draw);
    const auto image = gui.frame(draw, true);
    save(image, "content_modal.png", 560, 900);
    EXPECT_GT(distinct_colours(image, 0, 900, 560), 100u);
    EXPECT_FALSE(choice.submit);
}

}  // namespace
}  // namespace kestrava::content
