#pragma once
// The single texture into which all text of a font set is rasterised: one
// coverage byte per texel, glyph rows packed greedily below a reserved band
// with a solid texel and pre-rasterised discs.

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

#include "text_render/paint/image.hpp"

namespace ondrel::texture_atlas {

// Coverage 0…1 stored as c^0.45 × 255 + 0.5, truncated and clamped.
std::uint8_t encode_coverage(float coverage);

struct PrerasterizedDisc {
    float r = 0.0f;
    std::array<std::size_t, 4> uv{};  // min x, min y, max x, max y (texels, max exclusive)
};

struct PreparedDisc {
    float r = 0.0f;
    float w = 0.0f;
    std::array<float, 4> uv{};  // min x, min y, max x, max y as fractions of the atlas size
};

class TextureAtlas {
public:
    static constexpr std::size_t GLYPH_START_Y = 24;
    static constexpr std::size_t MIN_WIDTH = 1024;

    // width ≥ 1024 and height ≥ 1; a smaller width throws std::invalid_argument
    // ("Tiny texture atlas").
    TextureAtlas(std::size_t width, std::size_t height);

    // Reserves a w × h rectangle and returns its top-left texel; the caller writes
    // the texels through `image()`. A rectangle wider than the atlas throws.
    std::pair<std::size_t, std::size_t> allocate(std::size_t w, std::size_t h);

    // The change since the last call, for upload; none when nothing changed.
    std::optional<image::ImageDelta> take_delta();

    std::vector<PreparedDisc> prepared_discs() const;
    float fill_ratio() const;
    bool overflowed() const { return overflowed_; }
    std::array<std::size_t, 2> size() const { return image_.size; }

    image::FontImage& image() { return image_; }
    const image::FontImage& image() const { return image_; }
    // Writes one texel; outside the image ends the program.
    void set_texel(std::size_t x, std::size_t y, std::uint8_t value);

private:
    struct Dirty {
        std::size_t min_x, min_y, max_x, max_y;
    };
    static constexpr std::size_t kMax = std::numeric_limits<std::size_t>::max();
    static constexpr Dirty kNothing{kMax, kMax, 0, 0};
    static constexpr Dirty kEverything{0, 0, kMax, kMax};

    void add_discs();

    image::FontImage image_;
    Dirty dirty_ = kEverything;
    std::size_t cursor_x_ = 0;
    std::size_t cursor_y_ = 0;
    std::size_t row_height_ = 0;
    bool overflowed_ = false;
    std::vector<PrerasterizedDisc> discs_;
};

}  // namespace ondrel::texture_atlas
