/*
 * Exercises the atlas that packs small round pictures into shared texture pages, and its fallback
 * to one texture per picture. A test puts fixed answers in the image stage and asks the registry
 * for a texture, which goes through the atlas or the plain texture stage. Both stages put their
 * textures in one manager, whose delta shows what was uploaded. They also share one stepped clock,
 * so idle time passes only when a test advances it.
 */
#include "media/avatar_atlas.hpp"

#include <gtest/gtest.h>

#include <set>

#include "media/lru_textures.hpp"
#include "media/registry.hpp"
#include "media/tests/pipeline_fixture.hpp"

namespace kestrava::net_images {
namespace {

using namespace std::chrono_literals;


// The sides may differ despite the name. Alpha gets the same value as the colours, so value 20
// gives pixels of (20, 20, 20, 20), a valid premultiplied colour that is easy to tell from a
// cleared (0, 0, 0, 0) border.
media::SharedImage square_picture(std::size_t w, std::size_t h, std::uint8_t value = 255) {
    return std::make_shared<const ondrel::image::ColorImage>(
        ondrel::image::ColorImage{{w, h}, std::vector<std::uint8_t>(w * h * 4, value)});
}

// The "#round" ending is what makes a picture a candidate for the atlas; the number only makes the
// URI distinct.
std::string round_avatar(int n) { return "https://cdn.example/avatars/" + std::to_string(n) + ".png#round"; }

class AvatarAtlasTest : public testing::Test {
protected:
    // The atlas is added after the plain texture stage, yet the tests expect it to have the first
    // chance at a picture, with the plain stage taking what it declines.
    AvatarAtlasTest() {
        registry.add(std::shared_ptr<media::ImageLoader>(pictures));
        registry.add(std::static_pointer_cast<media::TextureLoader>(lru));
        registry.add(std::static_pointer_cast<media::TextureLoader>(atlas));
    }
    // Uses EXPECT because ASSERT cannot be used in a function that returns a value. After a
    // failure it returns an empty answer, so the test goes on without a bad variant access.
    media::TextureReady ready(std::string_view uri) {
        const auto answer = registry.load_texture(uri);
        EXPECT_TRUE(std::holds_alternative<media::TextureReady>(answer)) << uri;
        return std::holds_alternative<media::TextureReady>(answer) ? std::get<media::TextureReady>(answer)
                                                                   : media::TextureReady{};
    }

