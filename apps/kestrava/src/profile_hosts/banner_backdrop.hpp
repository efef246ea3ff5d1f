#pragma once
// The banner as a soft backdrop behind a profile card's upper part: a tiny
// still copy stretched over the card's width, fading out downwards within
// 280 points, its top corners rounded like the card's.

#include <string>
#include <string_view>
#include <vector>

#include <imgui/imgui.h>

namespace kestrava::profile_hosts {

// The small still copy's address: "size=600" asks for 64, an animated ".gif?" the ".png?".
std::string backdrop_image_url(std::string_view banner_url);

struct BackdropVertex {
    ImVec2 pos, uv;
    unsigned char alpha = 0;  // the texture's opacity, 0 to 255
};
struct BackdropMesh {
    std::vector<BackdropVertex> vertices;
    std::vector<unsigned short> indices;
};
// The mesh over `rect` (min x, min y, max x, max y) for a texture of
// `texture` pixels, corner radius `radius`, opacity `opacity` (0 to 1).
BackdropMesh backdrop_mesh(ImVec4 rect, ImVec2 texture, float radius, float opacity);

// Paints the backdrop under what is drawn after it; nothing while the copy loads.
void banner_backdrop(ImDrawList& list, ImVec4 rect, std::string_view banner_url, float radius, float opacity);

}  // namespace kestrava::profile_hosts
