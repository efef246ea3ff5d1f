#pragma once
// Shrinking an RGBA picture by area averaging: each output pixel is the mean
// of the source area it covers, partly covered source pixels weighted by the
// part they cover (a box filter, so no source pixel is skipped as point or
// bilinear sampling at more than 2:1 skips them).

#include <cstddef>
#include <cstdint>
#include <span>

namespace ondrel::image {

// The output's channels: in the source's order, or its first and third swapped (RGBA in, BGRA out).
enum class ChannelOrder : std::uint8_t { as_source, swap_red_blue };

// The widest vector instructions the scaler may take, where the processor has
// them (all give the same pixels; tests compare them).
enum class VectorWidth : std::uint8_t { none, avx2, widest };

// Scales the src_width × src_height picture at `src` (four bytes a pixel, rows
// without padding) to dst_width × dst_height into `dst`, each output side at
// most its source side. An unscaled picture is copied as it is (its channels
// reordered as asked).
void scale_down_by_area(std::span<const std::uint8_t> src, std::size_t src_width, std::size_t src_height,
                        std::span<std::uint8_t> dst, std::size_t dst_width, std::size_t dst_height,
                        ChannelOrder order = ChannelOrder::as_source, VectorWidth widest = VectorWidth::widest);

}  // namespace ondrel::image
