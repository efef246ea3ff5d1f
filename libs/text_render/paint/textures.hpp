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
//
// Video textures keep their newest picture as it was given and upload it when
// the changes are taken, scaled down by area to the largest size it was shown
// at since the last take (never above its own size): a picture that was not
// shown is not uploaded, and a kept picture shown at another size is scaled
// again from the whole picture.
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
    // A new video texture (uploaded with kVideoBgraOptions) holding `picture`.
    TextureId alloc_video(std::string name, image::VideoPicture picture);
    // The video texture's newest picture; ignored for other ids.
    void set_video(TextureId id, image::VideoPicture picture);
    // The video texture is drawn `pixels` wide and high in the frame being built.
    void show_video(TextureId id, std::array<std::size_t, 2> pixels);
    // Frees the texture; unknown ids are ignored.
    void free(TextureId id);
    // The texture's size as last set (a video texture's as last uploaded); {0, 0} for none.
    std::array<std::size_t, 2> size(TextureId id) const;
    // The changes collected since the last call.
    TexturesDelta take_delta();
    // Whether a video texture was shown in the frame the last take_delta ended.
    bool showed_video() const;
    std::size_t num_allocated() const;

private:
    struct Video {
        image::VideoPicture picture;
        bool uploaded_picture = false;              // the texture holds `picture` at `uploaded_size`
        std::array<std::size_t, 2> uploaded_size{0, 0};
        std::array<std::size_t, 2> shown{0, 0};     // the largest drawn size since the last take
        // The last upload's scaled pixels, filled again once no delta holds them.
        std::shared_ptr<std::vector<std::uint8_t>> scaled{};
    };
    struct VideoUpload {
        TextureId id;
        image::VideoPicture picture;
        std::array<std::size_t, 2> size;
        std::shared_ptr<std::vector<std::uint8_t>> scaled{};
    };
    // The video textures whose picture or shown size changed, marked uploaded.
    std::vector<VideoUpload> take_video_uploads();

    mutable std::mutex mutex_;
    std::uint64_t next_number_ = 1;
    std::unordered_map<TextureId, Meta, TextureIdHash> metas_;
    TexturesDelta delta_;
    std::unordered_map<TextureId, Video, TextureIdHash> videos_;
    bool showed_video_ = false;
};

}  // namespace ondrel::textures
