#include "ui/svg_image.hpp"

#include <imgui/imgui_internal.h>

#include <array>
#include <cmath>
#include <memory>
#include <optional>
#include <utility>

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
    const auto& module = svg_module::seam.module();
    if (!module) return std::unexpected(module.error());
    auto rgba = (*module)->rasterise(svg, width, height);
    if (!rgba) return std::unexpected(std::move(rgba.error()));
    ondrel::image::ColorImage image;
    image.size = {width, height};
    image.rgba = std::move(*rgba);
    return image;
}

namespace {

// A document drawn `size` points large is rasterised at this many pixels.
std::pair<std::size_t, std::size_t> svg_pixel_size(ImVec2 size) {
    const float ppp = ImGui::GetCurrentContext() && ImGui::GetIO().DisplayFramebufferScale.x > 0
                          ? ImGui::GetIO().DisplayFramebufferScale.x
                          : 1.0f;
    return {static_cast<std::size_t>(std::max(std::lround(size.x * ppp), 1L)),
            static_cast<std::size_t>(std::max(std::lround(size.y * ppp), 1L))};
}

// A tinted icon's texture once drawn, remembered by its name, colour and pixel size.
struct TintedIconTexture {
    ImageResult image;
};
// A name that is no built-in icon, remembered so: it is not looked for again.
struct NoTintedIcon {};

Id tinted_icon_id(std::string_view name, std::uint32_t colour, std::pair<std::size_t, std::size_t> pixels) {
    const std::array<std::uint32_t, 3> seed{colour, static_cast<std::uint32_t>(pixels.first),
                                            static_cast<std::uint32_t>(pixels.second)};
    return ImHashStr(name.data(), name.size(), ImHashData(seed.data(), sizeof seed));
}

}  // namespace

namespace {

std::string svg_texture_key(std::string_view uri, std::pair<std::size_t, std::size_t> pixels) {
    return "svg " + std::string(uri) + ' ' + std::to_string(pixels.first) + 'x' + std::to_string(pixels.second);
}

}  // namespace

void forget_svg_image(std::string_view uri, ImVec2 size) {
    const std::string key = svg_texture_key(uri, svg_pixel_size(size));
    const auto made = context().memory().take<SvgTexture>(ImHashStr(key.c_str(), key.size()));
    if (made && made->texture) context().textures().free(*made->texture);
}

ImageResult svg_image(std::string_view uri, std::span<const std::uint8_t> svg, ImVec2 size) {
    const auto [width, height] = svg_pixel_size(size);
    const std::string key = svg_texture_key(uri, {width, height});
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
    const icons::SvgIconSource source = icons::svg_icon_source(name, svg, rgb);
    return svg_image(source.uri, source.bytes, size);
}

bool paint_tinted_icon(ImDrawList& list, std::string_view name, Color32 color, ImVec2 min, ImVec2 max) {
    // The settings sidebar paints every icon every frame: a drawn one is looked up by its id alone.
    const ImVec2 size{max.x - min.x, max.y - min.y};
    const Id id = tinted_icon_id(name, imgui(color), svg_pixel_size(size));
    Memory& memory = context().memory();
    if (const auto* known = memory.get<TintedIconTexture>(id)) {
        paint_texture(list, known->image, min, max);
        return true;
    }
    if (memory.get<NoTintedIcon>(id)) return false;
    const auto icon = icons::tinted_svg(name, imgui(color));
    if (!icon) {
        memory.insert_persisted(id, NoTintedIcon{});
        return false;
    }
    const ImageResult image = svg_image(icon->uri, *icon->bytes, size);
    if (image.state != ImageState::ready) return false;
    memory.insert_persisted(id, TintedIconTexture{image});
    paint_texture(list, image, min, max);
    return true;
}

}  // namespace kestrava::ui
