#pragma once
// Font faces at one size (FontImpl) with cached glyph infos, kerning and shaped
// cluster images, and fonts (Font): the ordered faces of one family.

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "text_render/paint/texture_atlas.hpp"
#include "text_render/text/font_definitions.hpp"
#include "text_render/text/freetype_face.hpp"
#include "text_render/text/hinted.hpp"

namespace ondrel::text::font {

// The glyph atlas of a font set, shared by its faces behind one mutex.
struct SharedAtlas {
    std::mutex mutex;
    texture_atlas::TextureAtlas atlas;
    SharedAtlas(std::size_t width, std::size_t height) : atlas(width, height) {}
};
using AtlasHandle = std::shared_ptr<SharedAtlas>;

struct UvRect {
    std::array<float, 2> offset{0, 0};  // image corner from the pen on the baseline, points, y down
    std::array<float, 2> size{0, 0};    // points
    std::array<std::uint16_t, 2> min{0, 0};  // first texel
    std::array<std::uint16_t, 2> max{0, 0};  // texel past the image
    bool grayscale_only = false;

    bool is_nothing() const { return min == max; }
    bool operator==(const UvRect&) const = default;
};

struct GlyphInfo {
    float advance_width = 0.0f;
    UvRect uv_rect;
    std::uint16_t id = 0;
    bool operator==(const GlyphInfo&) const = default;
};

struct ShapedCluster {
    std::size_t text_len = 0;
    float advance = 0.0f;
    UvRect uv_rect;
};

struct HintingSource {
    std::span<const std::uint8_t> bytes;
    std::uint32_t index = 0;
    float pixels_per_em = 0.0f;
};

// One face at one size; shared by every family of a font set that lists it.
class FontImpl {
public:
    FontImpl(AtlasHandle atlas, float pixels_per_point, std::string name,
             std::shared_ptr<const font_file::ParsedFace> face, std::uint32_t index, float scale_in_pixels,
             fonts::Coverage coverage, fonts::FontTweak tweak, std::optional<HintingSource> hinting_source);
    ~FontImpl();
    FontImpl(const FontImpl&) = delete;
    FontImpl& operator=(const FontImpl&) = delete;

    std::optional<GlyphInfo> glyph_info(char32_t c) const;
    bool has_glyph(char32_t c) const;
    // Kerning of a glyph pair in points (GPOS "kern", else the legacy table).
    float pair_kerning(std::uint16_t left, std::uint16_t right) const;
    // Shapes one run with this face; none when no shaping face can be made.
    std::optional<std::vector<ShapedCluster>> shape(std::string_view run) const;

    // Coverage of a glyph at three horizontal samples per pixel.
    std::optional<hinted::GlyphCoverage> glyph_coverage(std::uint16_t glyph_id) const;
    GlyphInfo allocate_glyph(std::uint16_t glyph_id) const;

    const std::string& name() const { return name_; }
    float height_in_points() const { return height_in_points_; }
    float ascent() const { return ascent_; }
    float pixels_per_point() const { return pixels_per_point_; }
    float scale_in_pixels() const { return scale_in_pixels_; }
    float y_offset_in_points() const { return y_offset_in_points_; }
    bool is_icon_face() const { return is_icon_face_; }
    bool has_hinting_source() const { return hinting_source_.has_value(); }
    const std::optional<HintingSource>& hinting_source() const { return hinting_source_; }
    const font_file::ParsedFace& face() const { return *face_; }

private:
    struct ShapingFace;
    struct ClusterKeyHash {
        std::size_t operator()(const std::vector<std::array<std::int32_t, 3>>& key) const;
    };
    using ClusterKey = std::vector<std::array<std::int32_t, 3>>;
    struct PairHash {
        std::size_t operator()(std::uint32_t v) const { return std::hash<std::uint32_t>{}(v); }
    };

    bool excluded(char32_t c) const;
    std::vector<ShapedCluster> shape_with(const ShapingFace& shaping, std::string_view run) const;
    UvRect cluster_image(const ClusterKey& key) const;
    // Scale from font units to pixels (stored, tweaked scale).
    float units_to_pixels() const { return scale_in_pixels_ / (face_->ascender() - face_->descender()); }

