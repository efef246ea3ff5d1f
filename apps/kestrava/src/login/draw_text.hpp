#pragma once
// Text at a given size with ImGui's fonts: the proportional face, or the
// heading face for the display sizes. Families the text stack will bring
// ("display", "medium", monospace) fall back to these.

#include <functional>
#include <string_view>

#include <imgui/imgui.h>

namespace kestrava::login {

enum class Face { regular, display };

// Where the display face comes from (the window, which makes it on first use);
// without a source, or when it gives none, the proportional face stands in.
void set_display_font_source(std::function<ImFont*()> source);

ImFont* font_of(Face face);
ImVec2 text_size(std::string_view text, float size, Face face = Face::regular, float wrap = 0.0f);
void draw_text(ImDrawList& list, ImVec2 at, std::string_view text, float size, ImU32 colour,
               Face face = Face::regular, float wrap = 0.0f);
// Text centred on `centre`.
void draw_text_centred(ImDrawList& list, ImVec2 centre, std::string_view text, float size, ImU32 colour,
                       Face face = Face::regular);

}  // namespace kestrava::login
