/*
 * Draws a panel as two nested child windows: the outer covers the rectangle, the inner lies inside
 * the margins and runs the caller's body. The height returned comes from how far the body moves
 * the layout cursor, so it can exceed the rectangle. A rectangle without width or height returns 0
 * and the body does not run.
 */
#include "pages/panel_frames.hpp"

#include <algorithm>

#include <imgui/imgui.h>

#include "ui/colors.hpp"

namespace kestrava::ui::panels {

namespace {

constexpr ImGuiWindowFlags kPanelChildFlags =
    ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoScrollWithMouse | ImGuiWindowFlags_NoSavedSettings;

}  // namespace

float panel(const char* id, const layout::Rect& rect, const PanelLook& look, const std::function<void()>& body) {
    if (rect.width() <= 0 || rect.height() <= 0) return 0;
    // The three style variables stay pushed until the outer child has ended, so the body runs with
    // zero window padding and must push its own where it wants some.
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, {0, 0});
    ImGui::PushStyleVar(ImGuiStyleVar_ChildBorderSize, 0);
    ImGui::PushStyleVar(ImGuiStyleVar_ChildRounding, 0);
    ImGui::PushStyleColor(ImGuiCol_ChildBg, look.fill ? ImGui::ColorConvertU32ToFloat4(imgui(*look.fill)) : ImVec4{0, 0, 0, 0});
    ImGui::SetCursorScreenPos({rect.x0, rect.y0});
    ImGui::BeginChild(id, {rect.width(), rect.height()}, false, kPanelChildFlags);
    ImGui::PopStyleColor();
    const Margins& m = look.margins;
    const layout::Rect inner{rect.x0 + m.left, rect.y0 + m.top, rect.x1 - m.right, rect.y1 - m.bottom};
    float used = m.top + m.bottom;
    // A bar too low for its content still lays it out (clipped), so its height is learnt.
    if (inner.width() > 0) {
        ImGui::PushStyleColor(ImGuiCol_ChildBg, ImVec4{0, 0, 0, 0});
        ImGui::SetCursorScreenPos({inner.x0, inner.y0});
        // ImGui reads a child height of 0 or less as relative to the space left, hence the floor
        // of 1: a bar 10 high with margins of 8 and 8 would otherwise pass -6.
        ImGui::BeginChild("content", {inner.width(), std::max(inner.height(), 1.0f)}, false, kPanelChildFlags);
        ImGui::PopStyleColor();
        const float top = ImGui::GetCursorScreenPos().y;
        body();
        used += ImGui::GetCursorScreenPos().y - top;
        ImGui::EndChild();
    }
    if (look.separator_below)
        ImGui::GetWindowDrawList()->AddLine({rect.x0, rect.y1 - 0.5f}, {rect.x1, rect.y1 - 0.5f},
                                            imgui(*look.separator_below), 1);
    ImGui::EndChild();
    ImGui::PopStyleVar(3);
    return used;
}

}  // namespace kestrava::ui::panels
