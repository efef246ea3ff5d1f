/*
 * Opens font files with FreeType and answers glyph queries in unscaled font units. parse() opens a
 * face over borrowed or copied bytes, checks that it is scalable and copies its metrics; the glyph
 * queries then lock that face's own mutex. Opening and closing take the process-wide mutex
 * instead, as the faces share one library. Outlines pass through decompose() and its callbacks
 * into a hinted::Collect.
 */
#include "text_render/text/freetype_face.hpp"

#include <fmt/format.h>

#include "text_render/text/freetype_detail.hpp"

namespace ondrel::text::freetype {

FT_Library library() {
    static FT_Library lib = [] {
        FT_Library l = nullptr;
        FT_Init_FreeType(&l);
        return l;
    }();
    return lib;
}

std::mutex& mutex() {
    static std::mutex m;
    return m;
}

FT_Face open_face(std::span<const std::uint8_t> bytes, std::uint32_t index, FT_Error* error) {
    std::lock_guard lock(mutex());
    FT_Face face = nullptr;
    const FT_Error err = FT_New_Memory_Face(library(), bytes.data(), static_cast<FT_Long>(bytes.size()),
                                            static_cast<FT_Long>(index), &face);
    if (error) *error = err;
    return err == 0 ? face : nullptr;
}

void close_face(FT_Face face) {
    if (!face) return;
    std::lock_guard lock(mutex());
    FT_Done_Face(face);
}

namespace {

struct DecomposeState {
    hinted::Collect* sink;
    float unit;
};

// Returning 0 lets FreeType go on; any other value would end the decomposition with that error.
// The other three callbacks do the same.
int move_to(const FT_Vector* to, void* user) {
    auto* s = static_cast<DecomposeState*>(user);
    s->sink->move_to(static_cast<float>(to->x) / s->unit, static_cast<float>(to->y) / s->unit);
    return 0;
}

int line_to(const FT_Vector* to, void* user) {
    auto* s = static_cast<DecomposeState*>(user);
    s->sink->line_to(static_cast<float>(to->x) / s->unit, static_cast<float>(to->y) / s->unit);
    return 0;
}

int conic_to(const FT_Vector* c, const FT_Vector* to, void* user) {
    auto* s = static_cast<DecomposeState*>(user);
    s->sink->quad_to(static_cast<float>(c->x) / s->unit, static_cast<float>(c->y) / s->unit,
                     static_cast<float>(to->x) / s->unit, static_cast<float>(to->y) / s->unit);
    return 0;
}

int cubic_to(const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* user) {
    auto* s = static_cast<DecomposeState*>(user);
    const float u = s->unit;
    s->sink->curve_to(static_cast<float>(c1->x) / u, static_cast<float>(c1->y) / u, static_cast<float>(c2->x) / u,
                      static_cast<float>(c2->y) / u, static_cast<float>(to->x) / u, static_cast<float>(to->y) / u);
    return 0;
}

}  // namespace

bool decompose(FT_Outline* outline, float unit, hinted::Collect& sink) {
    // The two zeros are FreeType's shift and delta: coordinates reach the callbacks unchanged and
    // are divided there. With unit 64, 96 becomes 1.5.
    static const FT_Outline_Funcs funcs{move_to, line_to, conic_to, cubic_to, 0, 0};
    DecomposeState state{&sink, unit};
    return FT_Outline_Decompose(outline, &funcs, &state) == 0;
}

}  // namespace ondrel::text::freetype

