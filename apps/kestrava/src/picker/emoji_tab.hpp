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
#include "picker/section_view.hpp"

namespace kestrava::ui::expression {

struct EmojiGridRects {
    Rect search, body, footer;
};

// What one grid remembers between frames (per picker kind).
struct EmojiGridMemory : SectionGridMemory {
    bool skin_tone_open = false;
    // The animated custom emoji under the pointer in the last frame: the one
    // image of this picker allowed to animate.
    std::optional<std::string> animated;
};

struct EmojiPick {
    EmojiTile tile;
    bool keep_open = false;
};

// One frame of the grid over a built section list. Returns the pick, if any.
std::optional<EmojiPick> emoji_grid(const PickerColors& colors, const EmojiGridRects& rects, std::string_view kind,
                                    std::span<const EmojiSection> sections, EmojiGridMemory& memory,
                                    std::string& search, std::optional<EmojiPreview>& preview, bool focus,
                                    std::optional<std::string_view> hint = std::nullopt);

// The reaction picker's rectangles in a pop-up at `origin` of `size` (430 × 440).
EmojiGridRects reaction_picker_rects(ImVec2 origin, ImVec2 size);

// The reaction picker's content: the grid of kind "react", with the reaction hint when
// the target is a reaction on a message; a separator line under the search row.
std::optional<EmojiPick> reaction_picker_body(const PickerColors& colors, ImVec2 origin, ImVec2 size, bool for_reaction,
                                              std::span<const EmojiSection> sections, EmojiGridMemory& memory,
                                              std::string& search, std::optional<EmojiPreview>& preview, bool focus);

// The image of a tile: the custom emoji's still image or the Twemoji address.
std::string tile_image(const EmojiTile& tile);
// The animation of an animated custom tile under the pointer, while the
// account plays animated emoji; none for any other tile.
std::optional<std::string> tile_animation(const EmojiTile& tile, bool animate_emoji);

}  // namespace kestrava::ui::expression
