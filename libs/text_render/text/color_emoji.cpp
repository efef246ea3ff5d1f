/*
 * Opens a colour font with FreeType and draws an emoji sequence into a square image. Both ways of
 * opening end in open_bytes, which picks the size that all later drawing uses. Drawing maps the
 * sequence to glyph ids, renders each into its own bitmap, lays these on one strip and scales the
 * strip into the square. FreeType's one glyph slot per face and the lazily opened shaping font are
 * shared state that even const calls change, which is why calls must not overlap.
 */
#include "text_render/text/color_emoji.hpp"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

#include "text_render/text/freetype_detail.hpp"
#include "text_render/text/shaping_module.hpp"
#include "util/mapped_file.hpp"
#include "util/utf8.hpp"

namespace ondrel::emoji {

namespace {

// One glyph's colour bitmap: premultiplied RGBA.
struct GlyphImage {
    // Rows are packed without padding; draw copies them whole on that footing.
    std::size_t width = 0, height = 0;
    std::vector<std::uint8_t> rgba;
};

// The code point of a text that is one valid character; none otherwise.
std::optional<char32_t> lone_character(std::string_view text) {
    if (text.empty()) return std::nullopt;
    const auto first = util::utf8_decode(text, 0);
    // A heart with a variation selector, U+2764 U+FE0F, decodes to a first length of 3 out of 6
    // bytes, so it is not lone and goes to shaping.
    if (!first.valid || first.length != text.size()) return std::nullopt;
    return first.code_point;
}

}  // namespace

struct ColorEmojiFace::Impl {
    std::shared_ptr<const void> owner;  // the bytes' storage: a vector or a mapped file
    std::span<const std::uint8_t> bytes;
    FT_Face face = nullptr;
    // Opened by the first sequence of more than one character (draw has one caller at a time).
    mutable const text::shaping_module::Api* shaping = nullptr;
    mutable text::shaping_module::Font* font = nullptr;
    bool scalable = false;

    // The body runs before the members are destroyed, so the font and the face are closed while
    // owner still holds their bytes.
    ~Impl() {
        if (shaping) shaping->close(font);
        text::freetype::close_face(face);
    }

    // Sets shaping and font together, so a non-null shaping means the font has been opened. When
    // the module is not available nothing is stored, and the next sequence asks again.
    bool open_shaping() const {
        if (shaping) return true;
        const auto& module = text::shaping_module::seam.module();  // its error is logged once
        if (!module) return false;
        shaping = *module;
        font = shaping->open(bytes, 0);
        return true;
    }

    // Gives the ids of the glyphs to draw, or none when the face lacks a part of the sequence or
    // nothing in it is visible.
    std::optional<std::vector<std::uint32_t>> glyphs_of(std::string_view sequence) const {
        std::vector<std::uint32_t> glyphs;
        bool missing = false;
        if (const auto lone = lone_character(sequence)) {
            // One character needs no shaping: the character map gives its glyph.
            glyphs.push_back(FT_Get_Char_Index(face, *lone));
            missing = glyphs.back() == 0;
        } else {
            if (!open_shaping()) return std::nullopt;
            for (const auto& shaped : shaping->shape(font, sequence)) {
                missing = missing || shaped.id == 0;
                glyphs.push_back(shaped.id);
            }
        }
        // Glyph 0 is the missing glyph. This is checked before the inkless ones are dropped, or an
        // empty missing glyph would vanish and a partial emoji would be drawn.
        if (missing || glyphs.empty()) return std::nullopt;
        // Joiners and variation selectors the font draws as nothing.
        std::erase_if(glyphs, [&](std::uint32_t g) { return !has_ink(g); });
        if (glyphs.empty()) return std::nullopt;
        return glyphs;
    }

    // Loads into the face's slot, replacing what was there. A glyph that fails to load counts as
    // having no ink.
    bool has_ink(std::uint32_t glyph) const {
        if (FT_Load_Glyph(face, glyph, FT_LOAD_COLOR | FT_LOAD_NO_HINTING) != 0) return false;
        return face->glyph->format == FT_GLYPH_FORMAT_BITMAP ? face->glyph->bitmap.width > 0
                                                              : face->glyph->outline.n_points > 0;
    }

