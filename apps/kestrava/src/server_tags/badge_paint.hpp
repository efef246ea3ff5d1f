#pragma once
// Painting a server tag's badge in any colours: rasterised once per badge,
// colour pair and size in physical pixels, kept in a process-wide cache of at
// most 301 textures behind a mutex.

#include <cstddef>
#include <cstdint>
#include <map>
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
    auto operator<=>(const TagBadgeKey&) const = default;
};

// A texture freed when its last holder lets go.
using BadgeTexture = std::shared_ptr<const ondrel::TextureId>;

class TagBadgeCache {
public:
    static constexpr std::size_t kMostBeforeEmptying = 300;
    std::optional<BadgeTexture> find(const TagBadgeKey& key) const;
    // Holding more than 300, the cache empties before it keeps this one.
    void insert(const TagBadgeKey& key, BadgeTexture texture);
    std::size_t size() const;

private:
    mutable std::mutex mutex_;
    std::map<TagBadgeKey, BadgeTexture> textures_;
};

TagBadgeCache& badge_cache();

// The texture of the badge at `pixels`, made and kept on a miss; none above badge 40.
std::optional<BadgeTexture> badge_texture(TagBadgeCache& cache, ondrel::textures::TextureManager& textures,
                                          const TagBadgeKey& key);

// Draws the badge filling [min, max] (a square), its tint's alpha `opacity`;
// nothing when it lies wholly outside the clip rectangle.
void paint_badge(ImDrawList& list, ImVec2 min, ImVec2 max, std::uint8_t badge, std::optional<std::uint32_t> primary,
                 std::optional<std::uint32_t> secondary, float opacity);

}  // namespace kestrava::server_tags
