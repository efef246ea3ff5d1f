#pragma once
// The image-loader registry, keyed by URI: three lists of loaders (bytes,
// image, texture), each asked from the most recently added to the first; the
// first answer other than NotSupported wins. Widgets call load_texture once a
// frame for every picture they show. Used on the interface thread only.

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "media/loader.hpp"

namespace kestrava::media {

// The answer when no loader of a list serves the URI.
inline constexpr std::string_view kNoLoader = "no loader can show this image";

class Registry {
public:
    void add(std::shared_ptr<BytesLoader> loader);
    void add(std::shared_ptr<ImageLoader> loader);
    void add(std::shared_ptr<TextureLoader> loader);

    BytesPoll load_bytes(std::string_view uri);
    ImagePoll load_image(std::string_view uri);
    // Never NotSupported: a URI no loader serves answers LoadError{kNoLoader}.
    TexturePoll load_texture(std::string_view uri, const ondrel::image::TextureOptions& options = {});

    // Tells every image loader to forget the URI.
    void forget_image(std::string_view uri);
    // Tells every loader of every list to forget the URI, or everything.
    void forget(std::string_view uri);
    void forget_all();
    void end_pass();
    std::size_t byte_size() const;

    // Every list's loaders by id with their sizes in bytes, in the order they were added.
    struct LoaderSizes {
        std::vector<std::pair<std::string, std::size_t>> bytes, images, textures;
    };
    LoaderSizes loader_sizes() const;

private:
    std::vector<std::shared_ptr<BytesLoader>> bytes_;
    std::vector<std::shared_ptr<ImageLoader>> images_;
    std::vector<std::shared_ptr<TextureLoader>> textures_;
};

}  // namespace kestrava::media
