/*
 * Packs glyph coverage into one growing bitmap and reports what changed, so that only that part
 * need be uploaded. The constructor places a solid texel and a set of discs first, then starts the
 * glyph rows below them. After that, allocate hands out rectangles row by row and widens the dirty
 * area, and take_delta copies that area out and clears it. Texels must be written between the two
 * calls, because set_texel marks nothing dirty itself.
 */
#include "text_render/paint/texture_atlas.hpp"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include <fmt/format.h>

#include "util/log.hpp"

namespace ondrel::texture_atlas {

namespace {

spdlog::logger& atlas_log() {
    static auto logger = util::log::logger("ondrel::texture_atlas");
    return *logger;
}

}  // namespace

// The power lifts middling coverage: 0.5 becomes 187 rather than 128. Negative input makes pow
// return NaN, which the negated test turns into 0.
std::uint8_t encode_coverage(float coverage) {
    const float v = std::pow(coverage, 0.45f) * 255.0f + 0.5f;
    if (!(v > 0.0f)) return 0;
    if (v >= 255.0f) return 255;
    return static_cast<std::uint8_t>(v);
}

TextureAtlas::TextureAtlas(std::size_t width, std::size_t height) {
    if (width < MIN_WIDTH) throw std::invalid_argument("Tiny texture atlas");
    if (height < 1) throw std::invalid_argument("Texture atlas height must be positive");
    image_.size = {width, height};
    image_.pixels.assign(width * height, 0);

    const auto [x, y] = allocate(1, 1);
    set_texel(x, y, 255);  // the solid-fill texel, always at (0, 0)
    add_discs();
    // The discs must end above the first glyph row, or glyphs would be laid over them.
    if (!(cursor_y_ + row_height_ < GLYPH_START_Y)) {
        std::fputs("assertion failed: atlas.cursor.1 + atlas.row_height < Self::GLYPH_START_Y\n", stderr);
        std::abort();
    }
    cursor_x_ = 0;
    cursor_y_ = GLYPH_START_Y;
    row_height_ = 0;
}

void TextureAtlas::add_discs() {
    for (int i = 0;; ++i) {
        // Radii grow by the square root of 2, from 0.5 at i = 0 to 8 at i = 8; the next, about
        // 11.3, ends the loop.
        const float r = std::pow(2.0f, static_cast<float>(i) / 2.0f - 1.0f);
        if (r > 8.0f) break;
        // Half a texel is added for the soft rim, so the outermost texels are empty: radius 8
        // gives hw 9 and a square 19 wide.
        const auto hw = static_cast<std::int32_t>(std::ceil(r + 0.5f));
        const auto w = static_cast<std::size_t>(2 * hw + 1);
        const auto [x, y] = allocate(w, w);
        for (std::int32_t dy = -hw; dy <= hw; ++dy) {
            for (std::int32_t dx = -hw; dx <= hw; ++dx) {
                const float d = std::sqrt(static_cast<float>(dx * dx + dy * dy));
                float coverage;
                // Coverage falls linearly over one texel centred on the radius: with r = 2, a
                // texel at distance 2 gets 0.5.
                if (d <= r - 0.5f) coverage = 1.0f;
                else if (d >= r + 0.5f) coverage = 0.0f;
                else coverage = 1.0f - (d - (r - 0.5f));
                set_texel(x + static_cast<std::size_t>(hw + dx), y + static_cast<std::size_t>(hw + dy),
                          encode_coverage(coverage));
            }
        }
        // Kept in texels, far edges exclusive, because the atlas may still grow and change the
        // fractions.
        discs_.push_back({r, {x, y, x + w, y + w}});
    }
}

void TextureAtlas::set_texel(std::size_t x, std::size_t y, std::uint8_t value) {
    if (!(x < image_.width() && y < image_.height())) {
        std::fputs("assertion failed: x < w && y < h\n", stderr);
        std::abort();
    }
    image_.pixels[y * image_.width() + x] = value;
}

// Fills rows from left to right with a one-texel gap between neighbours and between rows. The
// caller gets the top left corner and writes the texels itself.
std::pair<std::size_t, std::size_t> TextureAtlas::allocate(std::size_t w, std::size_t h) {
    const std::size_t width = image_.width();
    if (w > width) {
        throw std::invalid_argument(fmt::format("Tried to allocate a {} wide glyph in a {} wide texture atlas", w, width));
    }
    // At width 64 with the cursor at 60, a glyph 8 wide would end at 68, so it opens a new row
    // below the tallest glyph of this one.
    if (cursor_x_ + w > width) {
        cursor_x_ = 0;
        cursor_y_ += row_height_ + 1;
        row_height_ = h;
    } else {
        row_height_ = std::max(row_height_, h);
    }

    const std::size_t required = cursor_y_ + row_height_;
    // The height may not pass the width. Beyond that, packing resumes a third of the way down,
    // over texels handed out earlier.
    if (required > width) {
        atlas_log().warn("ondrel texture atlas overflowed!");
        cursor_x_ = 0;
        cursor_y_ = image_.height() / 3;
        overflowed_ = true;
    } else {
        // Doubling stops at the width, the most the painter may upload.
        std::size_t height = image_.height();
        while (required >= height && height < width) height = std::min(height * 2, width);
        if (width * height > image_.pixels.size()) {
            // The width never changes here, so existing texels keep their places and new rows are
            // appended as zeros.
            image_.pixels.resize(width * height, 0);
            image_.size[1] = height;
            // A texture of a new size has to be sent whole; the widening below leaves this mark
            // intact.
            dirty_ = kEverything;
        }
    }

    const std::size_t x = cursor_x_;
    const std::size_t y = cursor_y_;
    cursor_x_ += w + 1;
    dirty_.min_x = std::min(dirty_.min_x, x);
    dirty_.min_y = std::min(dirty_.min_y, y);
    dirty_.max_x = std::max(dirty_.max_x, x + w);
    dirty_.max_y = std::max(dirty_.max_y, y + h);
    return {x, y};
}

std::optional<image::ImageDelta> TextureAtlas::take_delta() {
    // Taking the area also resets it, so a second call with no allocation between returns nothing.
    const Dirty dirty = std::exchange(dirty_, kNothing);
    if (dirty.min_x == kNothing.min_x && dirty.max_x == kNothing.max_x && dirty.min_y == kNothing.min_y &&
        dirty.max_y == kNothing.max_y) {
        return std::nullopt;
    }
    image::ImageDelta delta;
    if (dirty.max_x == kMax && dirty.max_y == kMax && dirty.min_x == 0 && dirty.min_y == 0) {
        delta.image = image_;
        return delta;
    }
    image::FontImage region;
    // One rectangle spans all changes, unchanged texels between them included: 1 × 1 at (0, 0) and
    // 4 × 6 at (10, 5) give 14 × 11.
    region.size = {dirty.max_x - dirty.min_x, dirty.max_y - dirty.min_y};
    region.pixels.reserve(region.size[0] * region.size[1]);
    for (std::size_t y = dirty.min_y; y < dirty.max_y; ++y) {
        const auto* row = image_.pixels.data() + y * image_.width();
        region.pixels.insert(region.pixels.end(), row + dirty.min_x, row + dirty.max_x);
    }
    delta.image = std::move(region);
    delta.pos = std::array<std::size_t, 2>{dirty.min_x, dirty.min_y};
    return delta;
}

// The fractions hold only for the present atlas height; ask again after it has grown.
std::vector<PreparedDisc> TextureAtlas::prepared_discs() const {
    const auto w = static_cast<float>(image_.width());
    const auto h = static_cast<float>(image_.height());
    std::vector<PreparedDisc> out;
    out.reserve(discs_.size());
    for (const auto& disc : discs_) {
        out.push_back({disc.r, static_cast<float>(disc.uv[2] - disc.uv[0]),
                       {static_cast<float>(disc.uv[0]) / w, static_cast<float>(disc.uv[1]) / h,
                        static_cast<float>(disc.uv[2]) / w, static_cast<float>(disc.uv[3]) / h}});
    }
    return out;
}

float TextureAtlas::fill_ratio() const {
    if (overflowed_) return 1.0f;
    // Measured against the width, the greatest height allowed, not the present height: rows used
    // to 256 in a 1024 wide atlas give 0.25.
    return static_cast<float>(cursor_y_ + row_height_) / static_cast<float>(image_.width());
}

}  // namespace ondrel::texture_atlas
