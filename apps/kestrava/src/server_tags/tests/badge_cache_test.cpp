// The badge textures' cache: one texture per badge, colours and size, and the
// whole cache emptied by the first miss past 300 entries.

#include <gtest/gtest.h>
#include <imgui/imgui.h>

#include <optional>
#include <vector>

#include "server_tags/badge_paint.hpp"
#include "text_render/gl/imgui_bridge.hpp"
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

// The texture of the draw list's last command.
ImTextureID last_texture(const ImDrawList& list) {
    for (int i = list.CmdBuffer.Size - 1; i >= 0; --i)
        if (list.CmdBuffer[i].ElemCount > 0) return list.CmdBuffer[i].GetTexID();
    return ImTextureID{};
}

// The painter remembers recent tiles without the cache's lock; whatever it
// remembers, each tile must show the texture the cache holds for it now.
TEST(BadgeCache, PaintedTilesShowTheCachesLiveTexture) {
    ImGuiContext* imgui = ImGui::CreateContext();
    ImGui::GetIO().DisplaySize = {800, 600};
    ondrel::textures::TextureManager textures;
    tags::TagBadgeCache cache;
    ImDrawList list(ImGui::GetDrawListSharedData());
    list._ResetForNewFrame();
    list.PushClipRect({0, 0}, {800, 600});
    list.PushTextureID(ImGui::GetIO().Fonts->TexID);
    struct Tile {
        std::uint8_t badge;
        float side;
        std::optional<std::uint32_t> primary, secondary;
    };
    std::vector<Tile> tiles;
    // Every badge of one grid at two sizes, two colour pairs, and tiles without colours.
    for (std::uint8_t badge = 0; badge <= 40; ++badge) {
        tiles.push_back({badge, 16, 0x32A070, 0xEEBE1A});
        tiles.push_back({badge, 24, 0x32A070, 0xEEBE1A});
        tiles.push_back({badge, 16, 0xFF0000, 0xEEBE1A});
        tiles.push_back({badge, 16, std::nullopt, std::nullopt});
    }
    const auto paint_all = [&](int round) {
        for (const Tile& tile : tiles) {
            tags::paint_badge(list, cache, textures, 1.0f, {10, 10}, {10 + tile.side, 10 + tile.side}, tile.badge, tile.primary,
                              tile.secondary, 1.0f);
            const auto held = cache.find({.primary = tile.primary, .secondary = tile.secondary, .badge = tile.badge,
                                          .pixels = static_cast<std::size_t>(tile.side)});
            ASSERT_TRUE(held) << "round " << round;
            ASSERT_EQ(last_texture(list), ondrel_gl::imgui_bridge::to_imgui(*held))
                << "badge " << int(tile.badge) << " at " << tile.side << ", round " << round;
        }
    };
    paint_all(0);  // 164 textures made
    paint_all(1);  // all remembered
    // Past 301 keys the cache empties and frees what the painter remembered.
    for (std::size_t n = 100; cache.size() <= tags::TagBadgeCache::kMostBeforeEmptying; ++n)
        tags::badge_texture(cache, textures, {.primary = std::nullopt, .secondary = std::nullopt, .badge = 1, .pixels = n});
    tags::badge_texture(cache, textures, {.primary = std::nullopt, .secondary = std::nullopt, .badge = 2, .pixels = 99});
    ASSERT_EQ(cache.size(), 1u);
    paint_all(2);
    ImGui::DestroyContext(imgui);
}

}  // namespace
