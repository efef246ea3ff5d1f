#include "server_tags/badge_paint.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include "server_tags/badge_raster.hpp"
#include "text_render/gl/imgui_bridge.hpp"
#include "text_render/paint/textures.hpp"
#include "ui/context.hpp"
#include "ui/memory.hpp"
#include "ui/texture_batches.hpp"

namespace kestrava::server_tags {

std::size_t TagBadgeKeyHash::operator()(const TagBadgeKey& key) const {
    // Multiply and fold; an absent colour hashes apart from every colour.
    const std::uint64_t primary = key.primary ? *key.primary : 1ull << 40;
    const std::uint64_t secondary = key.secondary ? *key.secondary : 1ull << 40;
    std::uint64_t hash = primary * 0x9E3779B97F4A7C15ull ^ secondary * 0xC2B2AE3D27D4EB4Full ^
                         (std::uint64_t(key.badge) << 32 | key.pixels) * 0x165667B19E3779F9ull;
    hash ^= hash >> 29;
    return static_cast<std::size_t>(hash);
}

std::optional<ondrel::TextureId> TagBadgeCache::find(const TagBadgeKey& key) const {
    std::scoped_lock lock(mutex_);
    const auto found = textures_.find(key);
    if (found == textures_.end()) return std::nullopt;
    return *found->second;
}

namespace {

// The key in two words: the colours, then the size, badge and which colours are given.
struct PackedKey {
    std::uint64_t colours, rest;
    bool operator==(const PackedKey&) const = default;
};
// Sizes from 2^54 pixels up have no packed form.
constexpr bool packable(std::size_t pixels) { return pixels >> 54 == 0; }
PackedKey packed(std::optional<std::uint32_t> primary, std::optional<std::uint32_t> secondary, std::uint8_t badge,
                 std::size_t pixels) {
    return {.colours = std::uint64_t(primary.value_or(0)) << 32 | secondary.value_or(0),
            .rest = std::uint64_t(pixels) << 10 | std::uint64_t(badge) << 2 | std::uint64_t(primary.has_value()) << 1 |
                    std::uint64_t(secondary.has_value())};
}
PackedKey packed(const TagBadgeKey& key) { return packed(key.primary, key.secondary, key.badge, key.pixels); }

// This thread's recent hits in 128 sets of two, the painter's handle kept
// beside the id so that a warm tile converts nothing. A set holds one badge
// of one size and colour pair, and the badges of one size and colours fill
// neighbouring sets, so that a grid of all of them never evicts its own.
struct Memo {
    std::uint64_t generation = 0;
    PackedKey key{};
    ondrel::TextureId id;
    void* image = nullptr;
};
using MemoSet = std::array<Memo, 2>;
constinit thread_local std::array<MemoSet, 128> t_memos{};

MemoSet& memo_set(const PackedKey& key) {
    const std::uint64_t badge = key.rest >> 2 & 255, size_and_colours = key.colours ^ key.rest >> 10;
    return t_memos[(badge + (size_and_colours * 0x9E3779B97F4A7C15ull >> 57)) & 127];
}

// The held entry of `key` in this generation; none when it is not held.
const Memo* memo_hit(const PackedKey& key, std::uint64_t generation) {
    const MemoSet& set = memo_set(key);
    for (const Memo& memo : set)
        if (memo.generation == generation && memo.key == key) return &memo;
    return nullptr;
}

// Keeps `memo` first in its set, the one before it second.
void remember(const Memo& memo) {
    MemoSet& set = memo_set(memo.key);
    if (!(set[0].key == memo.key && set[0].generation == memo.generation)) set[1] = set[0];
    set[0] = memo;
}

}  // namespace

bool TagBadgeCache::find_warm(const TagBadgeKey& key, ondrel::TextureId& id) const {
    const std::uint64_t now = generation();
    if (packable(key.pixels)) {
        if (const Memo* memo = memo_hit(packed(key), now)) {
            id = memo->id;
            return true;
        }
    }
    return find_and_remember(key, now, id);
}

bool TagBadgeCache::find_and_remember(const TagBadgeKey& key, std::uint64_t generation, ondrel::TextureId& id) const {
    const auto found = find(key);
    if (!found) return false;
    if (packable(key.pixels))
        remember({.generation = generation, .key = packed(key), .id = *found, .image = ondrel_gl::imgui_bridge::to_imgui(*found)});
    id = *found;
    return true;
}

void TagBadgeCache::insert(const TagBadgeKey& key, BadgeTexture texture) {
    std::scoped_lock lock(mutex_);
    if (textures_.size() > kMostBeforeEmptying) {
        textures_.clear();
        generation_.store(++generations_, std::memory_order_release);
    }
    if (!textures_.insert_or_assign(key, std::move(texture)).second)
        generation_.store(++generations_, std::memory_order_release);
}

std::size_t TagBadgeCache::size() const {
    std::scoped_lock lock(mutex_);
    return textures_.size();
}

TagBadgeCache& badge_cache() {
    static constexpr ui::Id kCacheId = 0x7A6B'4E11;
    return *ui::context().memory().get_or_insert_with<std::shared_ptr<TagBadgeCache>>(
        kCacheId, ui::Memory::Lifetime::persistent, [] { return std::make_shared<TagBadgeCache>(); });
}

namespace {

// A miss: the badge rasterised and kept.
[[gnu::noinline]] bool make_badge_texture(TagBadgeCache& cache, ondrel::textures::TextureManager& textures,
                                          const TagBadgeKey& key, ondrel::TextureId& id) {
    auto image = badge_image(key.badge, key.primary, key.secondary, key.pixels);
    if (!image) return false;
    id = textures.alloc(badge_texture_name(key.badge, key.primary, key.secondary, key.pixels), std::move(*image), {});
    BadgeTexture texture(new ondrel::TextureId(id), [&textures](const ondrel::TextureId* held) {
        textures.free(*held);
        delete held;
    });
    cache.insert(key, std::move(texture));
    return true;
}

}  // namespace

std::optional<ondrel::TextureId> badge_texture(TagBadgeCache& cache, ondrel::textures::TextureManager& textures,
                                               const TagBadgeKey& key) {
    ondrel::TextureId id;
    if (!cache.find_warm(key, id) && !make_badge_texture(cache, textures, key, id)) return std::nullopt;
    return id;
}

namespace {

// A tile the memo does not hold: its texture found or made; none for no such badge.
[[gnu::noinline]] void* cold_badge_image(TagBadgeCache& cache, ondrel::textures::TextureManager& textures,
                                         const TagBadgeKey& key) {
    const auto texture = badge_texture(cache, textures, key);
    return texture ? ondrel_gl::imgui_bridge::to_imgui(*texture) : nullptr;
}

[[gnu::noinline]] ImU32 badge_tint(float opacity) {
    const auto b = static_cast<ImU32>(std::clamp(std::clamp(opacity, 0.0f, 1.0f) * 255.0f + 0.5f, 0.0f, 255.0f));
    // Premultiplied white at alpha b in all four channels is straight white at alpha b.
    return b == 0 ? 0 : IM_COL32(255, 255, 255, b);
}

}  // namespace

// Painted for every tile of every frame: a warm tile takes no lock and calls
// nothing but the draw list.
void paint_badge(ImDrawList& list, TagBadgeCache& cache, ondrel::textures::TextureManager& textures,
                 float pixels_per_point, ImVec2 min, ImVec2 max, std::uint8_t badge, std::optional<std::uint32_t> primary,
                 std::optional<std::uint32_t> secondary, float opacity) {
    const ImVec4& clip = list._CmdHeader.ClipRect;  // the top of the clip stack
    if (min.x > clip.z || clip.x > max.x || clip.y > max.y || min.y > clip.w) return;
    // Rounded half away from zero (the width is not negative here, or counts as 0), capped where
    // a float stops counting whole pixels so that it converts as a 32-bit integer.
    const float width = std::clamp((max.x - min.x) * pixels_per_point, 0.0f, 16'777'216.0f);
    const auto pixels = static_cast<std::size_t>(std::max(1, static_cast<int>(width + 0.5f)));
    const PackedKey words = packed(primary, secondary, badge, pixels);
    const Memo* memo = memo_hit(words, cache.generation());
    void* image = memo ? memo->image : nullptr;
    if (!memo) {
        image = cold_badge_image(cache, textures, {.primary = primary, .secondary = secondary, .badge = badge, .pixels = pixels});
        if (!image) return;
    }
    const ImU32 tint = opacity >= 1.0f ? IM_COL32_WHITE : badge_tint(opacity);
    ui::TextureBatch::Into pass(list, ui::TextureBatch::Pass::images);
    list.AddImage(image, min, max, {0, 0}, {1, 1}, tint);
}

void paint_badge(ImDrawList& list, ImVec2 min, ImVec2 max, std::uint8_t badge, std::optional<std::uint32_t> primary,
                 std::optional<std::uint32_t> secondary, float opacity) {
    const float scale = ImGui::GetIO().DisplayFramebufferScale.x;
    paint_badge(list, badge_cache(), ui::context().textures(), scale > 0 ? scale : 1.0f, min, max, badge, primary,
                secondary, opacity);
}

}  // namespace kestrava::server_tags
