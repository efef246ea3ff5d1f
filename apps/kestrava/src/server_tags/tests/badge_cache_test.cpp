// The badge textures' cache: one texture per badge, colours and size, and the
// whole cache emptied by the first miss past 300 entries; badge tiles: the
// clip test, the size in pixels and the texture batch's images pass.

#include <gtest/gtest.h>
#include <imgui/imgui.h>

#include <array>
#include <cmath>
#include <limits>
#include <optional>
#include <vector>

#include "server_tags/badge_paint.hpp"
#include "text_render/gl/imgui_bridge.hpp"
#include "text_render/paint/textures.hpp"
#include "ui/texture_batches.hpp"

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

// A draw list clipped to 800 by 600 points, with a cache and textures of its own.
struct Canvas {
    Canvas() {
        ImGui::GetIO().DisplaySize = {800, 600};
        list._ResetForNewFrame();
        list.PushClipRect({0, 0}, {800, 600});
        list.PushTextureID(ImGui::GetIO().Fonts->TexID);
    }
    ~Canvas() { ImGui::DestroyContext(imgui); }
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;
    void paint(ImVec2 min, ImVec2 max, std::uint8_t badge = 5, float scale = 1.0f) {
        tags::paint_badge(list, cache, textures, scale, min, max, badge, std::nullopt, std::nullopt, 1.0f);
    }
    int vertices() const { return list.VtxBuffer.Size; }

    ImGuiContext* imgui = ImGui::CreateContext();
    ondrel::textures::TextureManager textures;
    tags::TagBadgeCache cache;
    ImDrawList list{ImGui::GetDrawListSharedData()};
};

TEST(BadgeTiles, OutsideTheClipNothingIsPaintedOrMade) {
    struct Case {
        ImVec2 min, max;
        bool painted;
    };
    const Case cases[] = {
        {{-20, 100}, {0, 120}, true},     {{-20.5f, 100}, {-0.5f, 120}, false},  // the left edge
        {{800, 100}, {820, 120}, true},   {{800.5f, 100}, {820, 120}, false},    // the right edge
        {{100, -20}, {120, 0}, true},     {{100, -20}, {120, -0.5f}, false},     // the top edge
        {{100, 600}, {120, 620}, true},   {{100, 600.5f}, {120, 620}, false},    // the bottom edge
        {{-50, -50}, {850, 650}, true},                                          // over all of it
    };
    for (const Case& c : cases) {
        Canvas canvas;
        canvas.paint(c.min, c.max);
        EXPECT_EQ(canvas.vertices() > 0, c.painted) << c.min.x << "," << c.min.y;
        EXPECT_EQ(canvas.cache.size(), c.painted ? 1u : 0u) << c.min.x << "," << c.min.y;
    }
}

// The width in physical pixels, halves away from zero, and at least 1.
TEST(BadgeTiles, TheTextureIsMadeAtTheRoundedWidth) {
    struct Case {
        float width, scale;
        std::size_t pixels;
    };
    const Case cases[] = {{12, 2, 24},  {12.49f, 1, 12}, {12.5f, 1, 13}, {1.5f, 1, 2}, {0.5f, 1, 1},
                          {0.49f, 1, 1}, {0, 1, 1},       {-4, 1, 1},     {7.25f, 2, 15}};
    for (const Case& c : cases) {
        Canvas canvas;
        canvas.paint({100, 100}, {100 + c.width, 130}, 5, c.scale);
        const auto held = canvas.cache.find({.primary = std::nullopt, .secondary = std::nullopt, .badge = 5, .pixels = c.pixels});
        ASSERT_TRUE(held) << c.width << " at " << c.scale;
        EXPECT_EQ(canvas.textures.size(*held), (std::array<std::size_t, 2>{c.pixels, c.pixels}));
        EXPECT_EQ(canvas.cache.size(), 1u) << c.width << " at " << c.scale;
    }
    Canvas canvas;
    canvas.paint({std::numeric_limits<float>::quiet_NaN(), 100}, {120, 120});
    EXPECT_TRUE(canvas.cache.find({.primary = std::nullopt, .secondary = std::nullopt, .badge = 5, .pixels = 1}))
        << "an unordered width counts as 0";
}