namespace ondrel::text::font_file {

struct ParsedFace::Impl {
    FT_Face face = nullptr;
    mutable std::mutex mutex;  // FT_Load_Glyph writes the face's glyph slot
};

// impl_ is null when the face did not open. This body runs before the members are destroyed, so
// owned_ still holds the bytes while FreeType closes the face.
ParsedFace::~ParsedFace() {
    if (impl_) freetype::close_face(impl_->face);
}

std::expected<std::shared_ptr<const ParsedFace>, std::string> ParsedFace::parse_static(
    std::span<const std::uint8_t> bytes, std::uint32_t index) {
    // Keeps only a view: the caller's bytes must outlive the face.
    return parse(bytes, {}, index);
}

std::expected<std::shared_ptr<const ParsedFace>, std::string> ParsedFace::parse_owned(
    std::span<const std::uint8_t> bytes, std::uint32_t index) {
    return parse({}, std::vector<std::uint8_t>(bytes.begin(), bytes.end()), index);
}

std::expected<std::shared_ptr<const ParsedFace>, std::string> ParsedFace::parse(
    std::span<const std::uint8_t> bytes, std::vector<std::uint8_t> owned, std::uint32_t index) {
    std::shared_ptr<ParsedFace> face(new ParsedFace());
    face->owned_ = std::move(owned);
    // Taken after the move, so the view points at the vector the face keeps. With an empty copy,
    // bytes_ becomes the empty span parse_owned passes.
    face->bytes_ = face->owned_.empty() ? bytes : std::span<const std::uint8_t>(face->owned_);
    face->index_ = index;
    FT_Error error = 0;
    FT_Face ft = freetype::open_face(face->bytes_, index, &error);
    if (!ft) {
        const char* text = FT_Error_String(error);
        return std::unexpected(text ? std::string(text) : fmt::format("FreeType error {}", error));
    }
    face->impl_ = std::make_unique<Impl>();
    // Stored before the checks below, so that an early return closes the face through the
    // destructor.
    face->impl_->face = ft;
    if (!FT_IS_SCALABLE(ft) || ft->units_per_EM < 16 || ft->units_per_EM > 16384) {
        return std::unexpected(std::string("not a scalable outline font"));
    }
    face->units_per_em_ = ft->units_per_EM;
    face->ascender_ = ft->ascender;
    face->descender_ = ft->descender;
    // Height 1200 with ascender 900 and descender -200 leaves a gap of 100.
    face->line_gap_ = static_cast<float>(ft->height - (ft->ascender - ft->descender));
    return face;
}

std::uint16_t ParsedFace::glyph_index(char32_t c) const {
    std::lock_guard lock(impl_->mutex);
    const FT_UInt id = FT_Get_Char_Index(impl_->face, c);
    // Falls back to glyph 0, the missing glyph, since a cast would turn 0x10005 into glyph 5.
    return id > 0xFFFF ? 0 : static_cast<std::uint16_t>(id);
}

float ParsedFace::h_advance(std::uint16_t glyph) const {
    std::lock_guard lock(impl_->mutex);
    FT_Fixed advance = 0;
    // With FT_LOAD_NO_SCALE the advance comes in font units, not 16.16 pixels; a failed read
    // counts as 0.
    if (FT_Get_Advance(impl_->face, glyph, FT_LOAD_NO_SCALE, &advance) != 0) return 0.0f;
    return static_cast<float>(advance);
}

float ParsedFace::legacy_kern(std::uint16_t left, std::uint16_t right) const {
    std::lock_guard lock(impl_->mutex);
    if (!FT_HAS_KERNING(impl_->face)) return 0.0f;
    FT_Vector kern{};
    if (FT_Get_Kerning(impl_->face, left, right, FT_KERNING_UNSCALED, &kern) != 0) return 0.0f;
    return static_cast<float>(kern.x);
}

std::optional<UnscaledOutline> ParsedFace::outline(std::uint16_t glyph) const {
    std::lock_guard lock(impl_->mutex);
    FT_Face face = impl_->face;
    if (FT_Load_Glyph(face, glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0) {
        return std::nullopt;
    }
    if (face->glyph->format != FT_GLYPH_FORMAT_OUTLINE || face->glyph->outline.n_points == 0) return std::nullopt;
    UnscaledOutline out;
    hinted::Collect collect;
    if (!freetype::decompose(&face->glyph->outline, 1.0f, collect)) return std::nullopt;
    // Closes the last contour when it does not end where it began. The start's y is passed
    // negated, while the callbacks pass y as FreeType gives it.
    if (!(collect.current == collect.start)) collect.line_to(collect.start.x, -collect.start.y);
    out.segments = std::move(collect.segments);
    FT_BBox box{};
    // The control box also covers off-curve points, so it can be larger than the drawn shape. It
    // is read under the lock, as the next load overwrites the glyph slot.
    FT_Outline_Get_CBox(&face->glyph->outline, &box);
    out.x_min = static_cast<float>(box.xMin);
    out.y_min = static_cast<float>(box.yMin);
    out.x_max = static_cast<float>(box.xMax);
    out.y_max = static_cast<float>(box.yMax);
    return out;
}

}  // namespace ondrel::text::font_file