    std::string name_;
    std::shared_ptr<const font_file::ParsedFace> face_;
    AtlasHandle atlas_;
    fonts::Coverage coverage_;
    std::uint32_t index_ = 0;
    std::optional<HintingSource> hinting_source_;
    float scale_in_pixels_ = 0.0f;
    float pixels_per_point_ = 0.0f;
    float height_in_points_ = 0.0f;
    float ascent_ = 0.0f;
    float y_offset_in_points_ = 0.0f;
    bool is_icon_face_ = false;
    enum class Builtin : std::uint8_t { none, other, icon_font } builtin_ = Builtin::none;

    mutable std::once_flag hinted_once_;
    mutable std::shared_ptr<const hinted::Hinted> hinted_;
    mutable std::once_flag shaping_once_;
    mutable std::unique_ptr<ShapingFace> shaping_face_;

    mutable std::shared_mutex glyph_info_mutex_;
    mutable std::unordered_map<char32_t, GlyphInfo> glyph_info_cache_;
    mutable std::shared_mutex kerning_mutex_;
    mutable std::unordered_map<std::uint32_t, std::int16_t, PairHash> kerning_cache_;
    mutable std::shared_mutex cluster_mutex_;
    mutable std::unordered_map<ClusterKey, UvRect, ClusterKeyHash> cluster_cache_;
};

// Where a font's faces come from when it first consults them.
class FaceSource {
public:
    virtual ~FaceSource() = default;
    virtual std::shared_ptr<FontImpl> open_face(float size_in_points, const std::string& name) = 0;
    // False when the face is known not to supply `c`, without opening it.
    virtual bool may_supply(const std::string& name, char32_t c) const = 0;
};

// The faces of one family at one size; not locked (one caller at a time).
// Faces after the first are opened when a character first falls through to them.
class Font {
public:
    explicit Font(std::vector<std::shared_ptr<FontImpl>> font_impls);
    Font(FaceSource& source, float size_in_points, std::vector<std::string> face_names);

    // (index of the supplying face, its glyph info); the replacement glyph when
    // no face supplies the character.
    std::pair<std::size_t, GlyphInfo> glyph_info(char32_t c);
    // The first face with a glyph for `c`.
    std::optional<std::size_t> face_with_glyph(char32_t c);

    std::size_t face_count() const { return impls_.size(); }
    // The face at `index` (< face_count()), opened now if it was not yet.
    const FontImpl& face(std::size_t index);
    bool face_opened(std::size_t index) const { return impls_[index] != nullptr; }
    float row_height() const { return row_height_; }
    float pixels_per_point() const { return pixels_per_point_; }
    float ascent() const { return impls_.empty() ? row_height_ : impls_.front()->ascent(); }
    // Found when first needed: '◻' from the first face that has it, else '?'.
    const std::pair<std::size_t, GlyphInfo>& replacement_glyph();

private:
    void init_metrics();
    bool may_supply(std::size_t index, char32_t c) const;

    FaceSource* source_ = nullptr;
    float size_in_points_ = 0.0f;
    std::vector<std::string> names_;
    std::vector<std::shared_ptr<FontImpl>> impls_;  // null until opened
    std::optional<std::pair<std::size_t, GlyphInfo>> replacement_glyph_;
    float pixels_per_point_ = 1.0f;
    float row_height_ = 0.0f;
    std::unordered_map<char32_t, std::pair<std::size_t, GlyphInfo>> glyph_info_cache_;
};

// Writes a coverage image into the atlas at three texels per pixel (with spare
// texels for the shader's filter) and returns where it lies and is drawn.
UvRect write_coverage_image(SharedAtlas& atlas, const std::vector<std::pair<const hinted::GlyphCoverage*, std::array<std::int32_t, 2>>>& images,
                            float pixels_per_point, float y_offset_in_points, bool grayscale_only);

// Floor division rounding towards negative infinity.
std::int32_t floor_div(std::int32_t a, std::int32_t b);

}  // namespace ondrel::text::font
