#pragma once
// The background of a user's row when the user owns a nameplate: a soft
// gradient in the palette colour and the nameplate picture, both cut to the
// row's rounded rectangle. The caller adds the shapes before the row's content.

#include <vector>

#include <imgui/imgui.h>

#include "text_render/paint/mesh.hpp"

namespace discord::model {
struct User;
}

namespace kestrava::ui {

enum class NameplateRow : unsigned char { account_panel = 0, dm_row = 1, member_row = 2 };

struct NameplateInput {
    ImVec2 min, max;  // the row
    NameplateRow kind = NameplateRow::member_row;
    bool hovered = false;
    float corner_radius = 6.0f;
    float fade_x = 0.0f;
    bool selected = false;
    bool fade = false;  // only direct-message rows fade
};

struct NameplateShape {
    ondrel::mesh::Mesh mesh;  // premultiplied colours
    bool textured = false;    // the picture; else the untextured gradient
};

// Gradient first, picture second; empty without a nameplate. `clip` is the painter's clip rectangle.
std::vector<NameplateShape> paint_nameplate(const NameplateInput& row, const discord::model::User& user, ImVec4 clip);

// Adds shapes to a draw list (untextured ones on ImGui's white texel).
void add_shapes(ImDrawList& list, const std::vector<NameplateShape>& shapes);

}  // namespace kestrava::ui
