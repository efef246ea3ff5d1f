#include "login/draw_text.hpp"

#include "ui/drawn_text.hpp"

namespace kestrava::login {

ImFont* font_of(Face face) {
    auto& fonts = ImGui::GetIO().Fonts->Fonts;
    if (face == Face::display && fonts.Size > 1) return fonts.back();
    return fonts.Size > 0 ? fonts[0] : ImGui::GetFont();
}

ImVec2 text_size(std::string_view text, float size, Face face, float wrap) {
    return font_of(face)->CalcTextSizeA(size, FLT_MAX, wrap, text.data(), text.data() + text.size());
}

void draw_text(ImDrawList& list, ImVec2 at, std::string_view text, float size, ImU32 colour, Face face, float wrap) {
    ui::check_drawn_text(text);
    list.AddText(font_of(face), size, at, colour, text.data(), text.data() + text.size(), wrap);
}

void draw_text_centred(ImDrawList& list, ImVec2 centre, std::string_view text, float size, ImU32 colour, Face face) {
    const ImVec2 extent = text_size(text, size, face);
    draw_text(list, {centre.x - extent.x / 2, centre.y - extent.y / 2}, text, size, colour, face);
}

}  // namespace kestrava::login
