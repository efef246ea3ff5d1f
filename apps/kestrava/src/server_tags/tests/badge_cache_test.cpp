// The badge textures' cache: one texture per badge, colours and size, and the
// whole cache emptied by the first miss past 300 entries.

#include <gtest/gtest.h>

#include "server_tags/badge_paint.hpp"
#include "text_render/paint/textures.hpp"

namespace {

namespace tags = kestrava::server_tags;

TEST(BadgeCache, AWarmBadgeIsNotMadeAgain) {
    ondrel::textures::TextureManager textures;
    tags::TagBadgeCache cache;
    const std::size_t before = textures.num_allocated();
    const tags::TagBadgeKey key{.primary = std::nullopt, .secondary = std::nullopt, .badge = 5, .pixels = 24};
    const auto first = tags::badge_texture(cache, textures, key);
    ASSERT_TRUE(first);
    const auto again = tags::badge_texture(cache, textures, key);
    EXPECT_EQ(*first, *again);
    EXPECT_EQ(textures.num_allocated(), before + 1);
    EXPECT_EQ(textures.size(*first), (std::array<std::size_t, 2>{24, 24}));
    auto other = key;
    other.secondary = 0xFF0000;  // a one-colour design is still kept under the colour it was given
    EXPECT_NE(*tags::badge_texture(cache, textures, other), *first);
    other.badge = 41;
    EXPECT_FALSE(tags::badge_texture(cache, textures, other)) << "no such badge";
    EXPECT_EQ(cache.size(), 2u);
}

TEST(BadgeCache, The302ndKeyEmptiesIt) {
    ondrel::textures::TextureManager textures;
    tags::TagBadgeCache cache;
    const std::size_t before = textures.num_allocated();
    for (std::size_t n = 1; n <= 301; ++n) tags::badge_texture(cache, textures, {.primary = std::nullopt, .secondary = std::nullopt, .badge = 1, .pixels = n});
    EXPECT_EQ(cache.size(), 301u);
    EXPECT_EQ(textures.num_allocated(), before + 301);
    tags::badge_texture(cache, textures, {.primary = std::nullopt, .secondary = std::nullopt, .badge = 1, .pixels = 302});
    EXPECT_EQ(cache.size(), 1u);
    EXPECT_EQ(textures.num_allocated(), before + 1) << "the emptied entries' textures are freed";
}

}  // namespace
