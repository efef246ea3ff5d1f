#include "picker/sticker_paint.hpp"

#include <algorithm>
#include <string>

#include "ui/animation_switches.hpp"
#include "ui/image_loader.hpp"
#include "ui/image_paint.hpp"
#include "ui/text.hpp"

namespace kestrava::ui::expression {
namespace {

constexpr float kRounding = 8.0f;
constexpr Color32 kNoPicture{6, 6, 6, 10};
constexpr Color32 kFailedInk{150, 150, 150, 150};  // the failure mark's white at 150
// Below this side there is no room for the name under the mark.
constexpr float kNamedFrom = 64.0f;

// The failure mark (its crossing line reaching 1.2 radii from its centre), and under
// it the name when given and there is room, the two centred together.
void paint_failed(ImDrawList& list, ImVec2 min, ImVec2 max, std::string_view name) {
    list.AddRectFilled(min, max, imgui(kNoPicture), kRounding);
    const float side = std::min(max.x - min.x, max.y - min.y);
    if (name.empty() || side < kNamedFrom) return paint_image_status(list, min, max, ImageState::failed);
    const GalleyPtr label = layout_one_row(std::string(name), default_font(side >= 128 ? 14.0f : 12.0f), kFailedInk,
                                           max.x - min.x - 16);
    const float mark = 2.4f * image_status_radius(side), gap = 6, text = galley_size(*label).y;
    const ImVec2 centre{(min.x + max.x) / 2, (min.y + max.y) / 2};
    const float top = centre.y - (mark + gap + text) / 2, mark_y = top + mark / 2;
    paint_image_status(list, {centre.x - side / 2, mark_y - side / 2}, {centre.x + side / 2, mark_y + side / 2},
                       ImageState::failed);
    paint_galley_at(list, {centre.x, top + mark + gap}, Align2{1, 0}, label);
}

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
        // A Lottie document that could not be fetched or read never gives a frame.
        const bool failed = sticker.format_type == 3 &&
                            animation::has_failed(lottie_frames_uri(sticker.id, max.x - min.x, pixels_per_point) + ",still");
        if (failed) return paint_failed(list, min, max, sticker.name);
        list.AddRectFilled(min, max, imgui(kNoPicture), kRounding);
        return;
    }
    const ImageResult image = load_image(*uri, {max.x - min.x, max.y - min.y});
    if (image.state == ImageState::ready)
        return paint_texture(list, image, min, max, 0.0f, {0, 0}, {1, 1}, tint ? imgui(*tint) : IM_COL32_WHITE);
    if (image.state == ImageState::failed) return paint_failed(list, min, max, sticker.name);
    list.AddRectFilled(min, max, imgui(kNoPicture), kRounding);
    paint_image_status(list, min, max, image.state);
}

}  // namespace kestrava::ui::expression
