#pragma once
// The one painter of a sticker, for every place that shows one: the message
// row, the sticker tab, the sticker pop-out and the server's sticker pages.

#include <cstdint>
#include <optional>
#include <string_view>

#include <imgui/imgui.h>

#include "picker/stickers.hpp"
#include "ui/colors.hpp"

namespace kestrava::ui::expression {

struct StickerPicture {
    std::uint64_t id = 0;
    std::uint8_t format_type = 0;
    bool animate = false;  // the caller wants it to move (it moves only while animations may play)
    // Shown under the failure mark when the picture cannot load and the
    // place shows the name nowhere else; empty for none.
    std::string_view name = {};
};

// The sticker's picture over [min, max], multiplied by `tint`; a faint
// rounded square where it has no picture (an unknown format, a Lottie frame
// not rendered yet); the loader's spinner while the picture loads, and once
// it failed (a Lottie document too) the failure mark with the name under it.
void paint_sticker(ImDrawList& list, ImVec2 min, ImVec2 max, const StickerPicture& sticker,
                   std::optional<Color32> tint = std::nullopt);

// The same with the display's pixels per point and the animation cache given.
void paint_sticker(ImDrawList& list, ImVec2 min, ImVec2 max, const StickerPicture& sticker,
                   std::optional<Color32> tint, float pixels_per_point, const AnimatedFrame& animated_frame);

// The main viewport's pixels per point.
float display_pixels_per_point();

}  // namespace kestrava::ui::expression
