#include "picker/sticker_paint.hpp"

#include <algorithm>

#include "ui/image_loader.hpp"
#include "ui/image_paint.hpp"

namespace kestrava::ui::expression {
namespace {

constexpr float kRounding = 8.0f;
constexpr Color32 kNoPicture{6, 6, 6, 10};

}  // namespace

float display_pixels_per_point() { return ImGui::GetIO().DisplayFramebufferScale.x; }

void paint_sticker(ImDrawList& list, ImVec2 min, ImVec2 max, const StickerPicture& sticker,
                   std::optional<Color32> tint) {
    paint_sticker(list, min, max, sticker, tint, display_pixels_per_point(), sticker_frame);
}

void paint_sticker(ImDrawList& list, ImVec2 min, ImVec2 max, const StickerPicture& sticker,
                   std::optional<Color32> tint, float pixels_per_point, const AnimatedFrame& animated_frame) {
    const auto uri = sticker_image(sticker.id, sticker.format_type, sticker.animate, max.x - min.x, pixels_per_point,
                                   animated_frame);
    if (!uri) {
        list.AddRectFilled(min, max, imgui(kNoPicture), kRounding);
        return;
    }
    const ImageResult image = load_image(*uri, {max.x - min.x, max.y - min.y});
    if (image.state == ImageState::ready)
        return paint_texture(list, image, min, max, 0.0f, {0, 0}, {1, 1}, tint ? imgui(*tint) : IM_COL32_WHITE);
    list.AddRectFilled(min, max, imgui(kNoPicture), kRounding);
    paint_image_status(list, min, max, image.state);
}

}  // namespace kestrava::ui::expression
