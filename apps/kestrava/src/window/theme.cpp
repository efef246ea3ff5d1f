#include "window/theme.hpp"

#include <imgui/imgui.h>

namespace kestrava::window {

void apply_dark_theme() {
    ImGui::StyleColorsDark();
    ImGuiStyle& style = ImGui::GetStyle();
    style.WindowRounding = 0.0f;
    style.WindowBorderSize = 0.0f;
    style.FrameRounding = 4.0f;
    style.WindowPadding = {12.0f, 10.0f};
    ImVec4* colours = style.Colors;
    colours[ImGuiCol_WindowBg] = ImGui::ColorConvertU32ToFloat4(kDark.main);
    colours[ImGuiCol_ChildBg] = ImGui::ColorConvertU32ToFloat4(kDark.sidebar);
    colours[ImGuiCol_Text] = {0.86f, 0.87f, 0.89f, 1.0f};
    colours[ImGuiCol_TextDisabled] = {0.58f, 0.61f, 0.65f, 1.0f};
    colours[ImGuiCol_Button] = {0.35f, 0.40f, 0.95f, 1.0f};
    colours[ImGuiCol_ButtonHovered] = {0.28f, 0.32f, 0.77f, 1.0f};
    colours[ImGuiCol_ButtonActive] = {0.24f, 0.28f, 0.66f, 1.0f};
}

}  // namespace kestrava::window
