#pragma once
// What goes into a text layout (LayoutJob) and what comes out (Galley of rows
// of glyphs with their meshes), plus the cursor types and their conversions.

#include <atomic>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "text_render/paint/mesh.hpp"
#include "text_render/text/font.hpp"
#include "text_render/text/font_definitions.hpp"

namespace ondrel::text::fonts {
class Fonts;
}

namespace ondrel::text::text_layout_types {

using fonts::FontId;

struct Stroke {
    float width = 0.0f;
    Color32 color;
    bool is_empty() const { return width == 0.0f && color.is_transparent(); }
    bool operator==(const Stroke&) const = default;
};

struct TextFormat {
    FontId font_id;
    std::optional<float> line_height;
    Stroke underline;
    Stroke strikethrough;
    float extra_letter_spacing = 0.0f;
    Color32 color = Color32::from_rgb(128, 128, 128);
    Color32 background;
    bool italics = false;
    std::uint8_t valign = 2;  // 0 top, 1 centre, 2 bottom

    static TextFormat simple(FontId font_id, Color32 color) {
        TextFormat f;
        f.font_id = std::move(font_id);
        f.color = color;
        return f;
    }
};

struct ByteRange {
    std::size_t start = 0;
    std::size_t end = 0;
};

struct LayoutSection {
    float leading_space = 0.0f;
    ByteRange byte_range;
    TextFormat format;
};

struct TextWrapping {
    float max_width = std::numeric_limits<float>::infinity();
    std::size_t max_rows = std::numeric_limits<std::size_t>::max();
    bool break_anywhere = false;
    std::optional<char32_t> overflow_character = U'\u2026';
};

struct LayoutJob {
    std::string text;
    std::vector<LayoutSection> sections;
    TextWrapping wrap;
    float first_row_min_height = 0.0f;
    bool break_on_newline = true;
    bool justify = false;
    bool round_output_to_gui = true;
    std::uint8_t halign = 0;  // 0 left, 1 centre, 2 right

    // One section over the whole text; wrap width +inf for no wrapping.
    static LayoutJob simple(std::string text, FontId font_id, Color32 color, float wrap_width);
    // The one section of `simple`'s job over a text of `length` bytes.
    static LayoutSection simple_section(std::size_t length, FontId font_id, Color32 color);
    void append(std::string_view text, float leading_space, TextFormat format);
    // The tallest row height over the sections (0 without sections).
    float font_height(fonts::Fonts& fonts) const;
};

struct Glyph {
    char32_t chr = 0;
    font::UvRect uv_rect;
    Pos2 pos;
    float advance_width = 0.0f;
    float line_height = 0.0f;
    float font_ascent = 0.0f;
    float font_height = 0.0f;
    float font_impl_ascent = 0.0f;
    float font_impl_height = 0.0f;
    std::uint32_t section_index = 0;
    std::uint8_t snap_pending = 0;
    std::uint8_t bidi_level = 0;

    float max_x() const { return pos.x + advance_width; }
    float center_x() const { return pos.x + advance_width * 0.5f; }
    bool is_rtl() const { return (bidi_level & 1) != 0; }
};

// Only a row holding a code point past U+203B may hold an emoji sequence drawn as an image.
inline bool may_belong_to_emoji(char32_t chr) { return chr > 0x203B; }

struct RowVisuals {
    mesh::Mesh mesh;
    Rect mesh_bounds = Rect::nothing();
    std::size_t glyph_index_start = 0;
    std::size_t glyph_vertex_range[2] = {0, 0};
};

struct Row {
    std::uint32_t section_index_at_start = 0;
    std::vector<Glyph> glyphs;
    Rect rect;
    RowVisuals visuals;
    bool ends_with_newline = false;

    std::size_t char_count_excluding_newline() const { return glyphs.size(); }
    std::size_t char_count_including_newline() const { return glyphs.size() + (ends_with_newline ? 1 : 0); }
    bool has_rtl() const;
    // The column a caret placed at x belongs to.
    std::size_t char_at(float x) const;
    // x of the caret at a column.
    float x_offset(std::size_t column) const;
};

struct CCursor {
    std::size_t index = 0;
    bool prefer_next_row = false;
    bool operator==(const CCursor&) const = default;
};
struct RCursor {
    std::size_t row = 0;
    std::size_t column = 0;
    bool operator==(const RCursor&) const = default;
};
struct PCursor {
    std::size_t paragraph = 0;
    std::size_t offset = 0;
    bool prefer_next_row = false;
    bool operator==(const PCursor&) const = default;
};
struct Cursor {
    RCursor rcursor;
    CCursor ccursor;
    PCursor pcursor;
    bool operator==(const Cursor&) const = default;
};

class PackedQuads;

// Where a galley keeps its glyph quads once they are packed for drawing
// (packed_quads.hpp). A copy starts without them: a copy's meshes may be changed.
class PackedQuadsSlot {
public:
    PackedQuadsSlot() = default;
    PackedQuadsSlot(const PackedQuadsSlot&) noexcept {}
    PackedQuadsSlot& operator=(const PackedQuadsSlot&) noexcept;
    ~PackedQuadsSlot();
    const PackedQuads* get() const { return packed_.load(std::memory_order_acquire); }
    // Keeps `made` unless quads were kept first; either way returns the kept ones.
    const PackedQuads* keep(std::unique_ptr<const PackedQuads> made) const;

private:
    mutable std::atomic<const PackedQuads*> packed_{nullptr};
};

struct Galley {
    // What drawing a galley reads comes first, beside the shared pointer's counts.
    Rect rect;
    Rect mesh_bounds = Rect::nothing();
    float pixels_per_point = 1.0f;
    // False when layout found no glyph that may belong to an emoji, so painting
    // need not look through the glyphs for images.
    bool may_hold_emoji = true;
    PackedQuadsSlot packed_quads;
    std::shared_ptr<const LayoutJob> job;
    std::vector<Row> rows;
    bool elided = false;
    std::size_t num_vertices = 0;
    std::size_t num_indices = 0;

    Cursor cursor_from_pos(Pos2 pos) const;
    Cursor end() const;
    Cursor from_ccursor(CCursor c) const;
    Cursor from_pcursor(PCursor p) const;
    Cursor from_rcursor(RCursor r) const;
    Rect pos_from_pcursor(PCursor p) const;
    Rect pos_from_ccursor(CCursor c) const;
    Cursor cursor_up_one_row(const Cursor& c) const;
    Cursor cursor_down_one_row(const Cursor& c) const;

private:
    // Keeps the caret's x when it lies inside its row (the column otherwise).
    Cursor cursor_to_row(const Cursor& c, std::size_t current, std::size_t new_row) const;
};

}  // namespace ondrel::text::text_layout_types
