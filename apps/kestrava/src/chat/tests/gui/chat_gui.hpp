#pragma once
// The hidden window the chat's picture tests share, kept until the process
// ends (closing the GL context unloads the driver, whose remaining allocations
// the leak checker would report as ours), and the PNGs they save beside the
// test binary for looking at.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "chat/message_row.hpp"
#include "chat/tests/chat_fixture.hpp"
#include "emoji/font_emoji.hpp"
#include "style/system_fonts.hpp"
#include "text_render/text/color_emoji.hpp"
#include "ui/image_loader.hpp"
#include "ui/tests/gui/gui_fixture.hpp"
#include "support/png_file.hpp"

namespace kestrava::chat::test {

inline ui::test::GuiFrame& shared_gui() {
    static auto* gui = new ui::test::GuiFrame(1500, 1400);
    return *gui;
}

inline void save_png(const ondrel::image::ColorImage& image, const char* name) {
    const auto path = std::filesystem::canonical("/proc/self/exe").parent_path() / name;
    ASSERT_TRUE(test_support::write_png(path.c_str(), static_cast<int>(image.width()), static_cast<int>(image.height()),
                                        image.rgba.data(), static_cast<int>(image.width()) * 4));
    std::printf("written to %s\n", path.c_str());
}

// While it lives, emoji pictures come from the colour emoji font, as in the
// window before their pictures load.
class ColourEmojiPictures {
public:
    ColourEmojiPictures()
        : font_emoji_(std::make_shared<emoji::FontEmoji>(
              [] {
                  const auto path = system_fonts::color_emoji_font_path();
                  return path ? ondrel::emoji::ColorEmojiFace::open_file(*path) : nullptr;
              },
              shared_gui().textures())) {
        ui::set_image_loader(emoji::with_font_emoji(nullptr, font_emoji_));
    }
    ~ColourEmojiPictures() { ui::set_image_loader(nullptr); }
    ColourEmojiPictures(const ColourEmojiPictures&) = delete;
    ColourEmojiPictures& operator=(const ColourEmojiPictures&) = delete;

private:
    std::shared_ptr<emoji::FontEmoji> font_emoji_;
};

// What a message body draws from: the demo-like store, the actions it records,
// its services and the dark palette.
struct BodyWorld {
    Store store = testing::world();
    content::MessageActions state;
    std::vector<content::ChatAction> actions;
    BodyServices services;
    ui::Palette palette = ui::Palette::dark();

    BodyContext body(float width) { return {store, palette, state, actions, services, width}; }
};

}  // namespace kestrava::chat::test
