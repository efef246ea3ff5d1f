/*
 * Converts a checked picture to RGBA band by band, each band writing its own rows of the
 * destination. At full size, planar chroma goes through the fastest row kernel and interleaved
 * chroma pixel by pixel through bt601; a smaller output takes the scaled path, which looks up
 * source columns in a table built once before the bands start. Both paths share ChromaAt, which
 * hides the chroma layout.
 */
#include "voice/video/rgba.hpp"

#include <variant>

#include "voice/pool/pool.hpp"

namespace voice::video_rgba {
namespace {

// One chroma sample of picture row `chroma_row`, column `chroma_x`.
struct ChromaAt {
    const DecodedPicture& picture;
    std::pair<int, int> operator()(size_t chroma_row, size_t chroma_x) const {
        if (const auto* planar = std::get_if<video_receive::PlanarChroma>(&picture.chroma)) {
            return {planar->u[chroma_row * planar->u_stride + chroma_x], planar->v[chroma_row * planar->v_stride + chroma_x]};
        }
        const auto& interleaved = std::get<video_receive::InterleavedChroma>(picture.chroma);
        // U and V alternate in one plane, so column 3 has its U at byte 6 and its V at byte 7.
        const size_t at = chroma_row * interleaved.stride + 2 * chroma_x;
        return {interleaved.uv[at], interleaved.uv[at + 1]};
    }
};

void put(uint8_t* out, Rgb rgb) {
    out[0] = rgb.r;
    out[1] = rgb.g;
    out[2] = rgb.b;
    out[3] = 255;
}

void unscaled_row(const DecodedPicture& picture, size_t y, uint8_t* out) {
    const uint8_t* luma = picture.luma.data() + y * picture.luma_stride;
    if (const auto* planar = std::get_if<video_receive::PlanarChroma>(&picture.chroma)) {
        // Two picture rows share one chroma row, hence y / 2: rows 6 and 7 both read chroma row 3.
        convert_row(best_row_kernel(), luma, planar->u.data() + (y / 2) * planar->u_stride,
                    planar->v.data() + (y / 2) * planar->v_stride, out, picture.width);
        return;
    }
    const ChromaAt chroma{picture};
    for (size_t x = 0; x < picture.width; ++x) {
        const auto [u, v] = chroma(y / 2, x / 2);
        put(out + 4 * x, bt601(luma[x], u, v));
    }
}

// Nearest row and column, luma averaged over 2 × 2.
void scaled_row(const DecodedPicture& picture, size_t out_y, size_t out_height, const std::vector<size_t>& columns,
                uint8_t* out) {
    const size_t sy = std::min(picture.height - 1, out_y * picture.height / out_height);
    // On the last row or column the neighbour is the pixel itself, so the average never reads past
    // the picture.
    const size_t sy2 = std::min(picture.height - 1, sy + 1);
    const uint8_t* row = picture.luma.data() + sy * picture.luma_stride;
    const uint8_t* below = picture.luma.data() + sy2 * picture.luma_stride;
    const ChromaAt chroma{picture};
    for (size_t x = 0; x < columns.size(); ++x) {
        const size_t sx = columns[x];
        const size_t sx2 = std::min(picture.width - 1, sx + 1);
        // Adding 2 before the shift rounds to nearest: a sum of 10 gives 3, not 2.
        const int luma = (row[sx] + row[sx2] + below[sx] + below[sx2] + 2) >> 2;
        const auto [u, v] = chroma(sy / 2, sx / 2);
        put(out + 4 * x, bt601(luma, u, v));
    }
}

}  // namespace

// Needs a nonzero width, since width - 1 would wrap. Five columns scaled to three come from 0, 1
// and 3.
void column_map(size_t width, size_t out_width, std::vector<size_t>& columns) {
    columns.clear();
    columns.reserve(out_width);
    for (size_t x = 0; x < out_width; ++x) columns.push_back(std::min(width - 1, x * width / out_width));
}

std::expected<void, std::string> convert(const DecodedPicture& picture, size_t out_width, size_t out_height,
                                         std::vector<size_t>& columns, std::span<uint8_t> destination) {
    if (auto valid = validate(picture); !valid) return valid;
    const auto fail = [] { return std::unexpected(std::string(kInvalidPicture)); };
    // Scaling goes down only. With both outputs nonzero and no larger than the picture, the
    // picture's sides are nonzero too, as the width - 1 and height - 1 clamps require.
    if (out_width == 0 || out_height == 0 || out_width > picture.width || out_height > picture.height) return fail();
    size_t pixels = 0;
    size_t bytes = 0;
    if (__builtin_mul_overflow(out_width, out_height, &pixels) || pixels >= (size_t{1} << 62)) return fail();
    // The destination must match exactly; a larger buffer is refused as well.
    if (__builtin_mul_overflow(pixels, size_t{4}, &bytes) || destination.size() != bytes) return fail();

    const bool scaled = out_width != picture.width || out_height != picture.height;
    // Filled before the bands run, because they share this table and just read it.
    if (scaled) column_map(picture.width, out_width, columns);
    const size_t row_bytes = out_width * 4;
    for_each_band(destination, row_bytes, pixels, [&](size_t band, std::span<uint8_t> band_bytes) {
        // Band rows are counted from the band's start, so this offset turns them into output rows
        // of the whole picture.
        const size_t first = band * kBandRows;
        for (size_t i = 0; i < band_bytes.size() / row_bytes; ++i) {
            uint8_t* out = band_bytes.data() + i * row_bytes;
            if (scaled) {
                scaled_row(picture, first + i, out_height, columns, out);
            } else {
                unscaled_row(picture, first + i, out);
            }
        }
    });
    return {};
}

}  // namespace voice::video_rgba
