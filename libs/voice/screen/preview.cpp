/*
 * Shrinks a BGRA picture to RGBA by averaging four spaced samples for each output pixel.
 * make_thumbnail picks the size and allocates the pixels; thumbnail_scale checks the sizes, fixes
 * the sample distances once and hands out chunks of rows, on the pool when there is more than one.
 * Chunks read the same context and write separate slices of the output.
 */
#include "voice/screen/preview.hpp"

#include <algorithm>

#include "voice/pool/pool.hpp"
#include "voice/screen/convert.hpp"

namespace voice::screen {

// The second sample lies half a source step away: 1920 columns shown as 320 step by 6, so dx is 3.
// When enlarging, the step is 0 and both samples coincide. All sizes must be nonzero, as
// thumbnail_scale ensures before calling.
PreviewContext preview_context(const FrameView& source, uint32_t out_w, uint32_t out_h) {
    const uint32_t w = source.width, h = source.height;
    return {source, out_w, out_h, std::min(w - 1, (w / out_w) / 2), std::min(h - 1, (h / out_h) / 2)};
}

void convert_rows(size_t index, std::span<uint8_t> chunk, const PreviewContext& context) {
    const FrameView& src = context.source;
    const size_t row_bytes = size_t(context.out_w) * 4;
    const size_t rows = chunk.size() / row_bytes;
    const uint64_t w = src.width, h = src.height;
    for (size_t r = 0; r < rows; ++r) {
        // Assumes that every earlier chunk was full, so only the last one may be shorter.
        const uint64_t y = index * kPreviewChunkRows + r;
        // With 1080 rows shown as 180, output row 10 reads source rows 60 and 63. The 64-bit
        // product cannot overflow, and the limits keep both rows inside the picture.
        const uint64_t sy = std::min(y * h / context.out_h, h - 1);
        const uint64_t sy2 = std::min(sy + context.dy, h - 1);
        const uint8_t* top = src.pixels.data() + sy * src.stride;
        const uint8_t* bottom = src.pixels.data() + sy2 * src.stride;
        uint8_t* out = chunk.data() + r * row_bytes;
        for (uint64_t x = 0; x < context.out_w; ++x) {
            const uint64_t sx = std::min(x * w / context.out_w, w - 1);
            const uint64_t sx2 = std::min(sx + context.dx, w - 1);
            for (int channel = 0; channel < 3; ++channel) {
                const int byte = 2 - channel;  // RGBA from BGRA
                const int sum = top[4 * sx + byte] + top[4 * sx2 + byte] + bottom[4 * sx + byte] +
                                bottom[4 * sx2 + byte];
                out[4 * x + channel] = static_cast<uint8_t>((sum + 2) >> 2);
            }
            // Output is opaque whatever the source's fourth byte holds.
            out[4 * x + 3] = 255;
        }
    }
}

std::expected<void, std::string> thumbnail_scale(const FrameView& source, uint32_t out_w, uint32_t out_h,
                                                 std::span<uint8_t> output) {
    if (!convert::frame_fits(source)) return std::unexpected(convert::kUnsupportedFrameSize);
    const size_t row_bytes = size_t(out_w) * 4;
    if (out_w == 0 || out_h == 0 || output.size() != row_bytes * out_h) return std::unexpected(kInvalidPreviewSize);
    const PreviewContext context = preview_context(source, out_w, out_h);
    const size_t chunks = (size_t(out_h) + kPreviewChunkRows - 1) / kPreviewChunkRows;
    const auto chunk = [&](size_t index) {
        const size_t first = index * kPreviewChunkRows;
        // For 180 rows there are 12 chunks, and the last holds 180 - 176 = 4 rows.
        const size_t rows = std::min(kPreviewChunkRows, size_t(out_h) - first);
        convert_rows(index, output.subspan(first * row_bytes, rows * row_bytes), context);
    };
    if (auto* pool = chunks > 1 ? video_rgba::process_pool() : nullptr) {
        pool->run(chunks, chunk);
    } else {
        for (size_t index = 0; index < chunks; ++index) chunk(index);
    }
    return {};
}

std::pair<uint32_t, uint32_t> thumbnail_size(uint32_t width, uint32_t height, uint32_t max_width) {
    const uint64_t m = std::max<uint32_t>(max_width, 1);
    uint64_t w = width == 0 ? 1 : width, h = height;
    // Only shrinks; a narrower picture keeps its size. Adding width / 2 rounds the height to
    // nearest: 1366 × 768 at 320 wide gives 179.9, so 180.
    if (m < width) {
        w = m;
        h = (uint64_t(height) * m + width / 2) / width;
    }
    return {uint32_t(w), uint32_t(std::max<uint64_t>(h, 1))};
}

std::optional<Thumbnail> make_thumbnail(const FrameView& picture, uint32_t max_width) {
    const auto [width, height] = thumbnail_size(picture.width, picture.height, max_width);
    Thumbnail thumbnail{width, height, std::vector<uint8_t>(size_t(width) * height * 4)};
    // A picture with a zero side still got a size of at least 1 × 1 above; it is refused here by
    // the frame check.
    if (!thumbnail_scale(picture, width, height, thumbnail.rgba)) return std::nullopt;
    return thumbnail;
}

}  // namespace voice::screen
