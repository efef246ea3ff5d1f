#pragma once
// Painting a server tag's badge in any colours: rasterised once per badge,
// colour pair and size in physical pixels, kept in a process-wide cache of at
// most 301 textures behind a mutex.

#include <algorithm>
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <memory>
#include <mutex>
#include <optional>

#include <imgui/imgui.h>

#include "text_render/paint/mesh.hpp"
#include "ui/texture_batches.hpp"

namespace ondrel::textures {
class TextureManager;
}

namespace kestrava::server_tags {

struct TagBadgeKey {
    std::optional<std::uint32_t> primary, secondary;
    std::uint8_t badge = 0;
    std::size_t pixels = 1;
    bool operator==(const TagBadgeKey&) const = default;
};
struct TagBadgeKeyHash {
    std::size_t operator()(const TagBadgeKey& key) const;
};

// A texture freed when its last holder lets go.
using BadgeTexture = std::shared_ptr<const ondrel::TextureId>;

class TagBadgeCache {
public:
    static constexpr std::size_t kMostBeforeEmptying = 300;
    // The texture's id: it stays alive until the interface thread's next miss.
    std::optional<ondrel::TextureId> find(const TagBadgeKey& key) const;
    // The same into `id`, first from a small memo of this thread's recent hits
    // that is good while the cache has dropped no texture since (no lock taken then).
    bool find_warm(const TagBadgeKey& key, ondrel::TextureId& id) const;
    // Holding more than 300, the cache empties before it keeps this one.
    void insert(const TagBadgeKey& key, BadgeTexture texture);
    std::size_t size() const;
    // Changes whenever a texture leaves the cache (and differs between caches).
    std::uint64_t generation() const { return generation_.load(std::memory_order_acquire); }

private:
    // The memo's miss: the locked lookup, remembered when found.
    bool find_and_remember(const TagBadgeKey& key, std::uint64_t generation, ondrel::TextureId& id) const;
    // Drawn from by every cache: a generation is never used twice in a process.
    static inline std::atomic<std::uint64_t> generations_{0};
    mutable std::mutex mutex_;
    // A new generation each time a texture leaves the cache; a memo of another
    // generation (or of another cache, even one at the same address) is stale.
    std::atomic<std::uint64_t> generation_{++generations_};
    std::unordered_map<TagBadgeKey, BadgeTexture, TagBadgeKeyHash> textures_;
};

// The interface context's cache, made on first use and gone with the context
// (before the texture manager its textures belong to).
TagBadgeCache& badge_cache();

// The texture of the badge at `pixels`, made and kept on a miss; none above badge 40.
std::optional<ondrel::TextureId> badge_texture(TagBadgeCache& cache, ondrel::textures::TextureManager& textures,
                                          const TagBadgeKey& key);

namespace detail {

// A key in two words: the colours, then the size, badge and which colours are given.
struct PackedKey {
    std::uint64_t colours, rest;
    bool operator==(const PackedKey&) const = default;
};
// Sizes from 2^54 pixels up have no packed form.
constexpr bool packable(std::size_t pixels) { return pixels >> 54 == 0; }
constexpr PackedKey packed(std::optional<std::uint32_t> primary, std::optional<std::uint32_t> secondary, std::uint8_t badge,
                           std::size_t pixels) {
    return {.colours = std::uint64_t(primary.value_or(0)) << 32 | secondary.value_or(0),
            .rest = std::uint64_t(pixels) << 10 | std::uint64_t(badge) << 2 | std::uint64_t(primary.has_value()) << 1 |
                    std::uint64_t(secondary.has_value())};
}

// Each thread's recent hits in 128 sets of two, the painter's handle kept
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
inline constinit thread_local std::array<MemoSet, 128> t_memos{};

inline MemoSet& memo_set(const PackedKey& key) {
    const std::uint64_t badge = key.rest >> 2 & 255, size_and_colours = key.colours ^ key.rest >> 10;
    return t_memos[(badge + (size_and_colours * 0x9E3779B97F4A7C15ull >> 57)) & 127];
}

// The held entry of `key` in this generation; none when it is not held.
inline const Memo* memo_hit(const PackedKey& key, std::uint64_t generation) {
    const MemoSet& set = memo_set(key);
    for (const Memo& memo : set)
        if (memo.generation == generation && memo.key == key) return &memo;
    return nullptr;
}

// A tile the memo does not hold: its texture found or made; none for no such badge.
void* cold_badge_image(TagBadgeCache& cache, ondrel::textures::TextureManager& textures, const TagBadgeKey& key);
ImU32 badge_tint(float opacity);

}  // namespace detail

// Draws the badge filling [min, max] (a square), its tint's alpha `opacity`;
// nothing when it lies wholly outside the clip rectangle. `pixels_per_point`:
// the display's scale. Inline, so that a grid of warm tiles takes no lock and
// makes no call but the draw list's.
inline void paint_badge(ImDrawList& list, TagBadgeCache& cache, ondrel::textures::TextureManager& textures,
                        float pixels_per_point, ImVec2 min, ImVec2 max, std::uint8_t badge,
                        std::optional<std::uint32_t> primary, std::optional<std::uint32_t> secondary, float opacity) {
    const ImVec4& clip = list._CmdHeader.ClipRect;  // the top of the clip stack
    if (min.x > clip.z || clip.x > max.x || clip.y > max.y || min.y > clip.w) return;
    // Rounded half away from zero (the width is not negative here, or counts as 0), capped where
    // a float stops counting whole pixels so that it converts as a 32-bit integer.
    const float width = std::clamp((max.x - min.x) * pixels_per_point, 0.0f, 16'777'216.0f);
    const auto pixels = static_cast<std::size_t>(std::max(1, static_cast<int>(width + 0.5f)));
    const detail::Memo* memo = detail::memo_hit(detail::packed(primary, secondary, badge, pixels), cache.generation());
    void* image = memo ? memo->image : nullptr;
    if (!memo) {
        image = detail::cold_badge_image(cache, textures,
                                         {.primary = primary, .secondary = secondary, .badge = badge, .pixels = pixels});
        if (!image) return;
    }
    const ImU32 tint = opacity >= 1.0f ? IM_COL32_WHITE : detail::badge_tint(opacity);
    ui::TextureBatch::Into pass(list, ui::TextureBatch::Pass::images);
    list.AddImage(image, min, max, {0, 0}, {1, 1}, tint);
}
// The same through the process-wide cache, the interface's textures and scale.
void paint_badge(ImDrawList& list, ImVec2 min, ImVec2 max, std::uint8_t badge, std::optional<std::uint32_t> primary,
                 std::optional<std::uint32_t> secondary, float opacity);

}  // namespace kestrava::server_tags
