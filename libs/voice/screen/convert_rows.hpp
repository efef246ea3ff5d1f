#pragma once
// Row kernels of the YUV conversion: the luma and chroma of a row pair from
// BGRA bytes (in place or sampled), and the scaled rows' sampler.

#include <cstddef>
#include <cstdint>
#include <span>

#include "voice/screen/convert.hpp"

namespace voice::screen::convert {

inline uint8_t luma(int r, int g, int b) { return static_cast<uint8_t>(((66 * r + 129 * g + 25 * b + 128) >> 8) + 16); }
inline uint8_t chroma_u(int r, int g, int b) {
    return static_cast<uint8_t>(((-38 * r - 74 * g + 112 * b + 128) >> 8) + 128);
}
inline uint8_t chroma_v(int r, int g, int b) {
    return static_cast<uint8_t>(((112 * r - 94 * g - 18 * b + 128) >> 8) + 128);
}

// Where one row pair's conversion goes: both luma rows, and the chroma of
// block j at u[j × step] and v[j × step] (step 1 for I420's planes, 2 for
// NV12's interleaved row, where v = u + 1).
struct RowPairOut {
    uint8_t* y_top = nullptr;
    uint8_t* y_bottom = nullptr;
    uint8_t* u = nullptr;
    uint8_t* v = nullptr;
    size_t step = 1;
};

// Y of both rows and U, V of their 2 × 2 blocks from `width` (even) BGRA
// pixels of each row: AVX2 where the processor has it, else scalar; both
// give the same bytes.
void row_pair_bgra(const uint8_t* top, const uint8_t* bottom, const RowPairOut& out, size_t width);
void row_pair_scalar(const uint8_t* top, const uint8_t* bottom, const RowPairOut& out, size_t width);
bool has_avx2();

// The scaled picture's placement in the output and its tables.
struct ScaledLayout {
    const uint8_t* pixels = nullptr;
    uint32_t source_width = 0;
    uint32_t out_w = 0;
    uint32_t x0 = 0, y0 = 0;  // margins
    uint32_t width = 0, height = 0;  // scaled size
    std::span<const ScaleEntry> columns;  // offsets in bytes within a row
    std::span<const ScaleEntry> rows;     // offsets in bytes from the first row
};

// Output row `row` as BGRA (out_w × 4 bytes; margins black). `vertical`
// holds one source row of 16-bit values: the vertical blend is done first,
// which gives the same values as blending each output pixel's four samples.
void sample_row(const ScaledLayout& layout, uint32_t row, uint16_t* vertical, uint8_t* bgra);

}  // namespace voice::screen::convert
