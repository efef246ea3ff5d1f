// The SVG module: librsvg draws a document into a Cairo image surface. Its one
// exported symbol is the table of its functions.
#include <cairo.h>
#include <librsvg/rsvg.h>

#include <memory>

#include "ui/svg_module.hpp"

namespace kestrava::svg_module {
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

std::string take_message(GError* error, const char* otherwise) {
    std::string message = error ? error->message : otherwise;
    if (error) g_error_free(error);
    return message;
}

std::expected<std::vector<std::uint8_t>, std::string> rasterise(std::span<const std::uint8_t> svg, std::size_t width,
                                                                std::size_t height) {
    GError* error = nullptr;
    std::unique_ptr<RsvgHandle, GObjectUnref> handle(rsvg_handle_new_from_data(svg.data(), svg.size(), &error));
    if (!handle) return std::unexpected(take_message(error, "not an SVG document"));
    const int w = static_cast<int>(width), h = static_cast<int>(height);
    std::unique_ptr<cairo_surface_t, SurfaceDestroy> surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h));
    std::unique_ptr<cairo_t, CairoDestroy> cr(cairo_create(surface.get()));
    const RsvgRectangle viewport{0, 0, static_cast<double>(w), static_cast<double>(h)};
    if (!rsvg_handle_render_document(handle.get(), cr.get(), &viewport, &error))
        return std::unexpected(take_message(error, "the SVG document could not be drawn"));
    cairo_surface_flush(surface.get());

    // Cairo's ARGB32 is premultiplied, one native-endian 32-bit word per pixel.
    std::vector<std::uint8_t> rgba(width * height * 4);
    const unsigned char* data = cairo_image_surface_get_data(surface.get());
    const int stride = cairo_image_surface_get_stride(surface.get());
    for (std::size_t y = 0; y < height; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(data + y * static_cast<std::size_t>(stride));
        for (std::size_t x = 0; x < width; ++x) {
            const std::uint32_t argb = row[x];
            std::uint8_t* out = &rgba[(y * width + x) * 4];
            out[0] = static_cast<std::uint8_t>(argb >> 16), out[1] = static_cast<std::uint8_t>(argb >> 8);
            out[2] = static_cast<std::uint8_t>(argb), out[3] = static_cast<std::uint8_t>(argb >> 24);
        }
    }
    return rgba;
}

constexpr Api kApi{kApiVersion, rasterise};

}  // namespace
}  // namespace kestrava::svg_module

extern "C" __attribute__((visibility("default"))) const kestrava::svg_module::Api* kestrava_svg_module_api() {
    return &kestrava::svg_module::kApi;
}
