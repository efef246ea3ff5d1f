// The shaping module: HarfBuzz behind the table of functions the text engine
// loads (text_render/text/shaping_module.hpp).
#include <hb.h>

#include "text_render/text/shaping_module.hpp"

namespace ondrel::text::shaping_module {

struct Font {
    hb_font_t* font = nullptr;
};

namespace {

// The blob refers to the given bytes without copying them and has no destroy callback, so the
// caller must keep them alive and unchanged until close_font.
Font* open_font(std::span<const std::uint8_t> bytes, std::uint32_t index) {
    hb_blob_t* blob = hb_blob_create(reinterpret_cast<const char*>(bytes.data()), static_cast<unsigned>(bytes.size()),
                                     HB_MEMORY_MODE_READONLY, nullptr, nullptr);
    hb_face_t* face = hb_face_create(blob, index);
    // The face holds its own reference to the blob, as the font does to the face. Dropping the
    // local ones leaves the font as owner of the chain, which hb_font_destroy then releases.
    hb_blob_destroy(blob);
    auto* font = new Font{hb_font_create(face)};  // scale defaults to units per em: positions in font units
    hb_face_destroy(face);
    return font;
}

void close_font(Font* font) {
    if (!font) return;
    hb_font_destroy(font->font);
    delete font;
}

unsigned font_glyph_count(const Font* font) { return hb_face_get_glyph_count(hb_font_get_face(font->font)); }

std::vector<Glyph> shape_text(Font* font, std::string_view text) {
    hb_buffer_t* buffer = hb_buffer_create();
    hb_buffer_add_utf8(buffer, text.data(), static_cast<int>(text.size()), 0, static_cast<int>(text.size()));
    // Fills in direction, script and language from the content; the whole text is then shaped as
    // one run with a single direction.
    hb_buffer_guess_segment_properties(buffer);
    hb_shape(font->font, buffer, nullptr, 0);
    unsigned count = 0;
    const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buffer, &count);
    const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer, &count);
    std::vector<Glyph> glyphs(count);
    // After shaping, codepoint holds a glyph index, and cluster is a byte offset into the UTF-8
    // text: a letter after a two-byte one has cluster 2. The arrays belong to the buffer, so they
    // are copied before it is destroyed.
    for (unsigned i = 0; i < count; ++i)
        glyphs[i] = {infos[i].codepoint, infos[i].cluster, positions[i].x_advance, positions[i].x_offset,
                     positions[i].y_offset};
    hb_buffer_destroy(buffer);
    return glyphs;
}

constexpr Api kApi{.version = kApiVersion,
                   .open = open_font,
                   .close = close_font,
                   .glyph_count = font_glyph_count,
                   .shape = shape_text};

}  // namespace

}  // namespace ondrel::text::shaping_module

extern "C" __attribute__((visibility("default"))) const ondrel::text::shaping_module::Api*
kestrava_shaping_module_api() {
    return &ondrel::text::shaping_module::kApi;
}
