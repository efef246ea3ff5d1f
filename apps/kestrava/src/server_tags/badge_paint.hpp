#pragma once
// Painting a server tag's badge in any colours: rasterised once per badge,
// colour pair and size in physical pixels, kept in a process-wide cache of at
// most 301 textures behind a mutex.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <memory>
#include <mutex>
#include <optional>

#include <imgui/imgui.h>

#include "text_render/paint/mesh.hpp"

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

// Draws the badge filling [min, max] (a square), its tint's alpha `opacity`;
// nothing when it lies wholly outside the clip rectangle. `pixels_per_point`:
// the display's scale.
void paint_badge(ImDrawList& list, TagBadgeCache& cache, ondrel::textures::TextureManager& textures,
                 float pixels_per_point, ImVec2 min, ImVec2 max, std::uint8_t badge, std::optional<std::uint32_t> primary,
                 std::optional<std::uint32_t> secondary, float opacity);
// The same through the process-wide cache, the interface's textures and scale.
void paint_badge(ImDrawList& list, ImVec2 min, ImVec2 max, std::uint8_t badge, std::optional<std::uint32_t> primary,
                 std::optional<std::uint32_t> secondary, float opacity);

}  // namespace kestrava::server_tags
