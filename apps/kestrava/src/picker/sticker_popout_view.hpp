#pragma once
// The sticker pop-out's body, 288 points wide at the layout cursor, its
// sections in margins of 16: the standard sticker's (name, pack sentence,
// other stickers, "View More Stickers") and the server sticker's (the sticker
// with its availability sentence and "Get Zovar", then a card of the server
// it comes from with its other stickers).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "picker/section_view.hpp"
#include "picker/sticker_popout.hpp"

namespace kestrava::ui::expression {

inline constexpr float kPopoutWidth = 288.0f;

struct StickerPopoutInput {
    std::uint64_t sticker = 0;
    std::string name;
    std::uint8_t format_type = 1;
    StickerPopupInfo info;
    std::optional<std::uint64_t> channel_server;
    bool animate = true;
    bool zovar = false;
    std::string server_name;                 // from the store or the server's public answer
    std::optional<std::string> server_icon;  // its address
    bool expanded = false;
};

struct StickerPopoutChoice {
    bool open_picker = false;
    bool get_zovar = false;
    std::optional<std::uint64_t> open_server;
    bool toggle_expanded = false;
};

// A 256 × 32 button (a section's width); `fill` none: the neutral style. True when clicked.
bool popout_button(std::string_view label, std::optional<std::pair<Color32, Color32>> fill = std::nullopt);
// "Show More Stickers" and its chevron (right while the stickers are hidden,
// down while `expanded`); true when either was clicked.
bool show_more_stickers(Color32 colour, bool expanded);

StickerPopoutChoice sticker_popout_body(const PickerColors& colors, const StickerPopoutInput& input, float pixels_per_point);

}  // namespace kestrava::ui::expression
