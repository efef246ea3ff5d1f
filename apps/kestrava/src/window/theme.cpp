#include "window/theme.hpp"

#include <imgui/imgui.h>

#include "style/theme.hpp"

namespace kestrava::window {
namespace {

std::uint32_t packed(style::Colour c) { return IM_COL32(c.r, c.g, c.b, c.a); }

}  // namespace

ShellColours shell_colours(const style::Theme& theme) {
    return {packed(theme.bg_tertiary), packed(theme.bg_secondary), packed(theme.bg_primary)};
}

const ShellColours kDark = shell_colours(style::Theme::from_name("dark"));

void apply_dark_theme() {
    style::Theme::from_name("dark").apply_to_visuals(*ImGui::GetCurrentContext());
    // The shell's panels are edge-to-edge windows.
    ImGuiStyle& style = ImGui::GetStyle();
    style.WindowRounding = 0.0f;
    style.WindowBorderSize = 0.0f;
    style.FrameRounding = 4.0f;
    style.WindowPadding = {12.0f, 10.0f};
}

}  // namespace kestrava::window
