#pragma once
// Received camera pictures as video textures: one slot per user, given each
// new picture once however often the user is drawn (the texture manager
// uploads it at the size it is drawn), and freed in the first frame the
// user's camera has no picture.

#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <unordered_map>

#include "text_render/paint/mesh.hpp"

namespace ondrel::textures {
class TextureManager;
}
namespace voice {
struct CameraFeeds;
}

namespace kestrava::overlays {

class CameraTextures {
public:
    // The user's newest picture from `feeds` as a texture (named "camera-"
    // and the user id), or none while there is no picture to show.
    std::optional<ondrel::TextureId> texture(ondrel::textures::TextureManager& textures,
                                             const std::shared_ptr<voice::CameraFeeds>& feeds, std::uint64_t user);
    // Frees every texture (the feeds were replaced).
    void clear(ondrel::textures::TextureManager& textures);
    std::size_t size() const { return slots_.size(); }

private:
    struct Slot {
        std::optional<ondrel::TextureId> texture;
        std::uint64_t sequence = std::numeric_limits<std::uint64_t>::max();
    };
    void drop(ondrel::textures::TextureManager& textures, std::uint64_t user);

    std::unordered_map<std::uint64_t, Slot> slots_;
};

}  // namespace kestrava::overlays
