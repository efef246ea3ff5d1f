/*
 * Keeps a texture for each user's camera in step with the feeds. A draw asks for the latest
 * picture first, frees the user's slot when there is none, and otherwise uploads only if the
 * sequence number changed.
 */
#include "overlays/camera_textures.hpp"

#include <string>

#include "text_render/paint/textures.hpp"
#include "ui/image_paint.hpp"
#include "voice/session/camera_feeds.hpp"

namespace kestrava::overlays {

std::optional<ondrel::TextureId> CameraTextures::texture(ondrel::textures::TextureManager& textures,
                                                         const std::shared_ptr<voice::CameraFeeds>& feeds,
                                                         std::uint64_t user) {
    const auto picture = feeds ? feeds->latest(user) : std::nullopt;
    if (!picture || !picture->pixels) {
        drop(textures, user);
        return std::nullopt;
    }
    Slot& slot = slots_[user];
    // A new slot holds the largest 64-bit number, so a first picture numbered 0 differs from it
    // and is handed over.
    if (picture->sequence != slot.sequence) {
        // Recorded before the hand-over: a picture that cannot be shown is not retried.
        slot.sequence = picture->sequence;
        ui::TextureSlot upload{slot.texture};
        ui::video_texture(textures, upload, "camera-" + std::to_string(user),
                          {.rgba = picture->pixels, .size = {picture->width, picture->height}});
        slot.texture = upload.texture;
    }
    return slot.texture;
}

void CameraTextures::drop(ondrel::textures::TextureManager& textures, std::uint64_t user) {
    const auto found = slots_.find(user);
    if (found == slots_.end()) return;
    if (found->second.texture) textures.free(*found->second.texture);
    // The sequence goes with the slot, so when the camera returns, its next picture counts as new
    // even under the same number.
    slots_.erase(found);
}

void CameraTextures::clear(ondrel::textures::TextureManager& textures) {
    for (const auto& [user, slot] : slots_)
        if (slot.texture) textures.free(*slot.texture);
    slots_.clear();
}

}  // namespace kestrava::overlays
