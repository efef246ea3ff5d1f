/*
 * Turns a badge, its colours and a pixel size into a texture id in up to three steps: this
 * thread's memo, the mutex-guarded map, then rasterising. A map hit is copied into the memo, while
 * a fresh texture enters only the map, so a later lookup puts it in the memo. Memo entries are
 * bare handles that own nothing; comparing generations keeps a handle from being used after its
 * texture has left the map. The map's shared pointers own the textures.
 */
#include "server_tags/badge_paint.hpp"

#include <algorithm>
#include <cmath>

#include "server_tags/badge_raster.hpp"
#include "text_render/gl/imgui_bridge.hpp"
#include "text_render/paint/textures.hpp"
#include "ui/context.hpp"
#include "ui/memory.hpp"

namespace kestrava::server_tags {

std::size_t TagBadgeKeyHash::operator()(const TagBadgeKey& key) const {
    // Multiply and fold; an absent colour hashes apart from every colour.
    const std::uint64_t primary = key.primary ? *key.primary : 1ull << 40;
    // Bit 40 lies above any 32-bit colour, so "absent" differs from black (0). The two colours get
    // different multipliers below, so swapping them changes the hash.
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

using detail::Memo, detail::memo_set, detail::packed, detail::PackedKey;

namespace {

// Keeps `memo` first in its set, the one before it second.
void remember(const Memo& memo) {
    const std::size_t set = memo_set(memo.key);
    Memo& first = detail::t_memos.first[set];
    if (!detail::holds(first, memo.key, memo.generation)) detail::t_memos.second[set] = first;
    first = memo;
}

}  // namespace

bool TagBadgeCache::find_warm(const TagBadgeKey& key, ondrel::TextureId& id) const {
    // Only sizes a float holds exactly may use the memo: 16777217 would become 16777216 and share
    // another size's entry. Those sizes, and 0, go straight to the map.
    if (!detail::rounds_to_itself(key.pixels)) {
        const auto found = find(key);
        if (found) id = *found;
        return found.has_value();
    }
    return find_warm(packed(key.primary, key.secondary, key.badge, static_cast<float>(key.pixels)), key, id);
}

bool TagBadgeCache::find_warm(const PackedKey& memo_key, const TagBadgeKey& key, ondrel::TextureId& id) const {
    // Read before the map lookup: if another thread empties the cache in between, the entry is
    // stored under the old generation and simply misses next time.
    const std::uint64_t now = generation();
    const std::size_t set = memo_set(memo_key);
    // A hit stays where it is, so that two widths of one badge painted every
    // frame do not trade places every time.
    for (const Memo* memo : {&detail::t_memos.first[set], &detail::t_memos.second[set]})
        if (detail::holds(*memo, memo_key, now)) {
            id = ondrel_gl::imgui_bridge::from_imgui(memo->image);
            return true;
        }
    const auto found = find(key);
    if (!found) return false;
    remember({.generation = now, .key = memo_key, .image = ondrel_gl::imgui_bridge::to_imgui(*found)});
    id = *found;
    return true;
}

void TagBadgeCache::insert(const TagBadgeKey& key, BadgeTexture texture) {
    std::scoped_lock lock(mutex_);
    // With 300 held, one more is added to make 301; the insert after that clears them all and
    // keeps one. Deleters can run here with the mutex held, so they must not call back into this
    // cache.
    if (textures_.size() > kMostBeforeEmptying) {
        textures_.clear();
        generation_.store(++generations_, std::memory_order_release);
    }
    // Replacing a key's texture drops the old one, so memos must go stale; adding a new key drops
    // nothing and leaves them valid.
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
    // The deleter keeps a reference to the manager, which must therefore outlive every holder of
    // the texture.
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

namespace detail {

void* cold_badge_image(TagBadgeCache& cache, ondrel::textures::TextureManager& textures, const TagBadgeKey& key,
                       PackedKey memo_key) {
    ondrel::TextureId id;
    // Widths 23.6 and 24.2 have separate memo keys but share the 24-pixel texture in the map.
    if (!cache.find_warm(memo_key, key, id) && !make_badge_texture(cache, textures, key, id)) return nullptr;
    return ondrel_gl::imgui_bridge::to_imgui(id);
}

ImU32 badge_tint(float opacity) {
    // Adding 0.5 rounds to nearest: opacity 0.5 gives 127.5, then 128.
    const auto b = static_cast<ImU32>(std::clamp(std::clamp(opacity, 0.0f, 1.0f) * 255.0f + 0.5f, 0.0f, 255.0f));
    // Premultiplied white at alpha b in all four channels is straight white at alpha b.
    return b == 0 ? 0 : IM_COL32(255, 255, 255, b);
}

void add_badge_image_in_batch(ImDrawList& list, void* image, ImVec2 min, ImVec2 max, ImU32 tint) {
    ui::TextureBatch::Into pass(list, ui::TextureBatch::Pass::images);
    list.AddImage(image, min, max, {0, 0}, {1, 1}, tint);
}

}  // namespace detail

void paint_badge(ImDrawList& list, ImVec2 min, ImVec2 max, std::uint8_t badge, std::optional<std::uint32_t> primary,
                 std::optional<std::uint32_t> secondary, float opacity) {
    // Only the horizontal scale counts, as badges are square; a scale of zero or less is taken as
    // 1.
    const float scale = ImGui::GetIO().DisplayFramebufferScale.x;
    paint_badge(list, badge_cache(), ui::context().textures(), scale > 0 ? scale : 1.0f, min, max, badge, primary,
                secondary, opacity);
}

}  // namespace kestrava::server_tags
