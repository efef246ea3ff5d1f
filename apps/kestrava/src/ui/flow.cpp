/*
 * Places a row of items by deciding, before each one, whether it continues the current row or
 * starts a new one at the left edge recorded at construction.
 */
#include "ui/flow.hpp"

#include <imgui/imgui_internal.h>

namespace kestrava::ui {

FlowRow::FlowRow(float spacing)
    : spacing_(spacing),
      left_(ImGui::GetCursorScreenPos().x),
      right_(ImGui::GetCursorScreenPos().x + ImGui::GetContentRegionAvail().x) {}

void FlowRow::next(float width) {
    // The first item already sits at the layout cursor, so there is nothing to join or wrap.
    if (first_) {
        first_ = false;
        return;
    }
    ImGuiWindow* window = ImGui::GetCurrentWindow();
    const float after_last = window->DC.CursorPosPrevLine.x + spacing_;
    // The half pixel absorbs float rounding, so an item that exactly fills the row stays on it.
    if (after_last + width <= right_ + 0.5f) ImGui::SameLine(0, spacing_);
    else ImGui::SetCursorScreenPos({left_, window->DC.CursorPos.y});
}

}  // namespace kestrava::ui
