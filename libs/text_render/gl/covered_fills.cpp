/*
 * Decides how many leading indices of a mesh can be skipped because the pixels they fill already
 * hold their colour. begin starts the frame's record with the whole screen, cleared and drawn add
 * to it as the frame goes on, leading_fill_indices reads it and end empties it. Clears are
 * searched newest first, while a drawn area counts against every later fill, even if a clear is
 * reported after it.
 */
#include "text_render/gl/covered_fills.hpp"

#include <algorithm>
#include <array>

namespace ondrel_gl::covered_fills {

namespace {

// Sharing pixels: rasterising takes the pixels whose centres lie inside, so
// rectangles that only touch along an edge share none.
bool overlap(const ondrel::Rect& a, const ondrel::Rect& b) {
    return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
}

bool contains(const ondrel::Rect& outer, const ondrel::Rect& inner) {
    return outer.min.x <= inner.min.x && outer.min.y <= inner.min.y && inner.max.x <= outer.max.x &&
           inner.max.y <= outer.max.y;
}

}  // namespace

void CoveredFills::begin(const ondrel::Rect& screen_px, ondrel::Color32 colour) {
    clears_.clear();
    drawn_.clear();
    clears_.push_back({screen_px, colour});
    active_ = true;
}

void CoveredFills::cleared(const ondrel::Rect& rect_px, ondrel::Color32 colour) {
    if (active_) clears_.push_back({rect_px, colour});
}

void CoveredFills::drawn(const ondrel::Rect& area_px) {
    if (active_ && area_px.is_positive()) drawn_.push_back(area_px);
}

void CoveredFills::end() {
    active_ = false;
    clears_.clear();
    drawn_.clear();
}

std::optional<ondrel::Rect> CoveredFills::fill_at(const ondrel::mesh::Mesh& mesh, std::size_t first,
                                                  float pixels_per_point, ondrel::Color32& colour) const {
    const auto& indices = mesh.indices;
    // The last test also ends the loop in leading_fill_indices when a mesh holds nothing but
    // fills: with 12 indices, first reaches 12 and 18 is too many.
    if (!white_ || mesh.texture_id != white_->texture || first + 6 > indices.size()) return std::nullopt;
    const std::uint32_t* one = &indices[first];
    const std::uint32_t* two = one + 3;
    // Must come before the vertices are read, since at() below does no bounds check.
    for (std::size_t i = 0; i < 6; ++i)
        if (one[i] >= mesh.vertices.size()) return std::nullopt;
    // Two triangles sharing one edge: the lone corner of each, and the two shared.
    const auto in_one = [&](std::uint32_t v) { return v == one[0] || v == one[1] || v == one[2]; };
    const auto in_two = [&](std::uint32_t v) { return v == two[0] || v == two[1] || v == two[2]; };
    // With three distinct corners in each triangle, a shared count of two leaves exactly one lone
    // corner on either side.
    if (one[0] == one[1] || one[1] == one[2] || one[0] == one[2]) return std::nullopt;
    if (two[0] == two[1] || two[1] == two[2] || two[0] == two[2]) return std::nullopt;
    std::array<std::uint32_t, 3> shared{};
    std::size_t shared_count = 0;
    std::uint32_t lone_one = 0, lone_two = 0;
    // Corners are matched by index, not by position. Indices 0, 1, 2 and 0, 2, 3 give shared 0 and
    // 2, lone_one 1 and lone_two 3.
    for (std::size_t i = 0; i < 3; ++i) {
        if (in_two(one[i])) shared[shared_count++] = one[i];
        else lone_one = one[i];
        if (!in_one(two[i])) lone_two = two[i];
    }
    if (shared_count != 2) return std::nullopt;
    const auto at = [&](std::uint32_t v) -> const ondrel::mesh::Vertex& { return mesh.vertices[v]; };
    // Written before the remaining checks, so the caller may rely on it only when a rectangle is
    // returned.
    colour = at(one[0]).color;
    for (const std::uint32_t v : {shared[0], shared[1], lone_one, lone_two})
        if (at(v).color != colour || at(v).uv != white_->uv) return std::nullopt;
    if (colour.a != 255) return std::nullopt;
    // The shared edge a diagonal of an upright rectangle, the lone corners its other two.
    const ondrel::Pos2 a = at(shared[0]).pos, c = at(shared[1]).pos;
    const ondrel::Pos2 p = at(lone_one).pos, q = at(lone_two).pos;
    const ondrel::Pos2 across{c.x, a.y}, down{a.x, c.y};
    // For a = (0, 0) and c = (10, 5) the lone corners must be exactly (10, 0) and (0, 5), in
    // either order. A diagonal without width or height is refused.
    if (a.x == c.x || a.y == c.y || !((p == across && q == down) || (p == down && q == across))) return std::nullopt;
    const float s = pixels_per_point;
    return ondrel::Rect{{std::min(a.x, c.x) * s, std::min(a.y, c.y) * s},
                        {std::max(a.x, c.x) * s, std::max(a.y, c.y) * s}};
}

bool CoveredFills::cleared_to(const ondrel::Rect& area, ondrel::Color32 colour) const {
    // The last clear that reaches the area decides: all of it, or its pixels differ.
    for (auto it = clears_.rbegin(); it != clears_.rend(); ++it) {
        if (!overlap(it->rect, area)) continue;
        // Clears are not pieced together: an area lying across two of them counts as not cleared,
        // even if both have the right colour.
        return contains(it->rect, area) && it->colour == colour;
    }
    return false;
}

std::size_t CoveredFills::leading_fill_indices(const ondrel::mesh::Mesh& mesh, const ondrel::Rect& scissor_px,
                                               float pixels_per_point) const {
    if (!active()) return 0;
    std::size_t first = 0;
    ondrel::Color32 colour;
    while (const auto fill = fill_at(mesh, first, pixels_per_point, colour)) {
        const ondrel::Rect area = fill->intersection_with(scissor_px);
        // A fill that the scissor cuts away entirely changes no pixel, so it is skipped whatever
        // its colour.
        if (area.is_positive()) {
            if (!cleared_to(area, colour)) break;
            if (std::ranges::any_of(drawn_, [&](const ondrel::Rect& drawn) { return overlap(drawn, area); })) break;
        }
        first += 6;
    }
    return first;
}

}  // namespace ondrel_gl::covered_fills
