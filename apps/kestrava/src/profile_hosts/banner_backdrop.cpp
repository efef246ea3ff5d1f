#include "profile_hosts/banner_backdrop.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "text_render/gl/imgui_bridge.hpp"
#include "ui/image_loader.hpp"
#include "ui/texture_batches.hpp"

namespace kestrava::profile_hosts {

namespace {

constexpr float kFadeHeight = 280;

void replace_all(std::string& text, std::string_view from, std::string_view to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

// Vertices take their texture place and opacity from where they stand.
struct MeshBuilder {
    ImVec4 rect;
    float stretched_height, fade, opacity;
    BackdropMesh mesh;

    unsigned short vertex(float x, float y) {  // y below the top
        const float width = std::max(rect.z - rect.x, 1.0f);
        const float a = std::clamp((1 - y / fade) * opacity * 255, 0.0f, 255.0f);
        mesh.vertices.push_back({{x, rect.y + y}, {(x - rect.x) / width, std::min(y / stretched_height, 1.0f)},
                                 static_cast<unsigned char>(a)});
        return static_cast<unsigned short>(mesh.vertices.size() - 1);
    }
    void quad(float left, float right, float top, float bottom) {
        const unsigned short v0 = vertex(left, top), v1 = vertex(right, top), v2 = vertex(left, bottom),
                             v3 = vertex(right, bottom);
        mesh.indices.insert(mesh.indices.end(), {v0, v1, v2, v1, v2, v3});
    }
    // A fan of nine arc vertices round (cx, r) from angle `start` over a quarter turn.
    void corner(float cx, float radius, float start) {
        const unsigned short centre = vertex(cx, radius);
        unsigned short previous = 0;
        for (int i = 0; i <= 8; ++i) {
            const float angle = start + static_cast<float>(i) * std::numbers::pi_v<float> / 16;
            const unsigned short at = vertex(cx + radius * std::cos(angle), radius + radius * std::sin(angle));
            if (i > 0) mesh.indices.insert(mesh.indices.end(), {centre, previous, at});
            previous = at;
        }
    }
};

}  // namespace

std::string backdrop_image_url(std::string_view banner_url) {
    std::string url(banner_url);
    replace_all(url, "size=600", "size=64");
    replace_all(url, ".gif?", ".png?");
    return url;
}

BackdropMesh backdrop_mesh(ImVec4 rect, ImVec2 texture, float radius, float opacity) {
    const float width = rect.z - rect.x;
    MeshBuilder build{.rect = rect,
                      .stretched_height = std::max(texture.y, 1.0f) * width / std::max(texture.x, 1.0f),
                      .fade = std::min(rect.w - rect.y, kFadeHeight),
                      .opacity = opacity,
                      .mesh = {}};
    build.quad(rect.x + radius, rect.z - radius, 0, radius);
    build.quad(rect.x, rect.z, radius, build.fade);
    if (radius > 0) {
        constexpr float pi = std::numbers::pi_v<float>;
        build.corner(rect.x + radius, radius, pi);
        build.corner(rect.z - radius, radius, 3 * pi / 2);
    }
    return std::move(build.mesh);
}

void banner_backdrop(ImDrawList& list, ImVec4 rect, std::string_view banner_url, float radius, float opacity) {
    const ui::ImageResult image = ui::load_image(backdrop_image_url(banner_url), {64, 64});
    if (image.state != ui::ImageState::ready || rect.z <= rect.x || rect.w <= rect.y) return;
    const BackdropMesh mesh = backdrop_mesh(rect, image.size, radius, opacity);
    const ImVec2 span{image.uv_max.x - image.uv_min.x, image.uv_max.y - image.uv_min.y};
    ui::TextureBatch::Into pass(list, ui::TextureBatch::Pass::images);
    list.PushTextureID(ondrel_gl::imgui_bridge::to_imgui(image.texture));
    list.PrimReserve(static_cast<int>(mesh.indices.size()), static_cast<int>(mesh.vertices.size()));
    const auto first = static_cast<ImDrawIdx>(list._VtxCurrentIdx);
    for (const auto& v : mesh.vertices)
        list.PrimWriteVtx(v.pos, {image.uv_min.x + v.uv.x * span.x, image.uv_min.y + v.uv.y * span.y},
                          IM_COL32(v.alpha, v.alpha, v.alpha, v.alpha));
    for (const auto index : mesh.indices) list.PrimWriteIdx(static_cast<ImDrawIdx>(first + index));
    list.PopTextureID();
}

}  // namespace kestrava::profile_hosts
