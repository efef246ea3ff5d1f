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

std::optional<ondrel::TextureId> TagBadgeCache::find_warm(const TagBadgeKey& key) const {
    struct Memo {
        std::uint64_t cache = 0;
        std::uint64_t dropped = 0;
        TagBadgeKey key;
        ondrel::TextureId id;
    };
    constinit thread_local std::array<Memo, 256> memos{};
    Memo& memo = memos[TagBadgeKeyHash{}(key) & 255u];
    const std::uint64_t dropped = dropped_.load(std::memory_order_acquire);
    if (memo.cache == serial_ && memo.dropped == dropped && memo.key == key) return memo.id;
    const auto found = find(key);
    if (found) memo = {serial_, dropped, key, *found};
    return found;
}

void TagBadgeCache::insert(const TagBadgeKey& key, BadgeTexture texture) {
    std::scoped_lock lock(mutex_);
    if (textures_.size() > kMostBeforeEmptying) {
        textures_.clear();
        dropped_.fetch_add(1, std::memory_order_release);
    }
    if (!textures_.insert_or_assign(key, std::move(texture)).second) dropped_.fetch_add(1, std::memory_order_release);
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

std::optional<ondrel::TextureId> badge_texture(TagBadgeCache& cache, ondrel::textures::TextureManager& textures,
                                               const TagBadgeKey& key) {
    if (auto found = cache.find_warm(key)) return found;
    auto image = badge_image(key.badge, key.primary, key.secondary, key.pixels);
    if (!image) return std::nullopt;
    const ondrel::TextureId id =
        textures.alloc(badge_texture_name(key.badge, key.primary, key.secondary, key.pixels), std::move(*image), {});
    BadgeTexture texture(new ondrel::TextureId(id), [&textures](const ondrel::TextureId* held) {
        textures.free(*held);
        delete held;
    });
    cache.insert(key, std::move(texture));
    return id;
}

void paint_badge(ImDrawList& list, TagBadgeCache& cache, ondrel::textures::TextureManager& textures,
                 float pixels_per_point, ImVec2 min, ImVec2 max, std::uint8_t badge, std::optional<std::uint32_t> primary,
                 std::optional<std::uint32_t> secondary, float opacity) {
    const ImVec2 clip_min = list.GetClipRectMin(), clip_max = list.GetClipRectMax();
    if (min.x > clip_max.x || clip_min.x > max.x || clip_min.y > max.y || min.y > clip_max.y) return;
    // Rounded half away from zero (the width is not negative here, or counts as 0).
    const float width = std::max(0.0f, (max.x - min.x) * pixels_per_point);
    const auto pixels = std::max<std::size_t>(1, static_cast<std::size_t>(width + 0.5f));
    const auto texture =
        badge_texture(cache, textures, {.primary = primary, .secondary = secondary, .badge = badge, .pixels = pixels});
    if (!texture) return;
    const auto b = static_cast<ImU32>(std::clamp(std::clamp(opacity, 0.0f, 1.0f) * 255.0f + 0.5f, 0.0f, 255.0f));
    // Premultiplied white at alpha b in all four channels is straight white at alpha b.
    const ImU32 tint = b == 0 ? 0 : IM_COL32(255, 255, 255, b);
    ui::TextureBatch::Into pass(list, ui::TextureBatch::Pass::images);
    list.AddImage(ondrel_gl::imgui_bridge::to_imgui(*texture), min, max, {0, 0}, {1, 1}, tint);
}

void paint_badge(ImDrawList& list, ImVec2 min, ImVec2 max, std::uint8_t badge, std::optional<std::uint32_t> primary,
                 std::optional<std::uint32_t> secondary, float opacity) {
    const float scale = ImGui::GetIO().DisplayFramebufferScale.x;
    paint_badge(list, badge_cache(), ui::context().textures(), scale > 0 ? scale : 1.0f, min, max, badge, primary,
                secondary, opacity);
}

}  // namespace kestrava::server_tags
