#pragma once
// The emoji grid drawn into the rectangles the picker's host gives it: search
// box, skin-tone button, rail of section icons, the scrolled grid (only its
// visible rows) and the preview footer. One function serves the expression
// picker's emoji tab ("expr") and the reaction picker ("react").

#include <cstdint>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>

#include "picker/emoji_sections.hpp"
#include "picker/picker_state.hpp"
#include "ui/colors.hpp"
#include "ui/palette.hpp"

namespace kestrava::ui::expression {

// The theme's colours the picker paints with.
struct PickerColors {
    Color32 bg_panel, bg_hover, bg_selected, border;
    Color32 text_normal, text_muted, header_primary, header_secondary;
    Color32 interactive_normal, interactive_hover, accent;
    static PickerColors from(const Palette& palette);
};

struct EmojiGridRects {
    Rect search, body, footer;
};

// What one grid remembers between frames (per picker kind).
struct EmojiGridMemory {
    std::set<std::uint64_t> collapsed;
    std::size_t active = 0;
    std::optional<std::size_t> jump;
    std::optional<std::size_t> rail_followed;
    bool skin_tone_open = false;
    float scroll_offset = 0;  // where the grid was left, read by tests and benchmarks
};

struct EmojiPick {
    EmojiTile tile;
    bool keep_open = false;
};

// One frame of the grid over a built section list. Returns the pick, if any.
std::optional<EmojiPick> emoji_grid(const PickerColors& colors, const EmojiGridRects& rects, std::string_view kind,
                                    std::span<const EmojiSection> sections, EmojiGridMemory& memory,
                                    std::string& search, std::optional<EmojiPreview>& preview, bool focus);

// The image of a tile: the custom emoji's still image or the Twemoji address.
std::string tile_image(const EmojiTile& tile);

}  // namespace kestrava::ui::expression
