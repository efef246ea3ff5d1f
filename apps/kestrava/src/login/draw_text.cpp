#include "login/draw_text.hpp"

#include "ui/drawn_text.hpp"

namespace kestrava::login {

namespace {

std::function<ImFont*()>& display_font_source() {
    static std::function<ImFont*()> source;
    return source;
}

}  // namespace

void set_display_font_source(std::function<ImFont*()> source) { display_font_source() = std::move(source); }

ImFont* font_of(Face face) {
    if (face == Face::display && display_font_source())
        if (ImFont* display = display_font_source()()) return display;
    auto& fonts = ImGui::GetIO().Fonts->Fonts;
    return fonts.Size > 0 ? fonts[0] : ImGui::GetFont();
}

ImVec2 text_size(std::string_view text, float size, Face face, float wrap) {
    return font_of(face)->CalcTextSizeA(size, FLT_MAX, wrap, text.data(), text.data() + text.size());
}

void draw_text(ImDrawList& list, ImVec2 at, std::string_view text, float size, ImU32 colour, Face face, float wrap) {
    ui::check_drawn_text(text);
    ImFont* font = font_of(face);
    // The display face's atlas is a texture of its own.
    const bool own_texture = font->ContainerAtlas->TexID != list._CmdHeader.TextureId;
    if (own_texture) list.PushTextureID(font->ContainerAtlas->TexID);
    list.AddText(font, size, at, colour, text.data(), text.data() + text.size(), wrap);
    if (own_texture) list.PopTextureID();
}

void draw_text_centred(ImDrawList& list, ImVec2 centre, std::string_view text, float size, ImU32 colour, Face face) {
    const ImVec2 extent = text_size(text, size, face);
    draw_text(list, {centre.x - extent.x / 2, centre.y - extent.y / 2}, text, size, colour, face);
}

}  // namespace kestrava::login
