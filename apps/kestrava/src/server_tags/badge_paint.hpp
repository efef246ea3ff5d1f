#pragma once
// Painting a server tag's badge in any colours: rasterised once per badge,
// colour pair and size in physical pixels, kept in a process-wide cache of at
// most 301 textures behind a mutex.

#include <array>
#include <atomic>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <memory>
#include <mutex>
#include <optional>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

namespace detail {
struct PackedKey;
}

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
    // The same, remembered under `memo_key` (the painter's key of one drawn width).
    bool find_warm(const detail::PackedKey& memo_key, const TagBadgeKey& key, ondrel::TextureId& id) const;
    // Holding more than 300, the cache empties before it keeps this one.
    void insert(const TagBadgeKey& key, BadgeTexture texture);
    std::size_t size() const;
    // Changes whenever a texture leaves the cache (and differs between caches).
    std::uint64_t generation() const { return generation_.load(std::memory_order_acquire); }

private:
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

// The memo's key in two words: the colours, then the width in pixels before
// rounding (its bits), the badge and which colours are given. Widths that
// round alike are remembered apart, so a warm tile need not round its width.
struct PackedKey {
    std::uint64_t colours, rest;
    bool operator==(const PackedKey&) const = default;
};
constexpr PackedKey packed(std::optional<std::uint32_t> primary, std::optional<std::uint32_t> secondary, std::uint8_t badge,
                           float width) {
    return {.colours = std::uint64_t(primary.value_or(0)) << 32 | secondary.value_or(0),
            .rest = std::uint64_t(std::bit_cast<std::uint32_t>(width)) << 10 | std::uint64_t(badge) << 2 |
                    std::uint64_t(primary.has_value()) << 1 | std::uint64_t(secondary.has_value())};
}

// The width in whole pixels, halves away from zero, at least 1 (a negative or
// unordered width counts as 0); capped where a float stops counting whole pixels.
constexpr float kWholePixelsCap = 16'777'216.0f;
constexpr std::uint32_t whole_pixels(float width) {
    if (width >= 0.5f && width < kWholePixelsCap) [[likely]]
        return static_cast<std::uint32_t>(width + 0.5f);
    return width >= kWholePixelsCap ? static_cast<std::uint32_t>(kWholePixelsCap) : 1;
}
// A size is remembered as the width it is when that width rounds to it.
constexpr bool rounds_to_itself(std::size_t pixels) { return pixels >= 1 && pixels <= std::size_t(kWholePixelsCap); }

// Each thread's recent hits in 128 sets of two, the painter's handle kept as
// the answer so that a warm tile converts nothing. A set holds one badge in
// one colour pair at its last two widths, the newer first, and the badges of
// one colour pair fill neighbouring sets, so that a grid of all of them never
// evicts its own. The width plays no part in choosing the set: a tile reads
// its entry while its width is still being worked out. The sets' first
// entries lie side by side, two to a cache line.
struct Memo {
    std::uint64_t generation = 0;
    PackedKey key{};
    void* image = nullptr;  // never null in a held entry
};
static_assert(sizeof(Memo) == 32);
constexpr std::size_t kMemoSets = 128;
struct alignas(64) Memos {
    std::array<Memo, kMemoSets> first, second;  // set i: first[i], then second[i]
};
inline constinit thread_local Memos t_memos{};

constexpr std::size_t memo_set(std::uint8_t badge, std::uint64_t colours) {
    return (badge + (colours * 0x9E3779B97F4A7C15ull >> 57)) % kMemoSets;
}
constexpr std::size_t memo_set(const PackedKey& key) { return memo_set(key.rest >> 2 & 255, key.colours); }

// Whether [min, max] lies wholly outside `clip` (x, y, z, w: its min x, min y,
// max x and max y); one that only touches its edge is inside.
inline bool outside(const ImVec4& clip, ImVec2 min, ImVec2 max) {
#if defined(__SSE2__)
    // The four tests in one: min.x > clip.z, min.y > clip.w, clip.x > max.x, clip.y > max.y.
    const __m128 corners = _mm_castpd_ps(_mm_setr_pd(std::bit_cast<double>(min), std::bit_cast<double>(max)));
    const __m128 bounds = _mm_loadu_ps(&clip.x);
    const __m128 lows = _mm_shuffle_ps(corners, bounds, _MM_SHUFFLE(1, 0, 1, 0));
    const __m128 highs = _mm_shuffle_ps(bounds, corners, _MM_SHUFFLE(3, 2, 3, 2));
    return _mm_movemask_ps(_mm_cmpgt_ps(lows, highs)) != 0;
#else
    return min.x > clip.z || clip.x > max.x || clip.y > max.y || min.y > clip.w;
#endif
}

// Whether `memo` holds `key` in this generation.
inline bool holds(const Memo& memo, const PackedKey& key, std::uint64_t generation) {
    return memo.key == key && memo.generation == generation;
}

// A tile not first in its memo set: its texture from the set's second entry,
// or found (and remembered first under `memo_key`), or made; none for no such badge.
void* cold_badge_image(TagBadgeCache& cache, ondrel::textures::TextureManager& textures, const TagBadgeKey& key,
                       PackedKey memo_key);
ImU32 badge_tint(float opacity);
// The badge's rectangle added in the images pass of the batch open on `list`, if any.
void add_badge_image_in_batch(ImDrawList& list, void* image, ImVec2 min, ImVec2 max, ImU32 tint);

}  // namespace detail

// Draws the badge filling [min, max] (a square), its tint's alpha `opacity`;
// nothing when it lies wholly outside the clip rectangle. `pixels_per_point`:
// the display's scale. Inline, so that a grid of warm tiles takes no lock and
// makes no call but the draw list's.
inline void paint_badge(ImDrawList& list, TagBadgeCache& cache, ondrel::textures::TextureManager& textures,
                        float pixels_per_point, ImVec2 min, ImVec2 max, std::uint8_t badge,
                        std::optional<std::uint32_t> primary, std::optional<std::uint32_t> secondary, float opacity) {
    if (detail::outside(list._CmdHeader.ClipRect, min, max)) return;  // the top of the clip stack
    const float width = (max.x - min.x) * pixels_per_point;
    const detail::PackedKey memo_key = detail::packed(primary, secondary, badge, width);
    const detail::Memo& first = detail::t_memos.first[detail::memo_set(badge, memo_key.colours)];
    void* image;
    if (detail::holds(first, memo_key, cache.generation())) [[likely]] {
        image = first.image;
    } else {
        const TagBadgeKey key{.primary = primary, .secondary = secondary, .badge = badge, .pixels = detail::whole_pixels(width)};
        image = detail::cold_badge_image(cache, textures, key, memo_key);
        if (!image) return;
    }
    const ImU32 tint = opacity >= 1.0f ? IM_COL32_WHITE : detail::badge_tint(opacity);
    if (ui::TextureBatch::any_open()) [[unlikely]]
        return detail::add_badge_image_in_batch(list, image, min, max, tint);
    list.AddImage(image, min, max, {0, 0}, {1, 1}, tint);
}
// The same through the process-wide cache, the interface's textures and scale.
void paint_badge(ImDrawList& list, ImVec2 min, ImVec2 max, std::uint8_t badge, std::optional<std::uint32_t> primary,
                 std::optional<std::uint32_t> secondary, float opacity);

}  // namespace kestrava::server_tags
