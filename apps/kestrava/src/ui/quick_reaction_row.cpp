/*
 * Computes the width of a strip of emoji cells and draws it, sensing each cell before painting so
 * that hover shows in the same frame. `clicked` is written only on a click, so the caller clears
 * it between uses.
 */
#include "ui/quick_reaction_row.hpp"

#include <imgui/imgui.h>

#include "ui/emoji_text.hpp"
#include "ui/response.hpp"

namespace kestrava::ui {

float quick_reaction_row_width(std::size_t count) {
    // The formula below would give -6 for no cells. Six cells give 6 * 46.5 + 5 * 6 = 309.
    if (count == 0) return 0.0f;
    const auto n = static_cast<float>(count);
    return n * kQuickReactionCellWidth + (n - 1) * kQuickReactionSpacing;
}

void quick_reaction_row(std::span<const std::string> emoji, const QuickReactionColours& colours,
                        std::optional<std::string>& clicked) {
    ImDrawList& list = *ImGui::GetWindowDrawList();
    const ImVec2 origin = ImGui::GetCursorScreenPos();
    ImGui::BeginGroup();
    for (std::size_t i = 0; i < emoji.size(); ++i) {
        const float left = origin.x + static_cast<float>(i) * (kQuickReactionCellWidth + kQuickReactionSpacing);
        // Reserving a cell moves the cursor to the next line, so each cell is placed anew from the
        // origin, whatever the style's spacing.
        ImGui::SetCursorScreenPos({left, origin.y});
        ImGui::PushID(static_cast<int>(i));
        const Response cell = allocate({kQuickReactionCellWidth, kQuickReactionCellHeight}, Sense::click);
        ImGui::PopID();
        pointing_hand_on_hover(cell);
        list.AddRectFilled(cell.min, cell.max, imgui(cell.hovered ? colours.cell_hover : colours.cell), 8.0f);
        const float half = cell.hovered ? 13.0f : 12.0f;  // 26 points under the pointer, else 24
        const ImVec2 centre = cell.center();
        paint_emoji(list, emoji[i], {centre.x - half, centre.y - half}, {centre.x + half, centre.y + half}, 2 * half,
                    colours.glyph);
        if (cell.clicked) clicked = emoji[i];
    }
    ImGui::EndGroup();
}

}  // namespace kestrava::ui
