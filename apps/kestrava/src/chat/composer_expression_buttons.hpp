#pragma once
// The GIF, sticker and emoji buttons at the right end of the composer's
// field, which open the expression picker on their tab.

#include <optional>

#include <imgui/imgui.h>

#include "picker/picker_state.hpp"
#include "ui/palette.hpp"

namespace kestrava::chat {

inline constexpr float kExpressionButtonSize = 28.0f;
inline constexpr float kExpressionButtonsWidth = 3 * kExpressionButtonSize;

struct ExpressionButtons {
    ui::expression::Rect rect;                        // the three buttons together
    std::optional<ui::expression::PickerTab> pressed;  // the tab whose button was pressed
};

// Draws the buttons in a row from `at` (their top left); the button of
// `open_tab`, the picker's tab while it is open for this composer, stays lit.
ExpressionButtons expression_buttons(ImVec2 at, const ui::Palette& palette,
                                     std::optional<ui::expression::PickerTab> open_tab);

}  // namespace kestrava::chat
