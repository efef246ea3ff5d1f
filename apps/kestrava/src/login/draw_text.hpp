#pragma once
// Text at a given size through the text stack, in the family a login screen
// names: the proportional one, "medium", "bold" or "display" (each falls back
// to the proportional family when the font set lacks it). Colours are ImGui's
// straight-alpha packing, as the login palette holds them.

#include <cstdint>
#include <string_view>

#include <imgui/imgui.h>

namespace kestrava::login {

enum class Face { regular, medium, bold, display };

ImVec2 text_size(std::string_view text, float size, Face face = Face::regular, float wrap = 0.0f);
void draw_text(ImDrawList& list, ImVec2 at, std::string_view text, float size, std::uint32_t colour,
               Face face = Face::regular, float wrap = 0.0f);
// Text centred on `centre`.
void draw_text_centred(ImDrawList& list, ImVec2 centre, std::string_view text, float size, std::uint32_t colour,
                       Face face = Face::regular);

}  // namespace kestrava::login
