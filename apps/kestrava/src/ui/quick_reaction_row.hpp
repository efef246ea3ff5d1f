#pragma once
// The message menu's row of quick reactions: one cell per emoji, side by side.

#include <cstddef>
#include <optional>
#include <span>
#include <string>

#include "ui/colors.hpp"

namespace kestrava::ui {

inline constexpr float kQuickReactionCellWidth = 46.5f;
inline constexpr float kQuickReactionCellHeight = 44.0f;
inline constexpr float kQuickReactionSpacing = 6.0f;

struct QuickReactionColours {
    Color32 cell;        // a cell's fill
    Color32 cell_hover;  // the fill of the cell under the pointer
    Color32 glyph;       // the emoji drawn as text while its image loads
};

// The row's width for `count` emoji.
float quick_reaction_row_width(std::size_t count);

// The cells from the cursor, left to right; a click writes the clicked
// emoji's text into `clicked`, replacing what it held.
void quick_reaction_row(std::span<const std::string> emoji, const QuickReactionColours& colours,
                        std::optional<std::string>& clicked);

}  // namespace kestrava::ui
