/*
 * Checks how the glyph atlas hands out space, fills its prepared discs and reports changed texels.
 * Allocation runs left to right in rows below a reserved band 24 texels high, with one texel
 * between neighbours. The image doubles in height as rows are added, up to its width, and after
 * that allocation wraps back into used space. Taking a delta also resets the record of changes, so
 * the order of allocate and take_delta calls decides what each delta holds.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "text_render/paint/texture_atlas.hpp"

namespace {

using ondrel::image::FontImage;
using ondrel::texture_atlas::encode_coverage;
using ondrel::texture_atlas::TextureAtlas;

std::uint8_t texel(const TextureAtlas& atlas, std::size_t x, std::size_t y) {
    return atlas.image().pixels[y * atlas.image().width() + x];
}

TEST(TextureAtlas, ReservedBandHoldsTheSolidTexelAndNineDiscs) {
    TextureAtlas atlas(1024, 32);
    EXPECT_EQ(texel(atlas, 0, 0), 255);
    const auto discs = atlas.prepared_discs();
    ASSERT_EQ(discs.size(), 9u);
    EXPECT_FLOAT_EQ(discs.front().r, 0.5f);
    EXPECT_FLOAT_EQ(discs.back().r, 8.0f);
    // The first disc lies at (2, 0)–(5, 3).
    EXPECT_FLOAT_EQ(discs.front().uv[0], 2.0f / 1024.0f);
    EXPECT_FLOAT_EQ(discs.front().uv[2], 5.0f / 1024.0f);
    EXPECT_FLOAT_EQ(discs.front().uv[3], 3.0f / 32.0f);
    EXPECT_FLOAT_EQ(discs.front().w, 3.0f);
    EXPECT_EQ(atlas.allocate(4, 4), (std::pair<std::size_t, std::size_t>{0, 24}));
}

TEST(TextureAtlas, EncodesCoverageWithTheGammaExponent) {
    const std::pair<float, int> cases[] = {{1.0f, 255}, {0.5f, 187}, {0.25f, 137}, {0.1f, 90},
                                           {0.01f, 32}, {1.7f, 255}, {0.0f, 0}};
    // Partial coverage is stored brighter than linear: 0.5 becomes 187, not 128. Input above 1 is
    // clamped to 255.
    for (const auto& [coverage, byte] : cases) EXPECT_EQ(encode_coverage(coverage), byte) << coverage;
}

TEST(TextureAtlas, DiscEdgesFollowTheDistanceRule) {
    TextureAtlas atlas(1024, 32);
    // The r = 2 disc (fifth): hw = 3, centre at its x + 3, y + 3.
    const auto disc = atlas.prepared_discs()[4];
    ASSERT_FLOAT_EQ(disc.r, 2.0f);
    const auto x0 = static_cast<std::size_t>(std::lround(disc.uv[0] * 1024.0f));
    const std::size_t cx = x0 + 3, cy = 3;
    EXPECT_EQ(texel(atlas, cx + 1, cy), 255);  // d = 1 ≤ r − 0.5
    EXPECT_EQ(texel(atlas, cx + 2, cy), 187);  // d = r: coverage 0.5
    EXPECT_EQ(texel(atlas, cx + 3, cy), 0);    // d = r + 1
}

TEST(TextureAtlas, DeltasCoverOnlyWhatChanged) {
    TextureAtlas atlas(1024, 64);
    auto first = atlas.take_delta();
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->is_whole());
    EXPECT_EQ(std::get<FontImage>(first->image).size, (std::array<std::size_t, 2>{1024, 64}));
    // The first call cleared the pending change, and nothing was allocated since.
    EXPECT_FALSE(atlas.take_delta());

    EXPECT_EQ(atlas.allocate(10, 10), (std::pair<std::size_t, std::size_t>{0, 24}));
    EXPECT_EQ(atlas.allocate(20, 5), (std::pair<std::size_t, std::size_t>{11, 24}));
    const auto delta = atlas.take_delta();
    ASSERT_TRUE(delta && delta->pos);
    EXPECT_EQ(*delta->pos, (std::array<std::size_t, 2>{0, 24}));
    // One region spans both rectangles: the second starts at 11 and is 20 wide, giving 31, and the
    // taller one sets the height of 10.
    EXPECT_EQ(std::get<FontImage>(delta->image).size, (std::array<std::size_t, 2>{31, 10}));
}

TEST(TextureAtlas, StartsANewRowWhenTheRectDoesNotFit) {
    TextureAtlas atlas(1024, 64);
    atlas.allocate(1000, 7);
    // After 1000 texels and the gap, 30 more would end at 1031, past the width of 1024. The new
    // row starts below the tallest rectangle plus one texel.
    EXPECT_EQ(atlas.allocate(30, 3), (std::pair<std::size_t, std::size_t>{0, 24 + 7 + 1}));
}

TEST(TextureAtlas, GrowsByDoublingAndOverflowsAtItsWidth) {
    TextureAtlas atlas(1024, 32);
    // Clears the initial whole-image delta, so the one checked below can only come from growing.
    atlas.take_delta();
    atlas.allocate(8, 16);  // required 40 ≥ 32
    EXPECT_EQ(atlas.size()[1], 64u);
    EXPECT_TRUE(atlas.take_delta()->is_whole());

    TextureAtlas exact(1024, 32);
    exact.allocate(8, 1000);  // the row ends exactly at the width: no overflow
    EXPECT_FALSE(exact.overflowed());
    EXPECT_EQ(exact.size()[1], 1024u);  // and the height stops at the width

    TextureAtlas full(1024, 32);
    EXPECT_FALSE(full.overflowed());
    full.allocate(8, 990);  // fits: 24 + 990 ≤ 1024
    EXPECT_FALSE(full.overflowed());
    const std::size_t height = full.size()[1];
    // The next row would start at 1015 and end at 1055, beyond the limit of 1024. Allocation
    // restarts a third of the way down, at 341, where it can overwrite earlier glyphs.
    EXPECT_EQ(full.allocate(1024, 40), (std::pair<std::size_t, std::size_t>{0, height / 3}));
    EXPECT_TRUE(full.overflowed());
    EXPECT_FLOAT_EQ(full.fill_ratio(), 1.0f);
}

TEST(TextureAtlas, RejectsCallerErrors) {
    EXPECT_THROW(TextureAtlas(1023, 32), std::invalid_argument);
    TextureAtlas atlas(1024, 32);
    // A rectangle wider than the atlas could not fit in any row, so it throws instead of counting
    // as overflow.
    EXPECT_THROW(atlas.allocate(1025, 1), std::invalid_argument);
}

}  // namespace
