#include "pages/boost_explainer.hpp"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

#include <imgui/imgui_internal.h>

#include "text_render/gl/imgui_bridge.hpp"
#include "text_render/paint/area_scale.hpp"
#include "text_render/paint/textures.hpp"
#include "ui/context.hpp"
#include "ui/image_codec.hpp"

namespace kestrava::pages::boosts {

namespace {

// What the picture gave at one pixel size: a texture, or nothing when it failed.
struct ExplainerTexture {
    std::optional<ondrel::TextureId> texture;
};

}  // namespace

std::expected<ondrel::image::ColorImage, std::string> explainer_pixels(std::size_t width, std::size_t height) {
    auto decoded = ui::image_codec::decode(embedded::boosts_video());
    if (!decoded) return std::unexpected(std::move(decoded.error()));
    const std::size_t w = std::clamp<std::size_t>(width, 1, decoded->width);
    const std::size_t h = std::clamp<std::size_t>(height, 1, decoded->height);
    ondrel::image::ColorImage image;
    image.size = {w, h};
    image.rgba.resize(w * h * 4);
    ondrel::image::scale_down_by_area(decoded->rgba, decoded->width, decoded->height, image.rgba, w, h);
    return image;
}

void explainer_picture(ImDrawList& list, ImVec2 min, ImVec2 max, float rounding) {
    const float scale = ImGui::GetIO().DisplayFramebufferScale.x > 0 ? ImGui::GetIO().DisplayFramebufferScale.x : 1.0f;
    const auto width = static_cast<std::size_t>(std::max(std::lround((max.x - min.x) * scale), 1L));
    const auto height = static_cast<std::size_t>(std::max(std::lround((max.y - min.y) * scale), 1L));
    const std::string key = std::string(kExplainerUri) + ' ' + std::to_string(width) + 'x' + std::to_string(height);
    const ExplainerTexture& made = ui::context().memory().get_or_insert_with<ExplainerTexture>(
        ImHashStr(key.c_str(), key.size()), ui::Memory::Lifetime::persistent, [&] {
            auto image = explainer_pixels(width, height);
            if (!image) return ExplainerTexture{};
            return ExplainerTexture{ui::context().textures().alloc(key, std::move(*image))};
        });
    if (!made.texture) return;
    list.AddImageRounded(ondrel_gl::imgui_bridge::to_imgui(*made.texture), min, max, {0, 0}, {1, 1}, IM_COL32_WHITE,
                         rounding);
}

}  // namespace kestrava::pages::boosts
