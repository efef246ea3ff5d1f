/*
 * Compares each frame with the last one painted, then draws nothing, repaints one small rectangle
 * or paints everything. draw checks the settings first; difference then walks both primitive lists
 * in pairs and gathers the changed pixels, which small_part turns into a rectangle. paint_and_keep
 * paints and records the frame, together with the painter, its texture counter and the text mode,
 * for the next comparison. The record counts only while last_reusable_ is true, and painting in
 * part also needs set_framebuffer_kept(true) beforehand.
 */
#include "text_render/gl/frame_reuse.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <type_traits>
#include <utility>
#include <vector>

#include "text_render/gl/imgui_bridge.hpp"
#include "text_render/gl/painter.hpp"

namespace ondrel_gl::frame_reuse {

namespace {

// Byte for byte: a changed coordinate is a change even where it compares
// equal as a number (0 and -0), and costs far less than shading it.
template <class T>
bool same_bytes(const T& a, const T& b) {
    // memcmp sees only the object's own bytes, so a type that owns memory elsewhere, such as a
    // vector, would be compared by its pointers and not by its contents.
    static_assert(std::is_trivially_copyable_v<T>);
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

template <class T>
bool same_elements(const std::vector<T>& a, const std::vector<T>& b) {
    static_assert(std::is_trivially_copyable_v<T>);
    // data() of an empty vector may be null, which memcmp must not be given even for zero bytes.
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0);
}

// Padding bytes have no dependable value, so with them two equal vertices could compare as
// different. A change in either type's size stops the build here.
static_assert(sizeof(ondrel::mesh::Vertex) == 20 && sizeof(ondrel::Rect) == 16, "no padding to compare");

bool same_mesh(const ondrel::mesh::Mesh& a, const ondrel::mesh::Mesh& b) {
    return a.texture_id == b.texture_id && same_elements(a.indices, b.indices) &&
           same_elements(a.vertices, b.vertices);
}

// Only the grey-text switches are known to draw the same every time.
bool same_callback(const ondrel::PaintCallback& a, const ondrel::PaintCallback& b) {
    return imgui_bridge::is_grayscale_text_callback(b) && a.callback == b.callback && same_bytes(a.rect, b.rect);
}

bool same_picture_copy(const ondrel::PictureCopy& a, const ondrel::PictureCopy& b) {
    return a.texture == b.texture && same_bytes(a.rect, b.rect) && same_bytes(a.uv, b.uv);
}

bool same_primitive(const ondrel::ClippedPrimitive& a, const ondrel::ClippedPrimitive& b) {
    // Equal indexes also guarantee that each std::get on b below finds the type found in a;
    // otherwise it would throw.
    if (!same_bytes(a.clip_rect, b.clip_rect) || a.primitive.index() != b.primitive.index()) return false;
    if (const auto* mesh = std::get_if<ondrel::mesh::Mesh>(&a.primitive))
        return same_mesh(*mesh, std::get<ondrel::mesh::Mesh>(b.primitive));
    if (const auto* copy = std::get_if<ondrel::PictureCopy>(&a.primitive))
        return same_picture_copy(*copy, std::get<ondrel::PictureCopy>(b.primitive));
    return same_callback(std::get<ondrel::PaintCallback>(a.primitive), std::get<ondrel::PaintCallback>(b.primitive));
}

// How many leading elements two ranges share byte for byte, compared a block at a time.
template <class T>
std::size_t alike_from_start(std::span<const T> a, std::span<const T> b) {
    constexpr std::size_t kBlock = 64;
    const std::size_t n = std::min(a.size(), b.size());
    // Blocks only speed up the search; the count stays exact. With the first difference at element
    // 70, one block gives 64 and six single steps give 70.
    std::size_t at = 0;
    while (at + kBlock <= n && std::memcmp(a.data() + at, b.data() + at, kBlock * sizeof(T)) == 0) at += kBlock;
    while (at < n && same_bytes(a[at], b[at])) ++at;
    return at;
}

// The same from the end, within the last `most` elements.
template <class T>
std::size_t alike_from_end(std::span<const T> a, std::span<const T> b, std::size_t most) {
    constexpr std::size_t kBlock = 64;
    // `most` may not exceed either size: the offsets from the end are unsigned and would wrap past
    // the start.
    std::size_t at = 0;
    while (at + kBlock <= most &&
           std::memcmp(a.data() + a.size() - at - kBlock, b.data() + b.size() - at - kBlock, kBlock * sizeof(T)) == 0)
        at += kBlock;
    while (at < most && same_bytes(a[a.size() - 1 - at], b[b.size() - 1 - at])) ++at;
    return at;
}

// Extends `area` with the pixels of the triangles `indices[first, end)` of `vertices`.
void extend_with_triangles(ondrel::Rect& area, const ondrel::mesh::Mesh& mesh, std::size_t first, std::size_t end,
                           float ppp) {
    for (std::size_t i = first; i < end; ++i) {
        if (mesh.indices[i] >= mesh.vertices.size()) continue;  // the painter skips its triangle
        const ondrel::Pos2 p = mesh.vertices[mesh.indices[i]].pos;
        area.extend_with({p.x * ppp, p.y * ppp});
    }
}

// The pixels of the triangles in which two meshes differ. A triangle is alike
// when its three vertices are: before the first vertex that differs, or
// among the vertices both meshes end with. The alike triangles at the start
// and the end are drawn the same in both, in the same order.
ondrel::Rect mesh_difference(const ondrel::mesh::Mesh& a, const ondrel::mesh::Mesh& b, float ppp) {
    const std::span<const ondrel::mesh::Vertex> va(a.vertices), vb(b.vertices);
    const std::size_t head = alike_from_start(va, vb);
    // The head is taken off the limit so that no vertex counts twice. Where {p, p} becomes {p, p,
    // p}, the head is 2 and the tail must be 0.
    const std::size_t tail = alike_from_end(va, vb, std::min(va.size(), vb.size()) - head);
    // Maps an index of a to the index its vertex has in b. With 8 vertices in a, 10 in b, a head
    // of 3 and a tail of 4, x = 1 needs y = 1, x = 5 needs y = 7, and x = 3 matches nothing.
    const auto alike = [&](std::uint32_t x, std::uint32_t y) {
        if (x < head) return y == x;
        return x >= va.size() - tail && x < va.size() && std::size_t{y} == x + vb.size() - va.size();
    };
    const std::span<const std::uint32_t> ia(a.indices), ib(b.indices);
    const std::size_t n = std::min(ia.size(), ib.size());
    std::size_t first = 0;
    while (first < n && alike(ia[first], ib[first])) ++first;
    // Rounds down to a whole triangle: a first difference at index 7 gives 6, so all of indices 6
    // to 8 count as changed.
    first -= first % 3;
    // Counted only over what the front run left, so the two runs cannot overlap in the shorter
    // list. With 12 and 15 indices and first = 6, last is at most 6.
    std::size_t last = 0;
    while (last < n - first && alike(ia[ia.size() - 1 - last], ib[ib.size() - 1 - last])) ++last;
    last -= last % 3;
    ondrel::Rect area = ondrel::Rect::nothing();
    // Both middles are needed: the old triangles mark pixels to be uncovered, the new ones pixels
    // to be painted.
    extend_with_triangles(area, a, first, ia.size() - last, ppp);
    extend_with_triangles(area, b, first, ib.size() - last, ppp);
    return area;
}

// Grows `area` to take in `part`, unless it holds no pixel.
void grow(ondrel::Rect& area, const ondrel::Rect& part) {
    if (part.is_positive()) area = area.union_with(part);
}

ondrel::Rect in_pixels(const ondrel::Rect& points, float ppp) {
    return {{points.min.x * ppp, points.min.y * ppp}, {points.max.x * ppp, points.max.y * ppp}};
}

ondrel::Rect mesh_pixels(const ondrel::mesh::Mesh& mesh, float ppp) {
    ondrel::Rect area = ondrel::Rect::nothing();
    extend_with_triangles(area, mesh, 0, mesh.indices.size(), ppp);
    return area;
}

// A frame without callbacks passes, and a single unknown callback refuses the whole frame.
bool runs_only_known_callbacks(const Frame& frame) {
    for (const auto& primitive : frame.primitives) {
        const auto* callback = std::get_if<ondrel::PaintCallback>(&primitive.primitive);
        if (callback && !imgui_bridge::is_grayscale_text_callback(*callback)) return false;
    }
    return true;
}

std::expected<void, std::string> paint(painter::Painter& painter, const Frame& frame,
                                       const ondrel::textures::TexturesDelta& delta) {
    painter.clear_with_backdrops(frame.screen_size_px, frame.clear_colour, frame.backdrops);
    return painter.paint_and_update_textures(frame.screen_size_px, frame.pixels_per_point, frame.primitives, delta);
}

// The pixels of `area`, with one around it for rounding, when they are a small
// part of the screen (a quarter at most).
std::optional<PixelRect> small_part(const ondrel::Rect& area, std::array<std::uint32_t, 2> screen) {
    const auto w = static_cast<float>(screen[0]), h = static_cast<float>(screen[1]);
    // An area from (10.4, 20) to (50.2, 40) on an 800 by 600 screen gives x0 = 9, y0 = 19, x1 = 52
    // and y1 = 41, returned as {9, 19, 43, 22}.
    const float x0 = std::clamp(std::floor(area.min.x) - 1, 0.0f, w), y0 = std::clamp(std::floor(area.min.y) - 1, 0.0f, h);
    const float x1 = std::clamp(std::ceil(area.max.x) + 1, x0, w), y1 = std::clamp(std::ceil(area.max.y) + 1, y0, h);
    // An area wholly off the screen has been clamped to no width or no height by now. It gives
    // none, and draw then paints the whole frame.
    if (x1 <= x0 || y1 <= y0 || (x1 - x0) * (y1 - y0) * 4 > w * h) return std::nullopt;
    return PixelRect{static_cast<std::int32_t>(x0), static_cast<std::int32_t>(y0), static_cast<std::int32_t>(x1 - x0),
                     static_cast<std::int32_t>(y1 - y0)};
}

// The triangles of `mesh` that reach `region` (points), in their order, with
// only the vertices they use.
ondrel::mesh::Mesh triangles_within(const ondrel::mesh::Mesh& mesh, const ondrel::Rect& region) {
    constexpr std::uint32_t kUnused = std::numeric_limits<std::uint32_t>::max();
    ondrel::mesh::Mesh kept;
    kept.texture_id = mesh.texture_id;
    std::vector<std::uint32_t> moved_to(mesh.vertices.size(), kUnused);
    // Tested as i + 2 because size() - 2 would wrap for a mesh with fewer than two indices.
    for (std::size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
        const std::uint32_t corners[3] = {mesh.indices[i], mesh.indices[i + 1], mesh.indices[i + 2]};
        if (corners[0] >= mesh.vertices.size() || corners[1] >= mesh.vertices.size() || corners[2] >= mesh.vertices.size())
            continue;  // the painter skips it too
        // The test uses the triangle's bounding box, so it may keep a triangle that misses the
        // region, but it drops none that reaches it.
        ondrel::Rect bounds = ondrel::Rect::nothing();
        for (const auto v : corners) bounds.extend_with(mesh.vertices[v].pos);
        if (!bounds.intersects(region)) continue;
        for (const auto v : corners) {
            // A vertex is copied at its first use and found again afterwards: triangles 7, 8, 9
            // and 7, 9, 10 become 0, 1, 2 and 0, 2, 3 over four vertices.
            if (moved_to[v] == kUnused) {
                moved_to[v] = static_cast<std::uint32_t>(kept.vertices.size());
                kept.vertices.push_back(mesh.vertices[v]);
            }
            kept.indices.push_back(moved_to[v]);
        }
    }
    return kept;
}

// Paints the frame within `part` alone: its clears there, and what reaches it
// of each primitive, cut to it.
std::expected<void, std::string> paint_part(painter::Painter& painter, const Frame& frame, const PixelRect& part) {
    painter.clear_part_with_backdrops(frame.screen_size_px, part, frame.clear_colour, frame.backdrops);
    const float ppp = frame.pixels_per_point;
    // The part is in pixels, while clip rectangles and vertices are in points: at a scale of 2,
    // pixel 100 is point 50.
    const ondrel::Rect region{{static_cast<float>(part[0]) / ppp, static_cast<float>(part[1]) / ppp},
                              {static_cast<float>(part[0] + part[2]) / ppp, static_cast<float>(part[1] + part[3]) / ppp}};
    std::vector<ondrel::ClippedPrimitive> inside;
    for (const auto& primitive : frame.primitives) {
        // The narrowed clip is what holds the painting inside the part. Outside it the old pixels
        // were not cleared, so a translucent mesh drawn there would blend over itself a second
        // time.
        const ondrel::Rect clip = primitive.clip_rect.intersection_with(region);
        if (!clip.is_positive()) continue;
        if (const auto* mesh = std::get_if<ondrel::mesh::Mesh>(&primitive.primitive)) {
            auto kept = triangles_within(*mesh, clip);
            if (!kept.indices.empty()) inside.push_back({clip, std::move(kept)});
        } else {
            // Pictures and callbacks have no triangles to sort out, so they go in whole and rely
            // on the clip alone.
            inside.push_back({clip, primitive.primitive});
        }
    }
    // No texture update is lost by passing none: a part is given only by draw, after
    // same_setting_as_last has required the frame's textures_delta to be empty.
    return painter.paint_and_update_textures(frame.screen_size_px, ppp, inside, {});
}

}  // namespace

Difference difference(std::span<const ondrel::ClippedPrimitive> last, std::span<const ondrel::ClippedPrimitive> next,
                      float ppp, std::array<std::uint32_t, 2> screen) {
    // Primitives are paired by position, so one inserted near the front would be matched against
    // the wrong partner from there on.
    if (last.size() != next.size()) return {.any = true, .whole = true};
    // Past a quarter of the screen the rest need not be looked at.
    const float most = static_cast<float>(screen[0]) * static_cast<float>(screen[1]) / 4;
    Difference out;
    for (std::size_t i = 0; i < last.size(); ++i) {
        const ondrel::ClippedPrimitive &a = last[i], &b = next[i];
        if (same_primitive(a, b)) continue;
        const ondrel::Rect clip_a = in_pixels(a.clip_rect, ppp), clip_b = in_pixels(b.clip_rect, ppp);
        const auto* mesh_a = std::get_if<ondrel::mesh::Mesh>(&a.primitive);
        const auto* mesh_b = std::get_if<ondrel::mesh::Mesh>(&b.primitive);
        const auto* copy_a = std::get_if<ondrel::PictureCopy>(&a.primitive);
        const auto* copy_b = std::get_if<ondrel::PictureCopy>(&b.primitive);
        if (copy_a && copy_b) {
            grow(out.area, in_pixels(copy_a->rect, ppp).intersection_with(clip_a));
            grow(out.area, in_pixels(copy_b->rect, ppp).intersection_with(clip_b));
        } else if (!mesh_a || !mesh_b) {
            // A callback may draw anywhere in its scissor.
            grow(out.area, clip_a);
            grow(out.area, clip_b);
        } else if (mesh_a->texture_id == mesh_b->texture_id && same_bytes(a.clip_rect, b.clip_rect)) {
            grow(out.area, mesh_difference(*mesh_a, *mesh_b, ppp).intersection_with(clip_a));
        } else {
            // Under another texture or clip even identical triangles can give other pixels, so the
            // shortcut of mesh_difference does not hold and both meshes count in full.
            grow(out.area, mesh_pixels(*mesh_a, ppp).intersection_with(clip_a));
            grow(out.area, mesh_pixels(*mesh_b, ppp).intersection_with(clip_b));
        }
        // Set even when the changed area holds no pixel, as when the clip cuts it away; draw then
        // still paints instead of reporting the frame unchanged.
        out.any = true;
        // The area is one rectangle around all changes so far, so two tiny changes in opposite
        // corners of the screen already count as the whole of it.
        if (out.area.is_positive() && out.area.width() * out.area.height() > most) return {.any = true, .whole = true};
    }
    return out;
}

bool FrameReuse::same_setting_as_last(const painter::Painter& painter, const Frame& frame) const {
    // The primitives name textures only by id, so new contents under an old id show up only in the
    // painter's counter. The text mode lies outside the frame as well and has to be compared
    // separately.
    if (!last_reusable_ || &painter != last_painter_ || painter.texture_changes() != last_texture_changes_ ||
        !frame.textures_delta.is_empty() || painter::TEXT_LCD.load(std::memory_order_relaxed) != last_text_lcd_)
        return false;
    if (frame.screen_size_px != last_.screen_size_px || !same_bytes(frame.pixels_per_point, last_.pixels_per_point) ||
        !same_bytes(frame.clear_colour, last_.clear_colour) || frame.backdrops.size() != last_.backdrops.size())
        return false;
    for (std::size_t i = 0; i < frame.backdrops.size(); ++i)
        if (!same_bytes(frame.backdrops[i], last_.backdrops[i])) return false;
    return true;
}

std::expected<Drawn, std::string> FrameReuse::draw(painter::Painter& painter, Frame frame) {
    if (!same_setting_as_last(painter, frame)) return paint_and_keep(painter, std::move(frame));
    // One scale and one screen size can serve both lists because the settings were just found
    // equal.
    const Difference changed =
        difference(last_.primitives, frame.primitives, frame.pixels_per_point, frame.screen_size_px);
    if (!changed.whole && !changed.any) {
        ++reused_;
        return Drawn::unchanged;
    }
    // Without a part, whether the change is large or small_part gave none, paint_and_keep falls
    // back to painting everything.
    const auto part = changed.whole ? std::nullopt : small_part(changed.area, frame.screen_size_px);
    return paint_and_keep(painter, std::move(frame), part);
}

std::expected<Drawn, std::string> FrameReuse::draw_with_last_primitives(painter::Painter& painter, Frame frame) {
    if (!last_reusable_) return std::unexpected(std::string("no primitives kept"));
    if (same_setting_as_last(painter, frame)) {
        ++reused_;
        return Drawn::unchanged;
    }
    // The move empties last_, so it has to wait until the comparison above is done. paint_and_keep
    // puts the primitives back when it stores the frame.
    frame.primitives = std::move(last_.primitives);
    return paint_and_keep(painter, std::move(frame));
}

std::expected<Drawn, std::string> FrameReuse::paint_and_keep(painter::Painter& painter, Frame frame,
                                                               std::optional<PixelRect> change) {
    // Counted before the outcome is known, so a failed paint is included.
    ++painted_;
    // Recorded even when the framebuffer is not kept: last_change() can then name a part although
    // the whole frame was painted.
    last_change_ = change;
    painted_in_part_ = change && framebuffer_kept_;
    const auto painted = painted_in_part_ ? paint_part(painter, frame, *change) : paint(painter, frame, frame.textures_delta);
    // The frame may be moved only now, since both ways of painting read it. From here on last_
    // stands for it.
    last_ = std::move(frame);
    // The painter has already been given the update, and later comparisons look only at the new
    // frame's own, so keeping it would just hold memory.
    last_.textures_delta = {};
    last_reusable_ = painted.has_value() && runs_only_known_callbacks(last_);
    // Other callbacks' functions need not outlive their frame: keep no pointer to them.
    if (!last_reusable_) last_.primitives.clear();
    last_painter_ = &painter;
    // Read after painting, so that changes counted during this paint do not make the next frame
    // look different.
    last_texture_changes_ = painter.texture_changes();
    last_text_lcd_ = painter::TEXT_LCD.load(std::memory_order_relaxed);
    if (!painted) return std::unexpected(painted.error());
    return Drawn::painted;
}

std::expected<void, std::string> FrameReuse::paint_last(painter::Painter& painter) const {
    if (!last_reusable_ || &painter != last_painter_) return std::unexpected(std::string("no frame to paint again"));
    // Passes an empty update because the frame's own was handed over when it was first painted.
    // The counters and the record stay as they are.
    return paint(painter, last_, {});
}

void FrameReuse::forget() {
    last_reusable_ = false;
    // Also rules out painting in part until set_framebuffer_kept(true) is called again. The counts
    // of reused and painted frames are left alone.
    framebuffer_kept_ = false;
    last_.primitives.clear();
}

}  // namespace ondrel_gl::frame_reuse
