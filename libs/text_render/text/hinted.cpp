/*
 * Loads a glyph through FreeType with the face's own hinting, collects its outline as line,
 * quadratic and cubic segments, and turns these into a coverage bitmap. with_mode opens the face,
 * fixes the load flags and the size once, and hands out an immutable object. raster then loads and
 * decomposes a glyph under a lock, and rasterises its private copy of the segments after releasing
 * it. Collect flips y and scales x on the way in, so the later steps see only y-down coordinates.
 */
#include "text_render/text/hinted.hpp"

#include <cmath>
#include <limits>
#include <mutex>

#include "text_render/text/font_tables.hpp"
#include "text_render/text/freetype_detail.hpp"

namespace ondrel::text::hinted {

namespace {

// Caps a bitmap at 4096 * 4096 = 16,777,216 samples, whatever coordinates a font yields.
constexpr std::size_t kMaxSide = 4096;

// Only x is scaled: with a scale of 3, the point (2, 5) becomes (6, -5).
Point sink_point(float x, float y, float s) { return {x * s, -y}; }

}  // namespace

void Collect::move_to(float x, float y) {
    // A new contour first closes the previous one with a straight line, because coverage is only
    // meaningful for closed outlines.
    if (!(current == start)) segments.push_back({Segment::Kind::line, {current, start}});
    start = current = sink_point(x, y, x_scale);
}

void Collect::line_to(float x, float y) {
    const Point to = sink_point(x, y, x_scale);
    segments.push_back({Segment::Kind::line, {current, to}});
    current = to;
}

void Collect::quad_to(float cx, float cy, float x, float y) {
    const Point to = sink_point(x, y, x_scale);
    segments.push_back({Segment::Kind::quadratic, {current, sink_point(cx, cy, x_scale), to}});
    current = to;
}

void Collect::curve_to(float c1x, float c1y, float c2x, float c2y, float x, float y) {
    const Point to = sink_point(x, y, x_scale);
    segments.push_back(
        {Segment::Kind::cubic, {current, sink_point(c1x, c1y, x_scale), sink_point(c2x, c2y, x_scale), to}});
    current = to;
}

// A second call adds nothing, since current then equals start.
void Collect::close() {
    if (!(current == start)) {
        segments.push_back({Segment::Kind::line, {current, start}});
        current = start;
    }
}

// NaN is handled first because it fails both comparisons, and converting it to an integer is
// undefined. The upper limit rounds up to 2147483648 as a float, so `>=` catches every value that
// would not fit.
std::int32_t saturating_i32(float v) {
    if (std::isnan(v)) return 0;
    if (v <= static_cast<float>(std::numeric_limits<std::int32_t>::min())) return std::numeric_limits<std::int32_t>::min();
    if (v >= static_cast<float>(std::numeric_limits<std::int32_t>::max())) return std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(v);
}

namespace {

// Tells how many entries of a segment's fixed array of four are in use; the rest must stay out of
// the bounds.
std::size_t points_of(Segment::Kind kind) {
    switch (kind) {
        case Segment::Kind::line: return 2;
        case Segment::Kind::quadratic: return 3;
        case Segment::Kind::cubic: return 4;
    }
    return 2;
}

}  // namespace

std::optional<GlyphCoverage> rasterize_segments(const std::vector<Segment>& segments) {
    if (segments.empty()) return std::nullopt;
    constexpr float inf = std::numeric_limits<float>::infinity();
    float min_x = inf, min_y = inf, max_x = -inf, max_y = -inf;
    for (const auto& seg : segments) {
        for (std::size_t i = 0; i < points_of(seg.kind); ++i) {
            const Point p = seg.points[i];
            // NaN is skipped per axis. If an axis has no usable value, its bounds stay inverted,
            // the size clamps to 0 and the function returns none.
            if (!std::isnan(p.x)) min_x = std::min(min_x, p.x), max_x = std::max(max_x, p.x);
            if (!std::isnan(p.y)) min_y = std::min(min_y, p.y), max_y = std::max(max_y, p.y);
        }
    }
    // Rounding outwards keeps partly covered edge samples: x from 1.2 to 4.5 gives left 1, right 5
    // and width 4.
    const std::int32_t left = saturating_i32(std::floor(min_x));
    const std::int32_t top = saturating_i32(std::floor(min_y));
    const std::int32_t right = saturating_i32(std::ceil(max_x));
    const std::int32_t bottom = saturating_i32(std::ceil(max_y));
    // The subtraction is done in 64 bits because saturated bounds can lie almost 2^32 apart, which
    // would overflow 32 bits.
    const std::int64_t w = std::max<std::int64_t>(std::int64_t{right} - left, 0);
    const std::int64_t h = std::max<std::int64_t>(std::int64_t{bottom} - top, 0);
    if (w == 0 || h == 0 || w > static_cast<std::int64_t>(kMaxSide) || h > static_cast<std::int64_t>(kMaxSide)) {
        return std::nullopt;
    }

    GlyphCoverage out;
    out.width = static_cast<std::size_t>(w);
    out.height = static_cast<std::size_t>(h);
    out.left = left;
    out.top = top;
    CoverageRasterizer raster(out.width, out.height);
    const float dx = static_cast<float>(left), dy = static_cast<float>(top);
    // Shifts the outline so that its top left bound is at the bitmap's origin; `left` and `top` in
    // the result keep the shift.
    auto moved = [&](Point p) { return Point{p.x - dx, p.y - dy}; };
    for (const auto& seg : segments) {
        const auto& p = seg.points;
        switch (seg.kind) {
            case Segment::Kind::line: raster.draw_line(moved(p[0]), moved(p[1])); break;
            case Segment::Kind::quadratic: raster.draw_quad(moved(p[0]), moved(p[1]), moved(p[2])); break;
            case Segment::Kind::cubic:
                raster.draw_cubic(moved(p[0]), moved(p[1]), moved(p[2]), moved(p[3]));
                break;
        }
    }
    out.samples = raster.accumulate();
    return out;
}

struct Hinted::Impl {
    FT_Face face = nullptr;
    FT_Int32 load_flags = 0;
    mutable std::mutex mutex;  // loading a glyph writes the face's glyph slot

