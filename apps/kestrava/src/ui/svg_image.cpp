#include "ui/svg_image.hpp"

#include <cairo.h>
#include <librsvg/rsvg.h>

#include <fmt/format.h>
#include <imgui/imgui_internal.h>

#include <cmath>
#include <memory>
#include <optional>

#include "text_render/paint/textures.hpp"
#include "ui/context.hpp"
#include "ui/tinted_svg.hpp"

namespace kestrava::ui {

namespace {

struct GObjectUnref {
    void operator()(void* object) const { g_object_unref(object); }
};
struct SurfaceDestroy {
    void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
struct CairoDestroy {
    void operator()(cairo_t* cr) const { cairo_destroy(cr); }
};

// What a document gave at one size: a texture, or nothing when it failed.
struct SvgTexture {
    std::optional<ondrel::TextureId> texture;
};

}  // namespace

std::expected<ondrel::image::ColorImage, std::string> rasterise_svg(std::span<const std::uint8_t> svg,
                                                                    std::size_t width, std::size_t height) {
    if (width == 0 || height == 0 || width > 4096 || height > 4096) return std::unexpected("bad image size");
    GError* error = nullptr;
    std::unique_ptr<RsvgHandle, GObjectUnref> handle(rsvg_handle_new_from_data(svg.data(), svg.size(), &error));
    if (!handle) {
        std::string message = error ? error->message : "not an SVG document";
        if (error) g_error_free(error);
        return std::unexpected(std::move(message));
    }
    const int w = static_cast<int>(width), h = static_cast<int>(height);
    std::unique_ptr<cairo_surface_t, SurfaceDestroy> surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h));
    std::unique_ptr<cairo_t, CairoDestroy> cr(cairo_create(surface.get()));
    const RsvgRectangle viewport{0, 0, static_cast<double>(w), static_cast<double>(h)};
    if (!rsvg_handle_render_document(handle.get(), cr.get(), &viewport, &error)) {
        std::string message = error ? error->message : "the SVG document could not be drawn";
        if (error) g_error_free(error);
        return std::unexpected(std::move(message));
    }
    cairo_surface_flush(surface.get());

    // Cairo's ARGB32 is premultiplied, one native-endian 32-bit word per pixel.
    ondrel::image::ColorImage image;
    image.size = {width, height};
    image.rgba.resize(width * height * 4);
    const unsigned char* data = cairo_image_surface_get_data(surface.get());
    const int stride = cairo_image_surface_get_stride(surface.get());
    for (std::size_t y = 0; y < height; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(data + y * static_cast<std::size_t>(stride));
        for (std::size_t x = 0; x < width; ++x) {
            const std::uint32_t argb = row[x];
            std::uint8_t* out = &image.rgba[(y * width + x) * 4];
            out[0] = static_cast<std::uint8_t>(argb >> 16), out[1] = static_cast<std::uint8_t>(argb >> 8);
            out[2] = static_cast<std::uint8_t>(argb), out[3] = static_cast<std::uint8_t>(argb >> 24);
        }
    }
    return image;
}

ImageResult svg_image(std::string_view uri, std::span<const std::uint8_t> svg, ImVec2 size) {
    const float ppp = ImGui::GetCurrentContext() && ImGui::GetIO().DisplayFramebufferScale.x > 0
                          ? ImGui::GetIO().DisplayFramebufferScale.x
                          : 1.0f;
    const auto width = static_cast<std::size_t>(std::max(std::lround(size.x * ppp), 1L));
    const auto height = static_cast<std::size_t>(std::max(std::lround(size.y * ppp), 1L));
    const std::string key = fmt::format("svg {} {}x{}", uri, width, height);
    const Id id = ImHashStr(key.c_str(), key.size());
    const SvgTexture& made = context().memory().get_or_insert_with<SvgTexture>(id, Memory::Lifetime::persistent, [&] {
        auto image = rasterise_svg(svg, width, height);
        if (!image) return SvgTexture{};
        return SvgTexture{context().textures().alloc(key, std::move(*image))};
    });
    if (!made.texture) return {ImageState::failed, {}, {0, 0}};
    return {ImageState::ready, *made.texture, {static_cast<float>(width), static_cast<float>(height)}};
}

bool paint_tinted_icon(ImDrawList& list, std::string_view name, Color32 color, ImVec2 min, ImVec2 max) {
    const auto icon = icons::tinted_svg(name, imgui(color));
    if (!icon) return false;
    const ImageResult image = svg_image(icon->uri, *icon->bytes, {max.x - min.x, max.y - min.y});
    if (image.state != ImageState::ready) return false;
    paint_texture(list, image, min, max);
    return true;
}

}  // namespace kestrava::ui
