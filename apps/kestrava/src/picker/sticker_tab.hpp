#pragma once
// The sticker tab drawn into the host's rectangles: search box, rail, a grid of
// four columns (only its visible rows) and the preview footer. A click (or
// Enter on a search) gives the sticker to send; the host sends it and closes.

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "picker/section_view.hpp"
#include "picker/stickers.hpp"

namespace kestrava::ui::expression {

struct StickerTabRects {
    Rect search, body, footer;
};

struct StickerTabInput {
    std::span<const StickerSection> sections;
    bool zovar = false;
    std::optional<std::uint64_t> target_server;
    bool animate = true;
    float pixels_per_point = 1.0f;
    AnimatedFrame animated_frame = sticker_frame;
};

// One frame; returns the sticker to send, if any.
std::optional<StickerTile> sticker_tab(const PickerColors& colors, const StickerTabRects& rects,
                                       const StickerTabInput& input, SectionGridMemory& memory, std::string& search,
                                       std::optional<std::uint64_t>& preview_sticker, bool focus);

}  // namespace kestrava::ui::expression