    // The pixels are copied out because the next load overwrites the slot.
    std::optional<GlyphImage> render(std::uint32_t glyph) const {
        if (FT_Load_Glyph(face, glyph, FT_LOAD_COLOR | FT_LOAD_NO_HINTING) != 0) return std::nullopt;
        // Outlines and colour layers become pixels only here; bitmap strikes have them after
        // loading.
        if (face->glyph->format != FT_GLYPH_FORMAT_BITMAP && FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) != 0)
            return std::nullopt;
        const FT_Bitmap& bitmap = face->glyph->bitmap;
        GlyphImage out{bitmap.width, bitmap.rows, {}};
        out.rgba.resize(out.width * out.height * 4);
        for (std::size_t y = 0; y < out.height; ++y) {
            // The pitch is the distance between rows in bytes and may include padding, so the
            // width cannot stand in for it.
            const unsigned char* row = bitmap.buffer + static_cast<std::ptrdiff_t>(y) * bitmap.pitch;
            for (std::size_t x = 0; x < out.width; ++x) {
                std::uint8_t* p = &out.rgba[(y * out.width + x) * 4];
                if (bitmap.pixel_mode == FT_PIXEL_MODE_BGRA) {  // premultiplied already
                    p[0] = row[x * 4 + 2], p[1] = row[x * 4 + 1], p[2] = row[x * 4], p[3] = row[x * 4 + 3];
                } else if (bitmap.pixel_mode == FT_PIXEL_MODE_GRAY) {  // a monochrome glyph: white coverage
                    // Coverage 128 becomes (128, 128, 128, 128), which is half-transparent white
                    // when premultiplied.
                    p[0] = p[1] = p[2] = p[3] = row[x];
                } else {
                    // Other pixel modes, such as one bit per pixel, are laid out differently and
                    // give no image.
                    return std::nullopt;
                }
            }
        }
        return out;
    }
};

