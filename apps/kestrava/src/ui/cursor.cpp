#include "ui/cursor.hpp"

#include <imgui/imgui.h>

#include <utility>

namespace kestrava::ui {
namespace {

// Interface thread only, like the toolkit's own cursor.
std::optional<CursorIcon> g_made;

}  // namespace

void set_cursor(CursorIcon icon) {
    // The last call of a frame wins, as with the toolkit's own cursors.
    g_made.reset();
    switch (icon) {
    case CursorIcon::normal: return ImGui::SetMouseCursor(ImGuiMouseCursor_Arrow);
    case CursorIcon::pointing_hand: return ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
    case CursorIcon::text: return ImGui::SetMouseCursor(ImGuiMouseCursor_TextInput);
    case CursorIcon::grab:
    case CursorIcon::move: return ImGui::SetMouseCursor(ImGuiMouseCursor_ResizeAll);
    case CursorIcon::resize_horizontal: return ImGui::SetMouseCursor(ImGuiMouseCursor_ResizeEW);
    case CursorIcon::resize_vertical: return ImGui::SetMouseCursor(ImGuiMouseCursor_ResizeNS);
    case CursorIcon::not_allowed: return ImGui::SetMouseCursor(ImGuiMouseCursor_NotAllowed);
    case CursorIcon::zoom_in:
    case CursorIcon::zoom_out:
        g_made = icon;
        return ImGui::SetMouseCursor(ImGuiMouseCursor_Arrow);
    }
}

std::optional<CursorIcon> take_made_cursor() {
    // A toolkit cursor set after the zoom request overrides it.
    if (ImGui::GetCurrentContext() && ImGui::GetMouseCursor() != ImGuiMouseCursor_Arrow) g_made.reset();
    return std::exchange(g_made, std::nullopt);
}

}  // namespace kestrava::ui
