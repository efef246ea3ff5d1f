#include "server_tags/badge_paint.hpp"

#include <algorithm>
#include <cmath>

#include "server_tags/badge_raster.hpp"
#include "text_render/gl/imgui_bridge.hpp"
#include "text_render/paint/textures.hpp"
#include "ui/colors.hpp"
#include "ui/context.hpp"
#include "ui/texture_batches.hpp"

namespace kestrava::server_tags {

std::optional<BadgeTexture> TagBadgeCache::find(const TagBadgeKey& key) const {
    std::scoped_lock lock(mutex_);
    const auto found = textures_.find(key);
    if (found == textures_.end()) return std::nullopt;
    return found->second;
}

void TagBadgeCache::insert(const TagBadgeKey& key, BadgeTexture texture) {
    std::scoped_lock lock(mutex_);
    if (textures_.size() > kMostBeforeEmptying) textures_.clear();
    textures_.insert_or_assign(key, std::move(texture));
}

std::size_t TagBadgeCache::size() const {
    std::scoped_lock lock(mutex_);
    return textures_.size();
}

TagBadgeCache& badge_cache() {
    static TagBadgeCache cache;
    return cache;
}

std::optional<BadgeTexture> badge_texture(TagBadgeCache& cache, ondrel::textures::TextureManager& textures,
                                          const TagBadgeKey& key) {
    if (auto found = cache.find(key)) return found;
    auto image = badge_image(key.badge, key.primary, key.secondary, key.pixels);
    if (!image) return std::nullopt;
    const ondrel::TextureId id =
        textures.alloc(badge_texture_name(key.badge, key.primary, key.secondary, key.pixels), std::move(*image), {});
    BadgeTexture texture(new ondrel::TextureId(id), [&textures](const ondrel::TextureId* held) {
        textures.free(*held);
        delete held;
    });
    cache.insert(key, texture);
    return texture;
}

void paint_badge(ImDrawList& list, ImVec2 min, ImVec2 max, std::uint8_t badge, std::optional<std::uint32_t> primary,
                 std::optional<std::uint32_t> secondary, float opacity) {
    const ImVec2 clip_min = list.GetClipRectMin(), clip_max = list.GetClipRectMax();
    if (min.x > clip_max.x || clip_min.x > max.x || clip_min.y > max.y || min.y > clip_max.y) return;
    const float scale = ImGui::GetIO().DisplayFramebufferScale.x > 0 ? ImGui::GetIO().DisplayFramebufferScale.x : 1.0f;
    const auto pixels = static_cast<std::size_t>(std::max(1.0f, std::round((max.x - min.x) * scale)));
    const auto texture = badge_texture(badge_cache(), ui::context().textures(),
                                       {.primary = primary, .secondary = secondary, .badge = badge, .pixels = pixels});
    if (!texture) return;
    const auto b = static_cast<std::uint8_t>(std::clamp(std::clamp(opacity, 0.0f, 1.0f) * 255.0f + 0.5f, 0.0f, 255.0f));
    ui::TextureBatch::Into pass(list, ui::TextureBatch::Pass::images);
    list.AddImage(ondrel_gl::imgui_bridge::to_imgui(**texture), min, max, {0, 0}, {1, 1}, ui::imgui(ui::Color32{b, b, b, b}));
}

}  // namespace kestrava::server_tags