ColorEmojiFace::ColorEmojiFace(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
// Defaulted here, where Impl is complete; unique_ptr could not delete it from the header.
ColorEmojiFace::~ColorEmojiFace() = default;

std::unique_ptr<ColorEmojiFace> ColorEmojiFace::open(std::vector<std::uint8_t> bytes) {
    // The view must come from the vector in its final place. Moving the shared pointer afterwards
    // leaves the bytes where they are.
    auto owned = std::make_shared<const std::vector<std::uint8_t>>(std::move(bytes));
    const std::span<const std::uint8_t> view(*owned);
    return open_bytes(std::move(owned), view);
}

// Each early return destroys impl, whose destructor closes a face already opened.
std::unique_ptr<ColorEmojiFace> ColorEmojiFace::open_bytes(std::shared_ptr<const void> owner,
                                                           std::span<const std::uint8_t> bytes) {
    if (bytes.empty()) return nullptr;
    auto impl = std::make_unique<Impl>();
    impl->owner = std::move(owner);
    impl->bytes = bytes;
    impl->face = text::freetype::open_face(impl->bytes, 0);
    if (!impl->face || !FT_HAS_COLOR(impl->face)) return nullptr;
    impl->scalable = FT_IS_SCALABLE(impl->face);
    // A font with only bitmap strikes cannot be set to a free size; one of its fixed sizes must be
    // selected before a glyph is loaded.
    if (!impl->scalable) {
        if (impl->face->num_fixed_sizes < 1) return nullptr;
        // The largest strike: scaling down keeps the detail.
        int best = 0;
        // Only a taller strike replaces the best, so of the heights 32, 109, 109 index 1 wins.
        for (int i = 1; i < impl->face->num_fixed_sizes; ++i)
            if (impl->face->available_sizes[i].height > impl->face->available_sizes[best].height) best = i;
        if (FT_Select_Size(impl->face, best) != 0) return nullptr;
    } else if (FT_Set_Pixel_Sizes(impl->face, 0, 128) != 0) {
        return nullptr;
    }
    return std::unique_ptr<ColorEmojiFace>(new ColorEmojiFace(std::move(impl)));
}

std::unique_ptr<ColorEmojiFace> ColorEmojiFace::open_file(const std::string& path) {
    // Mapped: the font is large and only the glyphs drawn are read.
    std::shared_ptr<const util::MappedFile> mapped = util::MappedFile::open(path);
    if (!mapped) return nullptr;
    // Read before the call: argument evaluation order is not fixed, so within it the pointer might
    // already have been moved from.
    const auto bytes = mapped->bytes();
    return open_bytes(std::move(mapped), bytes);
}

// Glyphs of 136 × 128 and 100 × 100 give a strip of 236 × 128, with the second at x 136 and y 14.
// If one glyph cannot be rendered, the whole sequence gives none rather than an emoji with a gap.
std::optional<image::ColorImage> ColorEmojiFace::draw(std::string_view sequence, std::uint32_t side) const {
    if (sequence.empty() || side == 0) return std::nullopt;
    const auto glyphs = impl_->glyphs_of(sequence);
    if (!glyphs) return std::nullopt;
    std::vector<GlyphImage> images;
    std::size_t width = 0, height = 0;
    for (const std::uint32_t glyph : *glyphs) {
        auto image = impl_->render(glyph);
        if (!image || image->width == 0 || image->height == 0) return std::nullopt;
        width += image->width;
        height = std::max(height, image->height);
        images.push_back(std::move(*image));
    }
    // Side by side on one strip, each centred vertically.
    std::vector<std::uint8_t> strip(width * height * 4, 0);
    std::size_t x0 = 0;
    for (const auto& image : images) {
        const std::size_t y0 = (height - image.height) / 2;
        for (std::size_t y = 0; y < image.height; ++y)
            std::copy_n(&image.rgba[y * image.width * 4], image.width * 4, &strip[((y0 + y) * width + x0) * 4]);
        x0 += image.width;
    }
    return fit_into_square(strip, width, height, side);
}

// For 4 × 2 into a side of 2 the scale is 0.5, the drawn size 2 × 1 and the top margin 0.5. Target
// row 0 then covers source row 0 only, half of a full pixel's area of 4, so a uniform 200 comes
// out as 100.
image::ColorImage fit_into_square(std::span<const std::uint8_t> rgba, std::size_t width, std::size_t height,
                                  std::uint32_t side) {
    image::ColorImage out;
    out.size = {side, side};
    out.rgba.assign(static_cast<std::size_t>(side) * side * 4, 0);
    // An empty source or one with too few bytes leaves the square fully transparent.
    if (width == 0 || height == 0 || rgba.size() < width * height * 4) return out;
    const double scale = static_cast<double>(side) / static_cast<double>(std::max(width, height));
    const double drawn_w = static_cast<double>(width) * scale, drawn_h = static_cast<double>(height) * scale;
    const double left = (side - drawn_w) / 2, top = (side - drawn_h) / 2;
    // Each target pixel averages the source area under it (a box filter, exact at the edges).
    for (std::uint32_t ty = 0; ty < side; ++ty) {
        // Maps the target row back to source coordinates and clips it there; rows in the margin
        // come out empty and are skipped.
        const double sy0 = std::max(0.0, (ty - top) / scale), sy1 = std::min<double>(height, (ty + 1 - top) / scale);
        if (sy1 <= sy0) continue;
        for (std::uint32_t tx = 0; tx < side; ++tx) {
            const double sx0 = std::max(0.0, (tx - left) / scale), sx1 = std::min<double>(width, (tx + 1 - left) / scale);
            if (sx1 <= sx0) continue;
            double sum[4] = {0, 0, 0, 0};
            for (auto sy = static_cast<std::size_t>(sy0); static_cast<double>(sy) < sy1; ++sy) {
                // The height of source row sy that lies inside the span, 1 for inner rows and a
                // fraction at the ends.
                const double wy = std::min<double>(sy + 1, sy1) - std::max<double>(sy, sy0);
                for (auto sx = static_cast<std::size_t>(sx0); static_cast<double>(sx) < sx1; ++sx) {
                    const double w = wy * (std::min<double>(sx + 1, sx1) - std::max<double>(sx, sx0));
                    const std::uint8_t* p = &rgba[(sy * width + sx) * 4];
                    // Alpha can be averaged like the colours because they are premultiplied:
                    // transparent pixels add no colour.
                    for (int c = 0; c < 4; ++c) sum[c] += w * p[c];
                }
            }
            // Divided by a whole pixel's area: a partly covered edge pixel fades, as coverage does.
            const double area = scale > 0 ? 1.0 / (scale * scale) : 1.0;
            std::uint8_t* q = &out.rgba[(static_cast<std::size_t>(ty) * side + tx) * 4];
            for (int c = 0; c < 4; ++c)
                q[c] = static_cast<std::uint8_t>(std::clamp(std::lround(sum[c] / area), 0L, 255L));
        }
    }
    return out;
}

}  // namespace ondrel::emoji