// In a texture batch a badge goes with the images, under the shapes painted before it.
TEST(BadgeTiles, InATextureBatchTheBadgeIsAnImage) {
    Canvas canvas;
    {
        kestrava::ui::TextureBatch batch(canvas.list);
        canvas.list.AddRectFilled({10, 10}, {50, 50}, IM_COL32(255, 0, 0, 255));
        canvas.paint({20, 20}, {40, 40});
    }
    const auto badge = canvas.cache.find({.primary = std::nullopt, .secondary = std::nullopt, .badge = 5, .pixels = 20});
    ASSERT_TRUE(badge);
    std::vector<ImTextureID> order;
    for (const ImDrawCmd& cmd : canvas.list.CmdBuffer)
        if (cmd.ElemCount > 0) order.push_back(cmd.GetTexID());
    EXPECT_EQ(order, (std::vector<ImTextureID>{ondrel_gl::imgui_bridge::to_imgui(*badge), ImGui::GetIO().Fonts->TexID}));
}

// The painter remembers recent tiles without the cache's lock; whatever it
// remembers, each tile must show the texture the cache holds for it now.
TEST(BadgeCache, PaintedTilesShowTheCachesLiveTexture) {
    Canvas canvas;
    ImDrawList& list = canvas.list;
    tags::TagBadgeCache& cache = canvas.cache;
    struct Tile {
        std::uint8_t badge;
        float side;
        std::optional<std::uint32_t> primary, secondary;
    };
    std::vector<Tile> tiles;
    // Every badge of one grid at two sizes, two colour pairs, and tiles without
    // colours at three widths that round to one size.
    for (std::uint8_t badge = 0; badge <= 40; ++badge) {
        tiles.push_back({badge, 16, 0x32A070, 0xEEBE1A});
        tiles.push_back({badge, 24, 0x32A070, 0xEEBE1A});
        tiles.push_back({badge, 16, 0xFF0000, 0xEEBE1A});
        for (const float side : {16.0f, 15.6f, 16.4f}) tiles.push_back({badge, side, std::nullopt, std::nullopt});
    }
    const auto paint_all = [&](int round) {
        for (const Tile& tile : tiles) {
            tags::paint_badge(list, cache, canvas.textures, 1.0f, {10, 10}, {10 + tile.side, 10 + tile.side}, tile.badge,
                              tile.primary, tile.secondary, 1.0f);
            const auto held = cache.find({.primary = tile.primary, .secondary = tile.secondary, .badge = tile.badge,
                                          .pixels = static_cast<std::size_t>(std::lround(tile.side))});
            ASSERT_TRUE(held) << "round " << round;
            ASSERT_EQ(last_texture(list), ondrel_gl::imgui_bridge::to_imgui(*held))
                << "badge " << int(tile.badge) << " at " << tile.side << ", round " << round;
        }
    };
    paint_all(0);  // 164 textures made
    ASSERT_EQ(cache.size(), 164u);
    paint_all(1);  // all remembered
    // Past 301 keys the cache empties and frees what the painter remembered.
    for (std::size_t n = 100; cache.size() <= tags::TagBadgeCache::kMostBeforeEmptying; ++n)
        tags::badge_texture(cache, canvas.textures, {.primary = std::nullopt, .secondary = std::nullopt, .badge = 1, .pixels = n});
    tags::badge_texture(cache, canvas.textures, {.primary = std::nullopt, .secondary = std::nullopt, .badge = 2, .pixels = 99});
    ASSERT_EQ(cache.size(), 1u);
    paint_all(2);
    paint_all(3);
}

}  // namespace
