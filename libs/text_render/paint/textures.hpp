#pragma once
// The one texture manager of the program: textures are allocated, updated by
// region and freed here; each frame the painter takes the collected changes.

#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "text_render/paint/image.hpp"
#include "text_render/paint/mesh.hpp"

namespace ondrel::textures {

struct TexturesDelta {
    std::vector<std::pair<TextureId, image::ImageDelta>> set;
    std::vector<TextureId> free;

    bool is_empty() const { return set.empty() && free.empty(); }
    void append(TexturesDelta other);
};

// Thread-safe: the media loader may allocate from its own threads while the
// interface paints. Managed id 0 is reserved for the glyph atlas, whose
// changes come from the font set (Fonts::font_image_delta).
class TextureManager {
public:
    struct Meta {
        std::string name;
        std::array<std::size_t, 2> size{0, 0};
    };

    TextureManager();

    // A new managed texture holding `image`.
    TextureId alloc(std::string name, image::ImageData image, image::TextureOptions options = {});
    // Replaces the whole texture (no position) or a region of it.
    void set(TextureId id, image::ImageDelta delta);
    // Frees the texture; unknown ids are ignored.
    void free(TextureId id);
    // Queues a change of the glyph atlas (managed 0).
    void set_font_atlas(image::ImageDelta delta);
    // The changes collected since the last call.
    TexturesDelta take_delta();
    std::size_t num_allocated() const;

private:
    mutable std::mutex mutex_;
    std::uint64_t next_number_ = 1;
    std::unordered_map<TextureId, Meta, TextureIdHash> metas_;
    TexturesDelta delta_;
};

}  // namespace ondrel::textures
