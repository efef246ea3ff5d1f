#include "ui/cursor.hpp"

#include <imgui/imgui.h>

namespace kestrava::ui {

void set_cursor(CursorIcon icon) {
    switch (icon) {
    case CursorIcon::normal: return ImGui::SetMouseCursor(ImGuiMouseCursor_Arrow);
    case CursorIcon::pointing_hand: return ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
    case CursorIcon::text: return ImGui::SetMouseCursor(ImGuiMouseCursor_TextInput);
    case CursorIcon::grab:
    case CursorIcon::move: return ImGui::SetMouseCursor(ImGuiMouseCursor_ResizeAll);
    case CursorIcon::resize_horizontal: return ImGui::SetMouseCursor(ImGuiMouseCursor_ResizeEW);
    case CursorIcon::resize_vertical: return ImGui::SetMouseCursor(ImGuiMouseCursor_ResizeNS);
    case CursorIcon::not_allowed: return ImGui::SetMouseCursor(ImGuiMouseCursor_NotAllowed);
    }
}

}  // namespace kestrava::ui
