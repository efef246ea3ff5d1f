/*
 * Lays text out as a galley, then measures or paints it. Measuring and painting share laid_out, so
 * the size from text_size fits what draw_text paints as long as text, size, face and wrap are the
 * same.
 */
#include "login/draw_text.hpp"

#include <limits>
#include <string>

#include "ui/colors.hpp"
#include "ui/text.hpp"

namespace kestrava::login {

namespace {

ui::FontId font_for(Face face, float size) {
    switch (face) {
    case Face::medium: return ui::family_font("medium", size);
    case Face::bold: return ui::family_font("bold", size);
    case Face::display: return ui::family_font("display", size);
    case Face::regular: break;
    }
    return ui::default_font(size);
}

// The lowest byte is red and the highest is alpha: 0x80FF0000 splits into red 0, green 0, blue 255
// and alpha 128.
ui::Color32 premultiplied_of(std::uint32_t straight) {
    return ui::Color32::from_rgba_unmultiplied(static_cast<std::uint8_t>(straight), static_cast<std::uint8_t>(straight >> 8),
                                               static_cast<std::uint8_t>(straight >> 16),
                                               static_cast<std::uint8_t>(straight >> 24));
}

// A wrap of 0 or less means no width limit.
ui::GalleyPtr laid_out(std::string_view text, float size, Face face, float wrap, std::uint32_t colour) {
    return ui::layout(std::string(text), font_for(face, size), premultiplied_of(colour),
                      wrap > 0.0f ? wrap : std::numeric_limits<float>::infinity());
}

}  // namespace

ImVec2 text_size(std::string_view text, float size, Face face, float wrap) {
    return ui::galley_size(*laid_out(text, size, face, wrap, 0xFFFFFFFFu));
}

void draw_text(ImDrawList& list, ImVec2 at, std::string_view text, float size, std::uint32_t colour, Face face,
               float wrap) {
    ui::paint_galley(list, at, laid_out(text, size, face, wrap, colour));
}

void draw_text_centred(ImDrawList& list, ImVec2 centre, std::string_view text, float size, std::uint32_t colour,
                       Face face) {
    // One layout serves both measuring and painting: a galley of 100 × 20 centred on (200, 50) is
    // painted from (150, 40).
    const ui::GalleyPtr galley = laid_out(text, size, face, 0.0f, colour);
    const ImVec2 extent = ui::galley_size(*galley);
    ui::paint_galley(list, {centre.x - extent.x / 2, centre.y - extent.y / 2}, galley);
}

}  // namespace kestrava::login
