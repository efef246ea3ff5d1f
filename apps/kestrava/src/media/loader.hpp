#pragma once
// The image-loader registry's vocabulary: what a loader answers for a URI at
// each stage (encoded bytes, decoded image, uploaded texture) and the three
// loader kinds. Plain values only: widgets include this without the network.

#include <array>
#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "text_render/paint/image.hpp"
#include "text_render/paint/mesh.hpp"

namespace kestrava::media {

using Instant = std::chrono::steady_clock::time_point;
// The monotonic clock of the image pipeline; tests pass their own.
using Clock = std::function<Instant()>;
Clock steady_clock();

// Whole seconds from `earlier` to `later` (0 when `later` is not after it).
long long whole_seconds(Instant earlier, Instant later);

// Immutable encoded bytes shared without copying: a moved-in buffer held by
// reference count, or static data (the built-in pictures) held by nothing.
class SharedBytes {
public:
    SharedBytes() = default;
    static SharedBytes adopt(std::string buffer) {
        auto owned = std::make_shared<const std::string>(std::move(buffer));
        SharedBytes bytes;
        bytes.view_ = *owned;
        bytes.owner_ = std::move(owned);
        return bytes;
    }
    static SharedBytes borrow_static(std::string_view data) {
        SharedBytes bytes;
        bytes.view_ = data;
        bytes.static_ = true;
        return bytes;
    }
    explicit operator bool() const { return owner_ != nullptr || static_; }
    std::string_view view() const { return view_; }
    const char* data() const { return view_.data(); }
    std::size_t size() const { return view_.size(); }
    bool same_buffer(const SharedBytes& other) const { return view_.data() == other.view_.data(); }

private:
    std::shared_ptr<const void> owner_;
    std::string_view view_;
    bool static_ = false;
};
using SharedImage = std::shared_ptr<const ondrel::image::ColorImage>;
using Size = std::array<std::size_t, 2>;

// This loader does not serve the URI; the registry asks the next one.
struct NotSupported {};
// Still loading; the size when it is already known.
struct Pending {
    std::optional<Size> size;
};
struct LoadError {
    std::string message;
};
struct BytesReady {
    SharedBytes bytes;
    std::optional<std::string> mime;
};
struct TextureReady {
    ondrel::TextureId id;
    Size size{0, 0};
    // The picture's part of the texture (left, top, right, bottom): all of
    // it, or its cell of an atlas.
    std::array<float, 4> uv{0, 0, 1, 1};
};

using BytesPoll = std::variant<NotSupported, Pending, BytesReady, LoadError>;
using ImagePoll = std::variant<NotSupported, Pending, SharedImage, LoadError>;
using TexturePoll = std::variant<NotSupported, Pending, TextureReady, LoadError>;

class Registry;

// What every loader offers beside its load.
class Loader {
public:
    virtual ~Loader() = default;
    virtual std::string_view id() const = 0;
    virtual void forget(std::string_view uri) = 0;
    virtual void forget_all() = 0;
    virtual void end_pass() {}
    virtual std::size_t byte_size() const = 0;
};

class BytesLoader : public Loader {
public:
    virtual BytesPoll load(Registry& registry, std::string_view uri) = 0;
};

class ImageLoader : public Loader {
public:
    virtual ImagePoll load(Registry& registry, std::string_view uri) = 0;
};

class TextureLoader : public Loader {
public:
    virtual TexturePoll load(Registry& registry, std::string_view uri, const ondrel::image::TextureOptions& options) = 0;
};

// Served only over https, or under the configured server base.
bool served_uri(std::string_view uri, std::string_view server_base);

}  // namespace kestrava::media
