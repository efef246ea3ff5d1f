#pragma once
// Decoded YUV 4:2:0 to tightly packed RGBA (BT.601 limited range, fixed
// point; every code path gives the same bytes), optionally scaled down.

#include <cstddef>
#include <cstdint>
#include <expected>
#include <span>
#include <string>
#include <vector>

#include "voice/pool/picture.hpp"

namespace voice::video_rgba {

using video_receive::DecodedPicture;

// The same check as check_picture, under the name the converter's callers use.
inline std::expected<void, std::string> validate(const DecodedPicture& picture) { return check_picture(picture); }

// Converts `picture` into `destination` (out_width × out_height × 4 bytes);
// `columns` is the caller's scratch for the scaled path.
std::expected<void, std::string> convert(const DecodedPicture& picture, size_t out_width, size_t out_height,
                                         std::vector<size_t>& columns, std::span<uint8_t> destination);

// Source column of each output column.
void column_map(size_t width, size_t out_width, std::vector<size_t>& columns);

// One pixel's colour.
struct Rgb {
    uint8_t r, g, b;
};
Rgb bt601(int luma, int u, int v);

// Unscaled row converters over planar chroma (pixel x uses chroma x / 2).
enum class RowKernel { scalar, sse41, avx2, avx512 };
// The fastest this processor runs, detected once.
RowKernel best_row_kernel();
bool row_kernel_supported(RowKernel kernel);
void convert_row(RowKernel kernel, const uint8_t* y, const uint8_t* u, const uint8_t* v, uint8_t* out, size_t width);

}  // namespace voice::video_rgba