    // The clock and the manager stand above the two texture stages because members are initialised
    // in declaration order and both stages are built from them.
    media_fixtures::StepClock clock;
    ondrel::textures::TextureManager manager;
    std::shared_ptr<media_fixtures::FixedImages> pictures = std::make_shared<media_fixtures::FixedImages>();
    std::shared_ptr<LruTextures> lru = std::make_shared<LruTextures>(manager, clock.clock());
    std::shared_ptr<AvatarAtlas> atlas = std::make_shared<AvatarAtlas>(manager, clock.clock());
    media::Registry registry;
};

TEST_F(AvatarAtlasTest, SmallRoundPicturesShareAPageInCellsOfTheirOwn) {
    pictures->answers[round_avatar(1)] = square_picture(64, 64, 10);
    pictures->answers[round_avatar(2)] = square_picture(40, 32, 20);
    const auto first = ready(round_avatar(1));
    const auto second = ready(round_avatar(2));
    EXPECT_EQ(first.id, second.id);
    EXPECT_EQ(atlas->size(), 2u);
    EXPECT_EQ(lru->size(), 0u);
    EXPECT_EQ(second.size, (media::Size{40, 32}));
    // One transparent pixel around each picture, in texture coordinates of the 1024 page.
    const float px = 1.0f / 1024;
    EXPECT_FLOAT_EQ(first.uv[0], 1 * px);
    EXPECT_FLOAT_EQ(first.uv[1], 1 * px);
    EXPECT_FLOAT_EQ(first.uv[2], 65 * px);
    EXPECT_FLOAT_EQ(first.uv[3], 65 * px);
    // The second cell starts at x = 66, one cell of 64 + 2 border pixels along. Its picture
    // therefore spans 67 to 67 + 40 = 107 across and 1 to 1 + 32 = 33 down.
    EXPECT_FLOAT_EQ(second.uv[0], 67 * px);
    EXPECT_FLOAT_EQ(second.uv[2], 107 * px);
    EXPECT_FLOAT_EQ(second.uv[3], 33 * px);

    // The page once, then each picture as a whole cell with its border cleared.
    auto delta = manager.take_delta();
    ASSERT_EQ(delta.set.size(), 3u);
    EXPECT_TRUE(delta.set[0].second.is_whole());
    const auto& cell = std::get<ondrel::image::ColorImage>(delta.set[2].second.image);
    EXPECT_EQ(delta.set[2].second.pos, (std::array<std::size_t, 2>{66, 0}));
    // The upload covers the full 66 by 66 cell though the picture is 40 by 32, so it overwrites
    // whatever the cell held before. Pixel (40, 32) is the picture's last one, and its right and
    // lower neighbours must be transparent.
    EXPECT_EQ(cell.size, (std::array<std::size_t, 2>{66, 66}));
    EXPECT_EQ(cell.pixel(0, 0)[3], 0);
    EXPECT_EQ(cell.pixel(1, 1), (std::array<std::uint8_t, 4>{20, 20, 20, 20}));
    EXPECT_EQ(cell.pixel(40, 32)[3], 20);
    EXPECT_EQ(cell.pixel(41, 32)[3], 0);
    EXPECT_EQ(cell.pixel(40, 33)[3], 0);

    // A second ask is answered from the cell, nothing uploaded.
    EXPECT_EQ(ready(round_avatar(1)).uv, first.uv);
    EXPECT_TRUE(manager.take_delta().set.empty());
}

TEST_F(AvatarAtlasTest, WhatTheAtlasDoesNotTakeGoesToItsOwnTexture) {
    pictures->answers["https://cdn.example/banner.png"] = square_picture(32, 32);
    // One pixel over the 64 pixel side is enough to be declined. The banner is small enough but
    // lacks the "#round" ending.
    pictures->answers[round_avatar(1)] = square_picture(65, 64);
    pictures->answers[round_avatar(2)] = media::Pending{};
    pictures->answers[round_avatar(3)] = media::LoadError{"broken"};
    const auto plain = ready("https://cdn.example/banner.png");
    const auto large = ready(round_avatar(1));
    EXPECT_EQ(large.uv, (std::array<float, 4>{0, 0, 1, 1}));
    EXPECT_NE(plain.id, large.id);
    EXPECT_EQ(lru->size(), 2u);
    EXPECT_EQ(atlas->size(), 0u);
    // Pending and failed pictures come back as they are and must not take up a cell.
    EXPECT_TRUE(std::holds_alternative<media::Pending>(registry.load_texture(round_avatar(2))));
    EXPECT_TRUE(std::holds_alternative<media::LoadError>(registry.load_texture(round_avatar(3))));
    EXPECT_EQ(atlas->byte_size(), 0u);
}

TEST_F(AvatarAtlasTest, FullPagesLeaveTheRestToTheTextureStage) {
    const std::size_t cells = kAtlasCellsPerPage * kAtlasMaxPages;
    // The loop runs to i == cells, which prepares one picture more than the pages can hold.
    for (std::size_t i = 0; i <= cells; ++i) pictures->answers[round_avatar(static_cast<int>(i))] = square_picture(8, 8);
    std::set<std::uint64_t> pages;
    for (std::size_t i = 0; i < cells; ++i) pages.insert(ready(round_avatar(static_cast<int>(i))).id.number);
    EXPECT_EQ(pages.size(), kAtlasMaxPages);
    EXPECT_EQ(atlas->size(), cells);
    const auto overflow = ready(round_avatar(static_cast<int>(cells)));
    EXPECT_FALSE(pages.contains(overflow.id.number));
    EXPECT_EQ(lru->size(), 1u);
    // A forgotten picture's cell takes the next one.
    atlas->forget(round_avatar(3));
    // The number -1 gives a URI the loop did not use. The count stays at cells because one picture
    // left and one came in.
    pictures->answers[round_avatar(-1)] = square_picture(8, 8);
    const auto reused = ready(round_avatar(-1));
    EXPECT_TRUE(pages.contains(reused.id.number));
    EXPECT_EQ(atlas->size(), cells);
}

TEST_F(AvatarAtlasTest, CellsIdleForTheTexturesKeepingTimeAreFreedAndTheirPicturesForgotten) {
    pictures->answers[round_avatar(1)] = square_picture(16, 16);
    pictures->answers[round_avatar(2)] = square_picture(16, 16);
    ready(round_avatar(1));
    ready(round_avatar(2));
    for (int step = 0; step < 10; ++step) {  // 50 s of passes with the second in use
        clock.advance(5s);
        registry.end_pass();
        // Asking after each pass keeps the second picture's idle time at 5 s or less, while the
        // first one's grows to 50 s.
        ready(round_avatar(2));
    }
    EXPECT_EQ(atlas->size(), 1u);
    // Freeing a cell also makes the image stage forget the decoded picture, here exactly once and
    // not for the picture still in use.
    EXPECT_EQ(pictures->forgotten, std::vector<std::string>{round_avatar(1)});
    // A long pause counts as at most 10 s of idleness.
    clock.advance(std::chrono::hours(3));
    registry.end_pass();
    ready(round_avatar(2));
    EXPECT_EQ(atlas->size(), 1u);
    atlas->forget_all();
    EXPECT_EQ(atlas->size(), 0u);
    EXPECT_EQ(atlas->byte_size(), 0u);
}

}  // namespace
}  // namespace kestrava::net_images
