#pragma once
// A decoded YUV 4:2:0 picture as a read-only view, and the check that its
// planes hold what its geometry says before any pixel is read.

#include <cstddef>
#include <cstdint>
#include <expected>
#include <span>
#include <string>
#include <variant>

namespace voice::video_receive {

struct PlanarChroma {
    std::span<const uint8_t> u;
    size_t u_stride = 0;
    std::span<const uint8_t> v;
    size_t v_stride = 0;
};

// One plane of U, V byte pairs.
struct InterleavedChroma {
    std::span<const uint8_t> uv;
    size_t stride = 0;
};

struct DecodedPicture {
    std::span<const uint8_t> luma;
    size_t width = 0;
    size_t height = 0;
    size_t luma_stride = 0;
    std::variant<PlanarChroma, InterleavedChroma> chroma;
};

}  // namespace voice::video_receive

namespace voice::video_rgba {

inline constexpr const char* kInvalidPicture = "Invalid decoded video picture";

// Every plane covers its rows at its stride; an overflow counts as a failure.
std::expected<void, std::string> check_picture(const video_receive::DecodedPicture& picture);

}  // namespace voice::video_rgba
