/*
 * Turns characters into glyph metrics and atlas images for a face at one size, and picks the face
 * that supplies each character within a family. A Font walks its faces in order, opens them on
 * demand and remembers the answer per character. A FontImpl maps the character to a glyph,
 * rasterizes it at three horizontal samples per pixel and packs the result into the shared atlas.
 * Its glyph and kerning caches have their own mutexes and the atlas has another, while the cache
 * in Font has none.
 */
#include "text_render/text/font.hpp"

#include <algorithm>
#include <cmath>

#include "text_render/text/character_map.hpp"
#include "text_render/text/gpos_kern.hpp"
#include "text_render/text/shaping_face.hpp"
#include "util/log.hpp"

namespace ondrel::text::font {

namespace {

// Stored in the kerning cache for a pair without a GPOS value, so the miss is remembered too and
// the legacy table answers.
constexpr std::int16_t kNoGposValue = -32768;
constexpr std::size_t kMaxCoverageSide = 4096;

// These get an empty GlyphInfo, with zero advance and no image, without asking the face for a
// glyph.
bool is_invisible(char32_t c) {
    return c == 0x000D || (c >= 0x200B && c <= 0x200F) || (c >= 0x202A && c <= 0x202E) ||
           (c >= 0x2060 && c <= 0x2064) || (c >= 0x2066 && c <= 0x206F) || c == 0xFEFF;
}

bool excluded_in_builtin(char32_t c) {
    return c == 0x534D || c == 0x5350 || c == 0xE0FF || c == 0xEFFD || c == 0xF0FF || c == 0xF200;
}

std::string ascii_lower(std::string_view s) {
    std::string out(s);
    for (auto& ch : out) {
        if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
    }
    return out;
}

float round_half_away(float v) { return std::round(v); }

}  // namespace

// C++ division truncates towards zero: -2 / 3 gives 0 with remainder -2, the signs differ, and q
// drops to -1. Exact quotients stay as they are. b must not be 0.
std::int32_t floor_div(std::int32_t a, std::int32_t b) {
    std::int32_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return q;
}

FontImpl::FontImpl(AtlasHandle atlas, float pixels_per_point, std::string name,
                   std::shared_ptr<const font_file::ParsedFace> face, std::uint32_t index, float scale_in_pixels,
                   fonts::Coverage coverage, fonts::FontTweak tweak, std::optional<HintingSource> hinting_source)
    : name_(std::move(name)), face_(std::move(face)), atlas_(std::move(atlas)), coverage_(std::move(coverage)),
      index_(index) {
    // The negated comparison also stops on NaN, which a plain <= 0 test would let through.
    if (!(scale_in_pixels > 0.0f)) {
        std::fputs("assertion failed: scale_in_pixels > 0.0\n", stderr);
        std::abort();
    }
    if (!(pixels_per_point > 0.0f)) {
        std::fputs("assertion failed: pixels_per_point > 0.0\n", stderr);
        std::abort();
    }
    const float a = face_->ascender(), d = face_->descender(), g = face_->line_gap();
    // Scales the span from ascender to descender to scale_in_pixels. With 800, -200 and 20 pixels,
    // s is 0.02; at 2 pixels per point the ascent is 8 points, the descent -2, and the height 10
    // without a line gap.
    const float s = scale_in_pixels / (a - d);
    const float ascent_pts = a * s / pixels_per_point;
    const float descent_pts = d * s / pixels_per_point;
    const float gap_pts = g * s / pixels_per_point;
    // The tweak scale enters only after the line metrics are worked out, so it resizes glyphs
    // without changing the row height.
    scale_in_pixels_ = scale_in_pixels * tweak.scale;
    const float scale_in_points = scale_in_pixels_ / pixels_per_point;
    pixels_per_point_ = pixels_per_point;
    height_in_points_ = ascent_pts - descent_pts + gap_pts;
    ascent_ = ascent_pts + scale_in_points * tweak.baseline_offset_factor;
    // The last term keeps a rescaled glyph centred on the line. With scale 0.8, ascent 8 and
    // descent -2 it is 0.2 * 0.5 * 6 = 0.6 points upwards; at 2 pixels per point, -1.2 pixels then
    // rounds to -1, giving -0.5 points.
    const float y_offset = scale_in_points * tweak.y_offset_factor + tweak.y_offset -
                           (1.0f - tweak.scale) * 0.5f * (ascent_pts + descent_pts);
    y_offset_in_points_ = round_half_away(y_offset * pixels_per_point) / pixels_per_point;
    const std::string lower = ascii_lower(name_);
    is_icon_face_ = lower.find("icons") != std::string::npos || lower.find("segmdl2") != std::string::npos;
    if (!is_icon_face_) hinting_source_ = hinting_source;
    // These names must match the keys used in FontDefinitions::builtin, or the built-in exclusions
    // no longer apply.
    if (name_ == "emoji-icon-font") builtin_ = Builtin::icon_font;
    else if (name_ == "Hack" || name_ == "Ubuntu-Light" || name_ == "NotoEmoji-Regular") builtin_ = Builtin::other;
}

FontImpl::~FontImpl() = default;

bool FontImpl::excluded(char32_t c) const {
    if (coverage_ && !coverage_(c)) return true;
    if (builtin_ == Builtin::none) return false;
    if (builtin_ == Builtin::icon_font && c >= 0xFF33 && c <= 0xFF39) return true;
    return excluded_in_builtin(c);
}

// No lock is held between the lookup and the store, because the thin space and tab branch calls
// this method again. A character that is not supplied returns none and is not cached here.
std::optional<GlyphInfo> FontImpl::glyph_info(char32_t c) const {
    {
        std::shared_lock lock(glyph_info_mutex_);
        if (auto it = glyph_info_cache_.find(c); it != glyph_info_cache_.end()) return it->second;
    }
    if (excluded(c)) return std::nullopt;
    auto cache = [&](const GlyphInfo& info) {
        std::unique_lock lock(glyph_info_mutex_);
        glyph_info_cache_[c] = info;
        return info;
    };
    if (is_invisible(c)) return cache(GlyphInfo{});
    // Both widths derive from the face's space. With a space of 4 points and a height of 15, a
    // thin space is min(2, 2.5) = 2 and a tab is 16. A face without a space falls through to its
    // own glyph for the character.
    if (c == 0x2009 || c == 0x0009) {
        if (auto space = glyph_info(U' ')) {
            GlyphInfo info = *space;
            if (c == 0x2009) {
                const float half = space->advance_width * 0.5f;
                const float sixth = height_in_points_ / 6.0f;
                // std::min would return a NaN first argument, hence the separate test.
                info.advance_width = std::isnan(half) ? sixth : std::min(half, sixth);
            } else {
                info.advance_width = space->advance_width * 4.0f;
            }
            return cache(info);
        }
    }
    const std::uint16_t id = face_->glyph_index(c);
    // Glyph 0 is the font's missing-glyph shape; returning none lets Font try the next face.
    if (id == 0) return std::nullopt;
    return cache(allocate_glyph(id));
}

// Answers without rasterizing or taking atlas space.
bool FontImpl::has_glyph(char32_t c) const {
    if (excluded(c)) return false;
    if (is_invisible(c)) return true;
    return face_->glyph_index(c) != 0;
}

float FontImpl::pair_kerning(std::uint16_t left, std::uint16_t right) const {
    // The left glyph fills the high half, so 5 then 7 gives 0x00050007 and the reversed pair has
    // its own entry.
    const std::uint32_t key = std::uint32_t{left} << 16 | right;
    std::optional<std::int16_t> value;
    {
        std::shared_lock lock(kerning_mutex_);
        if (auto it = kerning_cache_.find(key); it != kerning_cache_.end()) value = it->second;
    }
    if (!value) {
        value = gpos_kern(face_->bytes(), left, right).value_or(kNoGposValue);
        std::unique_lock lock(kerning_mutex_);
        kerning_cache_[key] = *value;
    }
    // The cache holds font units; scaling to points happens on each call.
    const float units = *value != kNoGposValue ? static_cast<float>(*value) : face_->legacy_kern(left, right);
    return units * units_to_pixels() / pixels_per_point_;
}

std::optional<hinted::GlyphCoverage> FontImpl::glyph_coverage(std::uint16_t glyph_id) const {
    // The hinted face is built when a glyph is first rasterized. If that fails, hinted_ stays null
    // and glyphs come from the outline path below.
    std::call_once(hinted_once_, [&] {
        if (hinting_source_) {
            hinted_ = hinted::Hinted::with_mode(hinting_source_->bytes, hinting_source_->index, 0,
                                                hinting_source_->pixels_per_em)
                          .value_or(nullptr);
        }
    });
    if (hinted_) {
        if (auto coverage = hinted_->raster(glyph_id, 3.0f)) return coverage;
    }

    auto outline = face_->outline(glyph_id);
    if (!outline) return std::nullopt;
    const float sy = units_to_pixels();
    const float sx = 3.0f * sy;
    // Rounds the box outwards, in thirds of a pixel across and whole pixels down, with y flipped.
    // For sy 0.02, x from 50 to 430 gives 3 to 26, a width of 23; y from -10 to 690 gives -14 to
    // 1, a height of 15.
    const float left = std::floor(outline->x_min * sx);
    const float right = std::ceil(outline->x_max * sx);
    const float top = std::floor(-outline->y_max * sy);
    const float bottom = std::ceil(-outline->y_min * sy);
    const float w = right - left, h = bottom - top;
    // The same limit as the hinted path: a larger image would not fit the atlas.
    if (w > static_cast<float>(kMaxCoverageSide) || h > static_cast<float>(kMaxCoverageSide)) return std::nullopt;
    hinted::GlyphCoverage out;
    out.width = w > 0.0f ? static_cast<std::size_t>(w) : 0;
    out.height = h > 0.0f ? static_cast<std::size_t>(h) : 0;
    out.left = hinted::saturating_i32(left);
    out.top = hinted::saturating_i32(top);
    // An empty image is still a result: allocate_glyph skips the atlas but keeps the advance.
    if (out.width == 0 || out.height == 0) return out;
    CoverageRasterizer raster(out.width, out.height);
    // Outline points are (x, -y) in font units; map them into the buffer.
    auto map = [&](Point p) { return Point{p.x * sx - left, p.y * sy - top}; };
    for (const auto& seg : outline->segments) {
        const auto& p = seg.points;
        switch (seg.kind) {
            case hinted::Segment::Kind::line: raster.draw_line(map(p[0]), map(p[1])); break;
            case hinted::Segment::Kind::quadratic: raster.draw_quad(map(p[0]), map(p[1]), map(p[2])); break;
            case hinted::Segment::Kind::cubic: raster.draw_cubic(map(p[0]), map(p[1]), map(p[2]), map(p[3])); break;
        }
    }
    out.samples = raster.accumulate();
    return out;
}

// Merges the images into one buffer, then copies it to the atlas. Each offset pair shifts its
// image by thirds of a pixel across and by rows down. The list must not be empty, because the
// bounds start at inverted extremes.
UvRect write_coverage_image(
    SharedAtlas& shared, const std::vector<std::pair<const hinted::GlyphCoverage*, std::array<std::int32_t, 2>>>& images,
    float pixels_per_point, float y_offset_in_points, bool grayscale_only) {
    std::int32_t min_x = INT32_MAX, max_x = INT32_MIN, min_y = INT32_MAX, max_y = INT32_MIN;
    for (const auto& [cov, d] : images) {
        min_x = std::min(min_x, cov->left + d[0]);
        max_x = std::max(max_x, cov->left + d[0] + static_cast<std::int32_t>(cov->width));
        min_y = std::min(min_y, cov->top + d[1]);
        max_y = std::max(max_y, cov->top + d[1] + static_cast<std::int32_t>(cov->height));
    }
    // Widens to whole pixels with at least two blank samples on the left and four on the right.
    // For min_x 3 and max_x 26, px0 is 0 and px_end is 10, so cols is 30.
    const std::int32_t px0 = floor_div(min_x - 2, 3);
    const std::int32_t px_end = floor_div(max_x + 6, 3);
    const auto pw = static_cast<std::size_t>(px_end - px0);
    const auto h = static_cast<std::size_t>(max_y - min_y);
    const std::size_t cols = 3 * pw;
    {
        // An image wider or taller than the atlas cannot be stored: the glyph draws nothing.
        std::lock_guard lock(shared.mutex);
        const std::size_t width = shared.atlas.size()[0];
        // The default UvRect has min equal to max, which is_nothing reports.
        if (cols + 6 > width || h > width - texture_atlas::TextureAtlas::GLYPH_START_Y) return {};
    }

    std::vector<float> composed(cols * h, 0.0f);
    for (const auto& [cov, d] : images) {
        for (std::size_t r = 0; r < cov->height; ++r) {
            for (std::size_t c = 0; c < cov->width; ++c) {
                const float v = cov->samples[r * cov->width + c];
                if (!(v > 0.0f)) continue;
                const std::int64_t k = std::int64_t{cov->left} + d[0] - 3 * std::int64_t{px0} + static_cast<std::int64_t>(c);
                const std::int64_t t = std::int64_t{cov->top} + d[1] - min_y + static_cast<std::int64_t>(r);
                if (k < 0 || k >= static_cast<std::int64_t>(cols) || t < 0 || t >= static_cast<std::int64_t>(h)) continue;
                float& b = composed[static_cast<std::size_t>(t) * cols + static_cast<std::size_t>(k)];
                // Joins overlapping coverage without passing 1: 0.5 over 0.5 gives 0.75. Where
                // nothing was drawn before, b is 0 and v is kept.
                b = 1.0f - (1.0f - v) * (1.0f - b);
            }
        }
    }

    std::size_t x = 0, y = 0;
    {
        std::lock_guard lock(shared.mutex);
        // The six extra columns lie outside the returned rectangle, four before it and two after,
        // keeping the neighbouring images apart.
        std::tie(x, y) = shared.atlas.allocate(cols + 6, h);
        for (std::size_t t = 0; t < h; ++t) {
            for (std::size_t k = 0; k < cols; ++k) {
                const float b = composed[t * cols + k];
                if (b > 0.0f) shared.atlas.set_texel(x + 4 + k, y + t, texture_atlas::encode_coverage(b));
            }
        }
    }
    UvRect uv;
    uv.offset = {static_cast<float>(px0) / pixels_per_point,
                 static_cast<float>(min_y) / pixels_per_point + y_offset_in_points};
    // The size counts pixels while min and max count texels, three per pixel: 30 texels are 10
    // pixels, or 5 points at 2 pixels per point.
    uv.size = {static_cast<float>(pw) / pixels_per_point, static_cast<float>(h) / pixels_per_point};
    uv.min = {static_cast<std::uint16_t>(x + 4), static_cast<std::uint16_t>(y)};
    uv.max = {static_cast<std::uint16_t>(x + 4 + cols), static_cast<std::uint16_t>(y + h)};
    uv.grayscale_only = grayscale_only;
    return uv;
}

// Each call for a glyph with ink takes new atlas space, so repeated lookups should go through
// glyph_info, which caches the result.
GlyphInfo FontImpl::allocate_glyph(std::uint16_t glyph_id) const {
    GlyphInfo info;
    info.id = glyph_id;
    const auto coverage = glyph_coverage(glyph_id);
    if (coverage && coverage->width > 0 && coverage->height > 0) {
        info.uv_rect = write_coverage_image(*atlas_, {{&*coverage, {0, 0}}}, pixels_per_point_, y_offset_in_points_,
                                            is_icon_face_);
    }
    info.advance_width = face_->h_advance(glyph_id) * units_to_pixels() / pixels_per_point_;
    return info;
}

Font::Font(std::vector<std::shared_ptr<FontImpl>> font_impls) : impls_(std::move(font_impls)) { init_metrics(); }

// Keeps a plain pointer, so the source must outlive this font. names_ is declared before impls_,
// so its size is read after the move has filled it.
Font::Font(FaceSource& source, float size_in_points, std::vector<std::string> face_names)
    : source_(&source), size_in_points_(size_in_points), names_(std::move(face_names)), impls_(names_.size()) {
    init_metrics();
}

void Font::init_metrics() {
    if (impls_.empty()) return;
    // Opens the first face at once, since the row height comes from it. An empty family keeps the
    // default metrics.
    const FontImpl& first = face(0);
    pixels_per_point_ = first.pixels_per_point();
    row_height_ = first.height_in_points();
}

const FontImpl& Font::face(std::size_t index) {
    auto& impl = impls_[index];
    // The result is dereferenced straight away, so open_face must return a face.
    if (!impl) impl = source_->open_face(size_in_points_, names_[index]);
    return *impl;
}

bool Font::may_supply(std::size_t index, char32_t c) const {
    // The source is asked only about faces not yet opened; an opened face answers for itself.
    return impls_[index] || !source_ || source_->may_supply(names_[index], c);
}

std::optional<std::size_t> Font::face_with_glyph(char32_t c) {
    for (std::size_t i = 0; i < impls_.size(); ++i) {
        if (may_supply(i, c) && face(i).has_glyph(c)) return i;
    }
    return std::nullopt;
}

const std::pair<std::size_t, GlyphInfo>& Font::replacement_glyph() {
    if (replacement_glyph_) return *replacement_glyph_;
    // The empty glyph is stored first, so there is a valid result to return even when the search
    // finds nothing.
    replacement_glyph_.emplace(0, GlyphInfo{});
    if (impls_.empty()) return *replacement_glyph_;
    // Characters form the outer loop, so the first one in a late face wins over '?' in face 0.
    for (const char32_t c : {U'\u25FB', U'?'}) {
        for (std::size_t i = 0; i < impls_.size(); ++i) {
            if (!may_supply(i, c)) continue;
            if (auto info = face(i).glyph_info(c)) {
                *replacement_glyph_ = {i, *info};
                glyph_info_cache_[c] = *replacement_glyph_;
                return *replacement_glyph_;
            }
        }
    }
    static auto logger = util::log::logger("ondrel::text::font");
    logger->warn("Failed to find replacement characters '◻' or '?'. Will use empty glyph.");
    return *replacement_glyph_;
}

std::pair<std::size_t, GlyphInfo> Font::glyph_info(char32_t c) {
    if (auto it = glyph_info_cache_.find(c); it != glyph_info_cache_.end()) return it->second;
    std::optional<std::pair<std::size_t, GlyphInfo>> result;
    for (std::size_t i = 0; i < impls_.size() && !result; ++i) {
        if (!may_supply(i, c)) continue;
        if (auto info = face(i).glyph_info(c)) result.emplace(i, *info);
    }
    // The replacement is cached under the missing character, so its faces are not searched again.
    if (!result) result = replacement_glyph();
    glyph_info_cache_.emplace(c, *result);
    return *result;
}

}  // namespace ondrel::text::font

namespace ondrel::text::font_file {

// Must stay in step with FontImpl::glyph_info, which can answer these without a glyph of their
// own; a face's character map alone cannot rule them out.
bool answered_without_character_map(char32_t c) { return font::is_invisible(c) || c == 0x2009 || c == 0x0009; }

}  // namespace ondrel::text::font_file