    // Owning the face here also covers the early returns in with_mode, which close it by dropping
    // impl.
    ~Impl() { freetype::close_face(face); }
};

Hinted::Hinted(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Hinted::~Hinted() = default;

std::optional<std::shared_ptr<const Hinted>> Hinted::with_mode(std::span<const std::uint8_t> data,
                                                               std::uint32_t index, std::uint8_t mode,
                                                               float pixels_per_em) {
    // Only TrueType outlines with their own hinting program are hinted: without
    // those tables the face is not opened at all (a CFF face costs an open each size).
    if (!font_tables::may_have_table(data, FT_MAKE_TAG('f', 'p', 'g', 'm'), index) ||
        !font_tables::may_have_table(data, FT_MAKE_TAG('g', 'l', 'y', 'f'), index))
        return std::nullopt;
    auto impl = std::make_unique<Impl>();
    impl->face = freetype::open_face(data, index);
    if (!impl->face) return std::nullopt;
    auto has_table = [&](FT_ULong tag) {
        FT_ULong length = 0;
        // A null buffer with length 0 asks FreeType only for the table's size, so nothing is
        // copied.
        return FT_Load_Sfnt_Table(impl->face, tag, 0, nullptr, &length) == 0 && length > 0;
    };
    if (!has_table(FT_MAKE_TAG('f', 'p', 'g', 'm')) || !has_table(FT_MAKE_TAG('g', 'l', 'y', 'f'))) {
        return std::nullopt;
    }
    FT_Int32 target;
    switch (mode) {
        case 0:
        case 1: target = FT_LOAD_TARGET_LCD; break;
        case 2:
        case 3: target = FT_LOAD_TARGET_NORMAL; break;
        case 4: target = FT_LOAD_TARGET_LIGHT; break;
        case 5: target = FT_LOAD_TARGET_LCD_V; break;
        // Every mode from 6 upwards ends up here as monochrome.
        default: target = FT_LOAD_TARGET_MONO; break;
    }
    // The face's own bytecode interpreter, never the auto-hinter.
    impl->load_flags = target | FT_LOAD_NO_AUTOHINT | FT_LOAD_NO_BITMAP;
    // The negated comparison also rejects NaN, which `pixels_per_em <= 0` would let through.
    if (!(pixels_per_em > 0.0f) || !std::isfinite(pixels_per_em)) return std::nullopt;
    // FreeType takes sizes in 1/64 units, so 12.5 becomes 800. The zero resolutions in the request
    // make it count pixels rather than points.
    const auto size_26_6 = static_cast<FT_Long>(std::lround(pixels_per_em * 64.0f));
    FT_Size_RequestRec request{FT_SIZE_REQUEST_TYPE_NOMINAL, size_26_6, size_26_6, 0, 0};
    if (FT_Request_Size(impl->face, &request) != 0) return std::nullopt;
    return std::shared_ptr<const Hinted>(new Hinted(std::move(impl)));
}

std::optional<GlyphCoverage> Hinted::raster(std::uint16_t glyph_id, float x_scale) const {
    Collect collect;
    collect.x_scale = x_scale;
    {
        // The lock must last until decompose has finished, because the outline lives in the face's
        // slot and the next load overwrites it.
        std::lock_guard lock(impl_->mutex);
        FT_Face face = impl_->face;
        if (FT_Load_Glyph(face, glyph_id, impl_->load_flags) != 0) return std::nullopt;
        if (face->glyph->format != FT_GLYPH_FORMAT_OUTLINE) return std::nullopt;
        if (!freetype::decompose(&face->glyph->outline, 64.0f, collect)) return std::nullopt;
    }
    // move_to closes a contour only when another one follows, so the last contour is closed here.
    if (!(collect.current == collect.start)) collect.segments.push_back({Segment::Kind::line, {collect.current, collect.start}});
    return rasterize_segments(collect.segments);
}

}  // namespace ondrel::text::hinted
