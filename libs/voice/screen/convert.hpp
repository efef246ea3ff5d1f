#pragma once
// BGRA pictures to YUV 4:2:0 (BT.601, limited range) at the encoder's size,
// scaled to fit with black margins, converted in bands on the picture pool.

#include <cstddef>
#include <cstdint>
#include <expected>
#include <span>
#include <string>
#include <vector>

#include "voice/screen/raw_frame.hpp"

namespace voice::screen::convert {

inline constexpr char kUnsupportedFrameSize[] = "Screen capture returned an unsupported frame size";
inline constexpr char kInvalidPictureSize[] = "Invalid screen encoder picture size";
inline constexpr size_t kMaxFrameBytes = 33'177'600;
inline constexpr size_t kRowsPerBand = 64;
inline constexpr size_t kMaxBands = 8;

// One position of a scaled axis: byte offsets of the two source samples and
// the weight (0..255) of the second.
struct ScaleEntry {
    size_t first = 0;
    size_t second = 0;
    uint32_t weight = 0;
};

// `scaled` positions over `source` samples, `step` bytes apart.
std::vector<ScaleEntry> scale_table(uint32_t source, uint32_t scaled, size_t step);

// The picture's size inside the output, aspect kept; each side 1..the output's.
struct Fit {
    uint32_t width = 0;
    uint32_t height = 0;
};
Fit fit(uint32_t width, uint32_t height, uint32_t out_w, uint32_t out_h);

// Bands for an output of `out_h` rows on `threads` processors, and the rows of
// each (even; the last band takes the rest).
struct BandPlan {
    size_t bands = 1;
    size_t band_rows = 0;
};
BandPlan plan_bands(uint32_t out_h, size_t threads);

// The frame's size checks alone.
bool frame_fits(const FrameView& frame);

// The frame's size checks, then the output's; the error text when one fails.
std::expected<void, std::string> validate(const FrameView& frame, uint32_t out_w, uint32_t out_h,
                                          size_t output_bytes);

// Converts `frame` into `output` (exactly out_w × out_h × 3 / 2 bytes): I420
// when `planar`, else NV12. Nothing is written when validation fails.
std::expected<void, std::string> bgra_to_yuv420(const FrameView& frame, uint32_t out_w, uint32_t out_h, bool planar,
                                                std::span<uint8_t> output);

// The same with the band count taken from `threads` processors (tests, benches).
std::expected<void, std::string> bgra_to_yuv420_on(size_t threads, const FrameView& frame, uint32_t out_w,
                                                   uint32_t out_h, bool planar, std::span<uint8_t> output);

}  // namespace voice::screen::convert
