#pragma once
// Images and image changes handed from the text stack and the media code to the
// painter's texture manager.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

namespace ondrel::image {

enum class TextureFilter : std::uint8_t { nearest, linear };
enum class TextureWrapMode : std::uint8_t { clamp_to_edge, repeat, mirrored_repeat };
enum class MipmapMode : std::uint8_t { none, nearest, linear };

struct TextureOptions {
    TextureFilter magnification = TextureFilter::linear;
    TextureFilter minification = TextureFilter::linear;
    TextureWrapMode wrap_mode = TextureWrapMode::clamp_to_edge;
    MipmapMode mipmap_mode = MipmapMode::none;
    // An opaque picture (decoded video): its texels are kept as they are and
    // filtered in gamma space, and the inside of its shape is drawn unblended.
    bool opaque_video = false;
    // The image's bytes are blue, green, red, alpha (a window's own order,
    // so a picture drawn at its own size can be copied to the window as it is).
    bool bgra = false;
    bool operator==(const TextureOptions&) const = default;
};

// The options of a decoded video picture's texture, its bytes blue, green, red, alpha.
inline constexpr TextureOptions kVideoBgraOptions{.opaque_video = true, .bgra = true};

// One coverage byte per texel (the glyph atlas), row-major, top row first.
struct FontImage {
    std::array<std::size_t, 2> size{0, 0};
    std::vector<std::uint8_t> pixels;

    std::size_t width() const { return size[0]; }
    std::size_t height() const { return size[1]; }
};

// Four bytes per pixel, RGBA, premultiplied sRGB, row-major, top row first.
struct ColorImage {
    std::array<std::size_t, 2> size{0, 0};
    std::vector<std::uint8_t> rgba;

    std::size_t width() const { return size[0]; }
    std::size_t height() const { return size[1]; }
    std::array<std::uint8_t, 4> pixel(std::size_t x, std::size_t y) const {
        const std::size_t i = (y * size[0] + x) * 4;
        return {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
    }
};

// Four bytes per pixel in the order the delta's options give (a scaled video
// picture), row-major, top row first. The buffer stays its maker's, which
// fills it again for a later picture once no delta holds it.
struct SharedColorImage {
    std::array<std::size_t, 2> size{0, 0};
    std::shared_ptr<const std::vector<std::uint8_t>> bytes;
    std::size_t width() const { return size[0]; }
    std::size_t height() const { return size[1]; }
};

using ImageData = std::variant<ColorImage, FontImage, SharedColorImage>;

// A decoded video picture as its decoder left it, shared rather than copied:
// four bytes per pixel, RGBA, opaque, rows without padding.
struct VideoPicture {
    std::shared_ptr<const std::vector<std::uint8_t>> rgba;
    std::array<std::size_t, 2> size{0, 0};

    // Not empty, and the buffer holds all its pixels.
    bool whole() const { return rgba && size[0] > 0 && size[1] > 0 && rgba->size() >= size[0] * size[1] * 4; }
};

// A whole image (no position) or a sub-rectangle to replace at `pos`.
struct ImageDelta {
    ImageData image;
    TextureOptions options;
    std::optional<std::array<std::size_t, 2>> pos;

    bool is_whole() const { return !pos.has_value(); }
};

}  // namespace ondrel::image
