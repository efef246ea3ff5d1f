/*
 * Compares the luma plane and then the chroma planes, in either layout, with the picture's width
 * and height, and reports the first mismatch with one fixed message. It looks at sizes and strides
 * and reads no pixel.
 */
#include "voice/pool/picture.hpp"

#include <utility>

namespace voice::video_rgba {
namespace {

// stride >= row_bytes and row_bytes + stride * last_row <= length, without overflow.
bool plane_fits(size_t length, size_t stride, size_t row_bytes, size_t last_row) {
    if (stride < row_bytes) return false;
    size_t span = 0;
    if (__builtin_mul_overflow(stride, last_row, &span)) return false;
    if (__builtin_add_overflow(span, row_bytes, &span)) return false;
    return span <= length;
}

}  // namespace

std::expected<void, std::string> check_picture(const video_receive::DecodedPicture& picture) {
    const auto fail = [] { return std::unexpected(std::string(kInvalidPicture)); };
    // Must come first: with a zero height, height - 1 would wrap around to a huge row number.
    if (picture.width == 0 || picture.height == 0) return fail();
    // The last row needs its pixels but no padding: width 4, height 2 and stride 8 take 8 + 4 = 12
    // bytes.
    if (!plane_fits(picture.luma.size(), picture.luma_stride, picture.width, picture.height - 1)) return fail();
    // Halves are rounded up for odd sizes, so width 5 has 5 - 2 = 3 chroma columns.
    const size_t chroma_width = picture.width - picture.width / 2;
    const size_t last_chroma_row = (picture.height - picture.height / 2) - 1;
    if (const auto* planar = std::get_if<video_receive::PlanarChroma>(&picture.chroma)) {
        if (!plane_fits(planar->u.size(), planar->u_stride, chroma_width, last_chroma_row)) return fail();
        if (!plane_fits(planar->v.size(), planar->v_stride, chroma_width, last_chroma_row)) return fail();
    } else {
        const auto& interleaved = std::get<video_receive::InterleavedChroma>(picture.chroma);
        if (!plane_fits(interleaved.uv.size(), interleaved.stride, 2 * chroma_width, last_chroma_row)) return fail();
    }
    return {};
}

}  // namespace voice::video_rgba
