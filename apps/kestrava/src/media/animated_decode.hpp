#pragma once
// Animated GIF, PNG (APNG) and WebP files made into animations: the limits a
// key carries ("@effect=", "@thumb="), at most three times the frame budget
// read, the frames thinned evenly to the budget, each format's delay rules,
// and every frame downscaled to fit.

#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "media/animation.hpp"

namespace kestrava::video {

inline constexpr std::string_view kUnsupportedVideo = "video files are not played here; only GIF, PNG, WebP and Lottie animations are";

struct DecodeParams {
    uint64_t max_width = 0;
    uint64_t max_height = 0;
    uint64_t max_frames = 0;
    bool operator==(const DecodeParams&) const = default;
};

DecodeParams decode_params(std::string_view key, uint64_t default_width, uint64_t default_height);

// Keep every stride-th frame so that at most `budget` of the first 3·budget remain; 0: keep all.
uint64_t stride_for(std::optional<uint64_t> frame_count, uint64_t budget);

// Frame counts read from the bytes without decoding; none when unknown.
std::optional<uint64_t> gif_frame_count(std::string_view bytes);
std::optional<uint64_t> webp_frame_count(std::string_view bytes);
std::optional<uint64_t> apng_frame_count(std::string_view bytes);

// Delays in ms from a fraction of ms, by format.
uint64_t gif_delay(uint64_t numerator, uint64_t denominator);
uint64_t webp_apng_delay(uint64_t numerator, uint64_t denominator);

// Normalised weights of one axis of the triangle filter: for each target index, its first source index and weights.
struct AxisWeights {
    size_t first = 0;
    std::vector<float> weights;
};
std::vector<AxisWeights> resample_weights(size_t source, size_t target);

// Straight RGBA of w×h downscaled to fit mw×mh (never enlarged), premultiplied.
ColorImage fit_frame(uint64_t w, uint64_t h, std::vector<uint8_t> rgba, uint64_t mw, uint64_t mh);
// Straight RGBA of w×h resampled to exactly nw×nh (no larger than w×h), premultiplied.
ColorImage resize_frame(uint64_t w, uint64_t h, std::vector<uint8_t> rgba, uint64_t nw, uint64_t nh);

// A Lottie sticker at the size and stillness its key asks for ("#lottie=<side>[,still]").
std::expected<std::shared_ptr<Animation>, std::string> decode_lottie(std::string_view bytes, std::string_view key);

// The animation of a job: the format is recognised from the bytes.
std::expected<std::shared_ptr<Animation>, std::string> decode_animation(std::string_view key, std::string_view bytes);

}  // namespace kestrava::video
