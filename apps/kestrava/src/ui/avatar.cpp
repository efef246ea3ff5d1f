#include "ui/avatar.hpp"

#include <imgui/imgui_internal.h>

#include <algorithm>
#include <cmath>
#include <span>
#include <vector>

#include "i18n/i18n.hpp"
#include "ui/image_loader.hpp"
#include "ui/palette.hpp"
#include "ui/replayed_part.hpp"
#include "ui/person.hpp"
#include "ui/shape_sprites.hpp"
#include "ui/shapes.hpp"
#include "ui/text.hpp"
#include "ui/texture_batches.hpp"
#include "ui/tooltip.hpp"
#include "ui/translate.hpp"
#include "text_render/gl/imgui_bridge.hpp"

namespace kestrava::ui {

namespace {

ImVec2 offset(ImVec2 c, float dx, float dy) { return {c.x + dx, c.y + dy}; }

// Half away from zero, as the pixel grid snap asks.
float snap(float v, float ppp) { return std::round(v * ppp) / ppp; }

float pixels_per_point() {
    const float scale = ImGui::GetIO().DisplayFramebufferScale.x;
    return scale > 0 ? scale : 1.0f;
}

// Unit outward normals of a clockwise outline, from each point's neighbours.
std::vector<ondrel::Pos2> outline_normals(const std::vector<ondrel::Pos2>& points) {
    const std::size_t n = points.size();
    std::vector<ondrel::Pos2> normals(n);
    for (std::size_t k = 0; k < n; ++k) {
        const auto& prev = points[(k + n - 1) % n];
        const auto& next = points[(k + 1) % n];
        ImVec2 t{next.x - prev.x, next.y - prev.y};
        const float len = std::sqrt(t.x * t.x + t.y * t.y);
        if (len > 0) t = {t.x / len, t.y / len};
        normals[k] = {t.y, -t.x};
    }
    return normals;
}

// The texture spread over [min, max], shown inside the convex outline `points`
// (clockwise, with their unit outward normals) with a one-pixel soft edge: a
// fan from the centre and a fringe that fades out across the outline.
void paint_texture_in_outline(ImDrawList& list, ondrel::TextureId texture, std::span<const ondrel::Pos2> points,
                              std::span<const ondrel::Pos2> normals, ImVec2 min, ImVec2 max, float ppp) {
    const float u_scale = 1.0f / (max.x - min.x), v_scale = 1.0f / (max.y - min.y);
    const auto uv = [&](ImVec2 p) { return ImVec2{(p.x - min.x) * u_scale, (p.y - min.y) * v_scale}; };
    const float half_pixel = 0.5f / ppp;
    const std::size_t n = points.size();
    TextureBatch::Into pass(list, TextureBatch::Pass::images);
    list.PushTextureID(ondrel_gl::imgui_bridge::to_imgui(texture));
    list.PrimReserve(static_cast<int>(n * 9), static_cast<int>(1 + 2 * n));
    const auto base = static_cast<ImDrawIdx>(list._VtxCurrentIdx);
    const ImVec2 centre{(min.x + max.x) * 0.5f, (min.y + max.y) * 0.5f};
    list.PrimWriteVtx(centre, {0.5f, 0.5f}, IM_COL32_WHITE);
    for (std::size_t k = 0; k < n; ++k) {
        const ImVec2 d{normals[k].x * half_pixel, normals[k].y * half_pixel};
        const ImVec2 inner{points[k].x - d.x, points[k].y - d.y}, outer{points[k].x + d.x, points[k].y + d.y};
        list.PrimWriteVtx(inner, uv(inner), IM_COL32_WHITE);
        list.PrimWriteVtx(outer, uv(outer), IM_COL32(255, 255, 255, 0));
    }
    for (std::size_t k = 0; k < n; ++k) {
        const std::size_t next = k + 1 == n ? 0 : k + 1;
        const auto inner = static_cast<ImDrawIdx>(base + 1 + 2 * k);
        const auto outer = static_cast<ImDrawIdx>(inner + 1);
        const auto inner_next = static_cast<ImDrawIdx>(base + 1 + 2 * next);
        const auto outer_next = static_cast<ImDrawIdx>(inner_next + 1);
        list.PrimWriteIdx(base), list.PrimWriteIdx(inner), list.PrimWriteIdx(inner_next);
        list.PrimWriteIdx(inner), list.PrimWriteIdx(outer), list.PrimWriteIdx(outer_next);
        list.PrimWriteIdx(inner), list.PrimWriteIdx(outer_next), list.PrimWriteIdx(inner_next);
    }
    list.PopTextureID();
}

// Unit circle points, clockwise from (1, 0), for each point count in use:
// also the circle's outward normals.
const std::vector<ondrel::Pos2>& unit_circle(std::size_t n) {
    thread_local std::vector<std::vector<ondrel::Pos2>> by_count;
    if (by_count.size() <= n) by_count.resize(n + 1);
    std::vector<ondrel::Pos2>& points = by_count[n];
    if (points.empty()) {
        constexpr double kTau = 6.283185307179586;
        for (std::size_t k = 0; k < n; ++k) {
            const double a = kTau * static_cast<double>(k) / static_cast<double>(n);
            points.push_back({static_cast<float>(std::cos(a)), static_cast<float>(std::sin(a))});
        }
    }
    return points;
}

// The texture inside a circle fine enough that no edge strays a quarter pixel from it.
void paint_round_texture(ImDrawList& list, ondrel::TextureId texture, ImVec2 min, ImVec2 max) {
    constexpr float kPi = 3.14159265f;
    const float ppp = pixels_per_point();
    const float r = (max.x - min.x) * 0.5f;
    const ImVec2 c{(min.x + max.x) * 0.5f, (min.y + max.y) * 0.5f};
    const float r_px = std::max(r * ppp, 1.0f);
    const float step = 2.0f * std::acos(std::max(1.0f - 0.25f / r_px, -1.0f));
    const auto n = static_cast<std::size_t>(std::clamp(std::ceil(2.0f * kPi / step), 12.0f, 96.0f));
    const std::vector<ondrel::Pos2>& unit = unit_circle(n);
    thread_local std::vector<ondrel::Pos2> points;
    points.resize(n);
    for (std::size_t k = 0; k < n; ++k) points[k] = {c.x + r * unit[k].x, c.y + r * unit[k].y};
    paint_texture_in_outline(list, texture, points, unit, min, max, ppp);
}

ImageLoader& round_avatar_loader() {
    static ImageLoader loader;
    return loader;
}

// A texture already cut round: one quad; false when there is none yet.
bool paint_round_avatar(ImDrawList& list, std::string_view url, ImVec2 min, ImVec2 max) {
    const ImageLoader& loader = round_avatar_loader();
    if (!loader) return false;
    const ImageResult round = loader(url, {max.x - min.x, max.y - min.y});
    if (round.state != ImageState::ready) return false;
    paint_texture(list, round, min, max);
    return true;
}

}  // namespace

void set_round_avatar_loader(ImageLoader loader) { round_avatar_loader() = std::move(loader); }

ondrel::image::ColorImage round_masked(const ondrel::image::ColorImage& image) {
    ondrel::image::ColorImage out = image;
    const float rx = static_cast<float>(image.width()) * 0.5f, ry = static_cast<float>(image.height()) * 0.5f;
    for (std::size_t y = 0; y < image.height(); ++y)
        for (std::size_t x = 0; x < image.width(); ++x) {
            const float dx = (static_cast<float>(x) + 0.5f - rx) / rx, dy = (static_cast<float>(y) + 0.5f - ry) / ry;
            const float level = std::sqrt(dx * dx + dy * dy);
            if (level < 0.5f) continue;
            // Distance outside the edge in pixels: the level over its gradient.
            const float gradient = std::sqrt(dx * dx / (rx * rx) + dy * dy / (ry * ry)) / level;
            const float coverage = std::clamp(0.5f - (level - 1.0f) / gradient, 0.0f, 1.0f);
            if (coverage >= 1.0f) continue;
            std::uint8_t* p = &out.rgba[(y * image.width() + x) * 4];
            for (int c = 0; c < 4; ++c) p[c] = static_cast<std::uint8_t>(std::lround(p[c] * coverage));
        }
    return out;
}

void avatar(ImDrawList& list, ImVec2 min, ImVec2 max, const std::optional<std::string>& url, std::string_view name) {
    const float r = (max.x - min.x) * 0.5f;
    const ImVec2 c{(min.x + max.x) * 0.5f, (min.y + max.y) * 0.5f};
    if (url) {
        if (paint_round_avatar(list, *url, min, max)) return;
        const ImageResult image = load_image(*url, {max.x - min.x, max.y - min.y});
        if (image.state == ImageState::ready) paint_round_texture(list, image.texture, min, max);
        else paint_circle(list, c, r, imgui(warm_gray(31)));
        return;
    }
    if (name.empty()) {
        paint_circle(list, c, r, imgui(Color32::from_rgb(0xc4, 0x51, 0x1f)));
        return;
    }
    paint_circle(list, c, r, imgui(avatar_fallback_color(name)));
    paint_text(list, c, Align2::center_center(), avatar_initial(name), default_font(0.45f * (max.x - min.x)),
               Color32::white());
}

void add_avatar_inputs(PartInputs& inputs, ImVec2 size, const std::optional<std::string>& url, std::string_view name) {
    inputs.add(pixels_per_point()).add(url.has_value());
    if (!url) {
        inputs.add(name);
        return;
    }
    inputs.add(*url);
    if (const ImageLoader& loader = round_avatar_loader()) {
        const ImageResult round = loader(*url, size);
        inputs.add(round);
        if (round.state == ImageState::ready) return;
    }
    inputs.add(load_image(*url, size));
}

std::string status_text(std::string_view status) {
    if (status == "dnd") return tr("Do Not Disturb");
    if (status == "idle") return tr("Idle");
    if (status == "online" || status == "mobile") return tr("Online");
    if (status == "invisible") return tr("Invisible");
    return tr("Offline");
}

namespace {

// The dot from the atlas's sprites: the ring, then the dot with its cut-out
// left transparent over the ring.
bool paint_status_dot_sprites(ImDrawList& list, std::string_view status, ImU32 bg, ImU32 col, ImVec2 c, float r) {
    if (!has_shape_sprites()) return false;
    if (status == "mobile")
        return paint_status_sprite(list, StatusShape::phone_ring, c, r, bg) &&
               paint_status_sprite(list, StatusShape::phone, c, r, col);
    paint_circle(list, c, r + 2.5f, bg);
    if (status == "online") {
        paint_circle(list, c, r, col);
        return true;
    }
    const StatusShape shape = status == "idle" ? StatusShape::idle
                              : status == "dnd" ? StatusShape::dnd
                                                : StatusShape::hollow;
    return paint_status_sprite(list, shape, c, r, col);
}

}  // namespace

void paint_status_dot(ImDrawList& list, std::string_view status, Color32 background, ImVec2 c, float r) {
    const ImU32 bg = imgui(background);
    const ImU32 col = imgui(status_color(status));
    if (paint_status_dot_sprites(list, status, bg, col, c, r)) return;
    if (status == "mobile") {
        const ImVec2 body_min = offset(c, -0.72f * r, -1.55f * r), body_max = offset(c, 0.72f * r, 1.55f * r);
        list.AddRectFilled(offset(body_min, -2.5f, -2.5f), offset(body_max, 2.5f, 2.5f), bg, 0.6f * r);
        list.AddRectFilled(body_min, body_max, col, 0.35f * r);
        list.AddRectFilled(offset(body_min, 0.28f * r, 0.30f * r), offset(body_max, -0.28f * r, -0.62f * r), bg, 0.08f * r);
        return;
    }
    paint_circle(list, c, r + 2.5f, bg);
    paint_circle(list, c, r, col);
    if (status == "online") return;
    if (status == "idle") {
        paint_circle(list, offset(c, -0.45f * r, -0.45f * r), 0.62f * r, bg);
    } else if (status == "dnd") {
        list.AddRectFilled(offset(c, -0.6f * r, -0.225f * r), offset(c, 0.6f * r, 0.225f * r), bg, 0.2f * r);
    } else {
        paint_circle(list, c, 0.45f * r, bg);
    }
}

void paint_platform_glyph(ImDrawList& list, ImVec2 min, ImVec2 max, unsigned char kind, Color32 color) {
    const ImVec2 c{(min.x + max.x) * 0.5f, (min.y + max.y) * 0.5f};
    // Without the sprites (a window that did not add them) a plain dot stands in.
    if (!paint_platform_sprite(list, c, kind, imgui(color))) paint_circle(list, c, 4.0f, imgui(color));
}

float platform_dots(ImDrawList& list, const std::vector<PlatformPresence>& platforms, bool by_status, Color32 color,
                    ImVec2 position) {
    if (platforms.empty()) return 0.0f;
    const auto n = static_cast<float>(platforms.size());
    const float width = n * 12.0f + (n - 1.0f) * 3.0f;
    const ImVec2 min{position.x, position.y - 6.0f}, max{position.x + width, position.y + 6.0f};
    for (std::size_t i = 0; i < platforms.size(); ++i) {
        const float x = position.x + 15.0f * static_cast<float>(i);
        paint_platform_glyph(list, {x, min.y}, {x + 12.0f, max.y}, platforms[i].kind,
                             by_status ? status_color(platforms[i].status) : color);
    }
    const ImVec2 mouse = ImGui::GetIO().MousePos;
    const ImVec4 clip = list._ClipRectStack.back();
    const bool over = mouse.x >= std::max(min.x, clip.x) && mouse.x <= std::min(max.x, clip.z) &&
                      mouse.y >= std::max(min.y, clip.y) && mouse.y <= std::min(max.y, clip.w);
    if (over) {
        std::string tip;
        for (const auto& p : platforms) tip += (tip.empty() ? "" : " \u00B7 ") + p.label + ": " + p.status;
        tooltip_text(tip);
    }
    return width;
}

bool paint_rail_icon(ImDrawList& list, ImVec2 min, ImVec2 max, std::string_view url) {
    const float ppp = pixels_per_point();
    const ImVec2 smin{snap(min.x, ppp), snap(min.y, ppp)}, smax{snap(max.x, ppp), snap(max.y, ppp)};
    const ImVec2 size{smax.x - smin.x, smax.y - smin.y};
    const ImageResult image = load_image(url, size);
    if (image.state != ImageState::ready || size.x <= 0 || size.y <= 0) return false;
    const auto points = outline_points({{smin.x, smin.y}, {smax.x, smax.y}});
    paint_texture_in_outline(list, image.texture, points, outline_normals(points), smin, smax, ppp);
    return true;
}

}  // namespace kestrava::ui
