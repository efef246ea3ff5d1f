/*
 * Checks the emoji drawn from the colour font: how a picture address maps back to its sequence,
 * how textures are cached and given back, and how the wrapped image loader chooses between font
 * and picture. Pass numbers are given by hand, so the age of a texture is under the test's
 * control. The drawing tests need a colour emoji font installed on the machine.
 */
#include <gtest/gtest.h>

#include <map>

#include "emoji/font_emoji.hpp"
#include "emoji/lookups.hpp"
#include "text_render/paint/textures.hpp"
#include "text_render/text/color_emoji.hpp"
#include "style/system_fonts.hpp"

namespace kestrava::emoji {
namespace {

TEST(FontEmoji, EmojiPictureAddressesGiveTheirSequence) {
    // Addresses made by twemoji_code must lead back to the sequence they came from. The refused
    // ones include an empty code, a part that is not hex, a value just above the last code point
    // 10FFFF, and an address with a query after ".png".
    const std::pair<std::string, std::optional<std::string>> cases[] = {
        {twemoji_code("🦀"), "🦀"},
        {twemoji_code("👩‍👩‍👧"), "👩‍👩‍👧"},
        {twemoji_code("🇧🇷"), "🇧🇷"},
        {"emoji:1f980", "🦀"},
        {"emoji:31-fe0f-20e3", "1\uFE0F\u20E3"},
        {"emoji:", std::nullopt},
        {"emoji:zz", std::nullopt},
        {"emoji:110000", std::nullopt},
        {"https://cdn.discordapp.com/emojis/42.png", std::nullopt},
        {twemoji_code("🦀") + "?size=2", std::nullopt},
    };
    for (const auto& [address, sequence] : cases) EXPECT_EQ(sequence_of_image(address), sequence) << address;
}

// The installed colour emoji font, found as the window finds it.
std::unique_ptr<ondrel::emoji::ColorEmojiFace> installed_face() {
    const auto path = system_fonts::color_emoji_font_path();
    // Null when no font is found, which FontEmoji takes as having no emoji to draw.
    return path ? ondrel::emoji::ColorEmojiFace::open_file(*path) : nullptr;
}

TEST(FontEmoji, FontconfigFindsTheColourEmojiFont) {
    const auto path = system_fonts::color_emoji_font_path();
    // Fatal, because the next line dereferences `path`.
    ASSERT_TRUE(path) << "fonts-noto-color-emoji is not installed";
    EXPECT_TRUE(installed_face()) << *path;
}

TEST(FontEmoji, EachSequenceIsDrawnOnceAndTheOldestGoBackPastTheBound) {
    ondrel::textures::TextureManager textures;
    int opened = 0;
    // A bound of two makes a few sequences enough to reach it, and the lambda counts how often the
    // font is opened.
    FontEmoji fonts(
        [&] {
            ++opened;
            return installed_face();
        },
        textures, 2);
    EXPECT_EQ(opened, 0) << "the font opens on first use";
    const auto crab = fonts.texture("🦀", 1);
    ASSERT_TRUE(crab);
    // The same id comes back, so the second request was served from the kept texture.
    EXPECT_EQ(fonts.texture("🦀", 1), crab);
    EXPECT_EQ(opened, 1);
    // U+E000 is a private use character, for which the font is expected to have no emoji.
    EXPECT_FALSE(fonts.texture("\uE000", 1)) << "not in the font";
    EXPECT_EQ(textures.num_allocated(), 2u) << "the atlas and the crab: nothing for what the font lacks";
    // Full: what was drawn two passes ago goes back for the next one.
    const auto cat = fonts.texture("🐱", 5);
    ASSERT_TRUE(cat);
    EXPECT_EQ(fonts.kept(), 2u);
    // The cat was asked for in this same pass, so room has to come from what was last used in pass
    // 1.
    EXPECT_EQ(fonts.texture("🐶", 5).has_value(), true);
    EXPECT_EQ(fonts.kept(), 2u);
    // What is on screen stays even past the bound.
    EXPECT_TRUE(fonts.texture("🐭", 5));
    // Cat and dog both belong to pass 5 and may not be given back, so the count goes over the
    // bound to three.
    EXPECT_EQ(fonts.kept(), 3u);
}

TEST(FontEmoji, TheLoaderGivesTheFontsEmojiUntilThePictureIsThere) {
    ondrel::textures::TextureManager textures;
    auto fonts = std::make_shared<FontEmoji>(installed_face, textures);
    std::map<std::string, ui::ImageResult> answers;
    // Reads `answers` by reference, so changing the map below changes what the next call reports.
    // An unknown address gets a default result, which counts as pending.
    const ui::ImageLoader images = [&](std::string_view uri, ImVec2) {
        const auto it = answers.find(std::string(uri));
        return it == answers.end() ? ui::ImageResult{} : it->second;
    };
    const auto loader = with_font_emoji(images, fonts);
    const std::string crab = twemoji_code("🦀");
    const auto waiting = loader(crab, {0, 0});
    ASSERT_EQ(waiting.state, ui::ImageState::ready) << "drawn from the font while it loads";
    EXPECT_EQ(waiting.size.x, static_cast<float>(FontEmoji::kSide));
    answers[crab] = {ui::ImageState::failed, {}, {0, 0}};
    EXPECT_EQ(loader(crab, {0, 0}).texture, waiting.texture) << "and when it failed";
    // A made-up id and a side of 72 instead of 64 set the picture apart from the font's texture.
    const ui::ImageResult picture{ui::ImageState::ready, ondrel::TextureId::managed(9000), {72, 72}};
    answers[crab] = picture;
    EXPECT_EQ(loader(crab, {0, 0}).texture, picture.texture) << "the picture replaces it";
    EXPECT_EQ(loader("https://cdn.discordapp.com/attachments/1/2/cat.png", {0, 0}).state, ui::ImageState::pending)
        << "other pictures are left as they are";
}

}  // namespace
}  // namespace kestrava::emoji
