#pragma once
// Glyph outlines grid-fitted by the face's own TrueType hinting program and
// rasterised into coverage at several horizontal samples per pixel.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "text_render/text/coverage_rasterizer.hpp"

namespace ondrel::text::hinted {

// One piece of an outline in pixels, y downwards.
struct Segment {
    enum class Kind : std::uint32_t { line = 0, quadratic = 1, cubic = 2 };
    Kind kind = Kind::line;
    std::array<Point, 4> points{};
};

// Path sink: turns the outline facility's commands (y up) into segments (y down),
// scaling every x by `x_scale`.
struct Collect {
    std::vector<Segment> segments;
    Point start;
    Point current;
    float x_scale = 1.0f;

    void move_to(float x, float y);
    void line_to(float x, float y);
    void quad_to(float cx, float cy, float x, float y);
    void curve_to(float c1x, float c1y, float c2x, float c2y, float x, float y);
    void close();
};

// Coverage of one glyph: `width` samples per row (pixels × x scale), `height`
// rows; `left` in samples from the pen, `top` in pixels from the baseline (y down).
struct GlyphCoverage {
    std::vector<float> samples;
    std::size_t width = 0;
    std::size_t height = 0;
    std::int32_t left = 0;
    std::int32_t top = 0;
};

// Coverage of a set of segments: bounds over all points (control points
// included), then the rasterised area; none when empty or outside 1..=4096.
std::optional<GlyphCoverage> rasterize_segments(const std::vector<Segment>& segments);

// Saturating float → i32 with NaN → 0.
std::int32_t saturating_i32(float v);

class Hinted {
public:
    // None when the bytes do not parse, the face lacks "fpgm" or "glyf", or the
    // hinting instance cannot be made.
    static std::optional<std::shared_ptr<const Hinted>> with_mode(std::span<const std::uint8_t> data,
                                                                  std::uint32_t index, std::uint8_t mode,
                                                                  float pixels_per_em);
    ~Hinted();
    Hinted(const Hinted&) = delete;
    Hinted& operator=(const Hinted&) = delete;

    // The hinted glyph at `x_scale` samples per pixel horizontally; none for a
    // glyph without outline (a space), a drawing error, or a glyph too large.
    std::optional<GlyphCoverage> raster(std::uint16_t glyph_id, float x_scale) const;

private:
    struct Impl;
    explicit Hinted(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace ondrel::text::hinted
