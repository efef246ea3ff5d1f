/*
 * Evaluates the theme's gradient over the whole display in two ways. gradient_color works out one
 * point and blends the overlay over it, while paint_gradient stretches part of a cached texture
 * over a panel, without the overlay. Both take positions relative to the full screen, which is why
 * adjoining panels continue each other's colours. One texture is kept in persistent memory and
 * replaced when its key, made from the gradient and the texture height, changes.
 */
#include "ui/gradient.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "text_render/paint/textures.hpp"
#include "ui/context.hpp"
#include "ui/image_loader.hpp"

namespace kestrava::ui {
namespace {

constexpr std::uint32_t kTextureWidth = 256;
constexpr Id kCacheId = 0x67726164;  // "grad"

struct GradientTexture {
    // 0 marks an entry that holds no texture yet.
    std::uint64_t key = 0;
    ondrel::TextureId texture;
};

ondrel::Rect screen_rect() {
    const ImVec2 size = ImGui::GetIO().DisplaySize;
    return {{0.0f, 0.0f}, {size.x, size.y}};
}

std::uint64_t mix(std::uint64_t hash, std::uint64_t value) {
    return (hash ^ value) * 0x100000001b3ull;  // FNV-1a step
}

std::uint64_t float_bits(float value) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

std::uint64_t texture_key(const style::Gradient& gradient, std::uint32_t height) {
    // Whatever alters the image has to enter this key, or gradient_texture goes on returning the
    // old texture. The order of the stops counts too, since each step mixes into the result of the
    // one before.
    std::uint64_t key = mix(0xcbf29ce484222325ull, gradient.stops.size());
    for (const auto& stop : gradient.stops) {
        const auto& c = stop.colour;
        key = mix(key, (std::uint64_t{c.r} << 24) | (std::uint64_t{c.g} << 16) | (std::uint64_t{c.b} << 8) | c.a);
        key = mix(key, float_bits(stop.position));
    }
    return mix(mix(key, float_bits(gradient.angle)), height);
}

ondrel::image::ColorImage gradient_image(const style::Gradient& gradient, std::uint32_t height) {
    const float theta = gradient.angle * 0.017453292f;
    const float s = std::sin(theta), c = std::cos(theta);
    // The gradient line's length, long enough that the corners land on 0 and 1. At 90 degrees it
    // is the width and p rises from left to right; at 0 degrees it is the height and p rises from
    // bottom to top. Texels are sampled at their centres, hence the 0.5 offsets below.
    const float length = std::max(std::abs(kTextureWidth * s) + std::abs(height * c), 1.0f);
    ondrel::image::ColorImage image;
    image.size = {kTextureWidth, height};
    image.rgba.resize(std::size_t{kTextureWidth} * height * 4);
    auto* texel = image.rgba.data();
    for (std::uint32_t j = 0; j < height; ++j)
        for (std::uint32_t i = 0; i < kTextureWidth; ++i, texel += 4) {
            const float p = ((i + 0.5f - kTextureWidth / 2.0f) * s - (j + 0.5f - height / 2.0f) * c) / length + 0.5f;
            const auto colour = gradient.color_at_position(p);
            texel[0] = colour.r, texel[1] = colour.g, texel[2] = colour.b, texel[3] = colour.a;
        }
    return image;
}

// The texture of the gradient at this screen's height; rebuilt when either changes.
ondrel::TextureId gradient_texture(const style::Gradient& gradient, std::uint32_t height) {
    auto& cached = context().memory().get_or_insert_with<GradientTexture>(kCacheId, Memory::Lifetime::persistent,
                                                                          [] { return GradientTexture{}; });
    const auto key = texture_key(gradient, height);
    if (cached.key == key && cached.key != 0) return cached.texture;
    auto& textures = context().textures();
    // The replaced texture is given back first, so changing themes does not pile up textures; the
    // first build has none to free.
    if (cached.key != 0) textures.free(cached.texture);
    cached = {key, textures.alloc("theme-gradient", gradient_image(gradient, height))};
    return cached.texture;
}

}  // namespace

std::uint32_t gradient_texture_height(ImVec2 screen) {
    // A 1920 × 1080 screen gives 256 × 1080 / 1920 = 144. The floor of 1 on the width avoids
    // dividing by zero.
    const float height = std::round(kTextureWidth * screen.y / std::max(screen.x, 1.0f));
    return static_cast<std::uint32_t>(std::clamp(height, 32.0f, 512.0f));
}

style::Colour gradient_color(int layer, const style::Theme& theme, style::Colour base, ImVec2 point) {
    if (!theme.gradient || theme.gradient->stops.empty()) return base;
    // A layer outside 0..2 takes the nearest one instead of reading past the array.
    const float overlay_alpha = theme.gradient_overlay_alpha[static_cast<std::size_t>(std::clamp(layer, 0, 2))];
    // The alpha is rounded to a byte before blending: 0.5 becomes 128, leaving the gradient a
    // share of 1 - 128 / 255, about 0.498. A black overlay over a channel of 200 then gives 99.6,
    // rounded to 100.
    const int g = static_cast<int>(std::lround(std::clamp(overlay_alpha, 0.0f, 1.0f) * 255.0f));
    const float f = 1.0f - g / 255.0f;
    const auto at = theme.gradient->color_at(screen_rect(), {point.x, point.y});
    const auto& overlay = theme.gradient_overlay;
    auto channel = [&](std::uint8_t o, std::uint8_t c) {
        // Adding 127 before the integer division rounds the overlay's share to the nearest step
        // instead of down.
        const float value = static_cast<float>((o * g + 127) / 255) + c * f;
        return static_cast<std::uint8_t>(std::clamp(std::round(value), 0.0f, 255.0f));
    };
    return {channel(overlay.r, at.r), channel(overlay.g, at.g), channel(overlay.b, at.b), 255};
}

void paint_gradient(ImDrawList& list, const style::Theme& theme, ImVec2 min, ImVec2 max, float corner_radius) {
    if (!theme.gradient || theme.gradient->stops.empty()) return;
    const ImVec2 screen = ImGui::GetIO().DisplaySize;
    const auto texture = gradient_texture(*theme.gradient, gradient_texture_height(screen));
    const ImVec2 span{std::max(screen.x, 1.0f), std::max(screen.y, 1.0f)};
    // The panel's place on the screen as fractions: on a screen 1920 wide, a panel from x 480 to
    // 960 shows the texture from 0.25 to 0.5.
    const ImVec2 uv0{min.x / span.x, min.y / span.y}, uv1{max.x / span.x, max.y / span.y};
    paint_texture(list, {ImageState::ready, texture, {static_cast<float>(kTextureWidth), screen.y}}, min, max,
                  std::max(corner_radius, 0.0f), uv0, uv1);
}

}  // namespace kestrava::ui
