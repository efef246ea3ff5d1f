#include "ui/svg_image.hpp"

#include <fmt/format.h>
#include <imgui/imgui_internal.h>

#include <cmath>
#include <memory>
#include <optional>

#include "text_render/paint/textures.hpp"
#include "ui/context.hpp"
#include "ui/svg_module.hpp"
#include "ui/tinted_svg.hpp"

namespace kestrava::ui {

namespace {

// What a document gave at one size: a texture, or nothing when it failed.
struct SvgTexture {
    std::optional<ondrel::TextureId> texture;
};

}  // namespace

std::expected<ondrel::image::ColorImage, std::string> rasterise_svg(std::span<const std::uint8_t> svg,
                                                                    std::size_t width, std::size_t height) {
    if (width == 0 || height == 0 || width > 4096 || height > 4096) return std::unexpected("bad image size");
    // Without the module (its error is logged once) no document draws.
    const auto& module = svg_module::module();
    if (!module) return std::unexpected(module.error());
    auto rgba = (*module)->rasterise(svg, width, height);
    if (!rgba) return std::unexpected(std::move(rgba.error()));
    ondrel::image::ColorImage image;
    image.size = {width, height};
    image.rgba = std::move(*rgba);
    return image;
}

ImageResult svg_image(std::string_view uri, std::span<const std::uint8_t> svg, ImVec2 size) {
    const float ppp = ImGui::GetCurrentContext() && ImGui::GetIO().DisplayFramebufferScale.x > 0
                          ? ImGui::GetIO().DisplayFramebufferScale.x
                          : 1.0f;
    const auto width = static_cast<std::size_t>(std::max(std::lround(size.x * ppp), 1L));
    const auto height = static_cast<std::size_t>(std::max(std::lround(size.y * ppp), 1L));
    const std::string key = "svg " + std::string(uri) + ' ' + std::to_string(width) + 'x' + std::to_string(height);
    const Id id = ImHashStr(key.c_str(), key.size());
    const SvgTexture& made = context().memory().get_or_insert_with<SvgTexture>(id, Memory::Lifetime::persistent, [&] {
        auto image = rasterise_svg(svg, width, height);
        if (!image) return SvgTexture{};
        return SvgTexture{context().textures().alloc(key, std::move(*image))};
    });
    if (!made.texture) return {ImageState::failed, {}, {0, 0}};
    return {ImageState::ready, *made.texture, {static_cast<float>(width), static_cast<float>(height)}};
}

ImageResult svg_icon(std::string_view name, std::string_view svg, Color32 color, ImVec2 size) {
    const std::uint32_t packed = imgui(color);
    const std::uint32_t rgb = ((packed & 0xFF) << 16) | (packed & 0xFF00) | ((packed >> 16) & 0xFF);
    const std::string key = fmt::format("icon-{}-{:06x}", name, rgb);
    const auto bytes = icons::with_current_colour(key, svg, rgb);
    return svg_image("bytes://" + key + ".svg", *bytes, size);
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
