// A theme handed to ImGui's style, and the theme each context last received.
#include <imgui/imgui.h>
#include <imgui/imgui_internal.h>

#include <algorithm>
#include <map>
#include <mutex>

#include "style/theme.hpp"

namespace kestrava::style {
namespace {

std::mutex g_themes_mutex;
std::map<const ImGuiContext*, Theme>& themes_by_context() {
    static std::map<const ImGuiContext*, Theme> themes;
    return themes;
}

// ImGui's colours are straight alpha; ours are premultiplied.
ImVec4 straight(Colour c) {
    if (c.a == 0) return {0, 0, 0, 0};
    const float a = c.a / 255.0f;
    auto ch = [a](std::uint8_t v) { return std::min(1.0f, v / 255.0f / a); };
    return {ch(c.r), ch(c.g), ch(c.b), a};
}

Colour scaled(Colour c, float f) {
    auto ch = [f](std::uint8_t v) { return static_cast<std::uint8_t>(std::max(0.0f, v * f + 0.5f)); };
    return {ch(c.r), ch(c.g), ch(c.b), ch(c.a)};
}

void fill_style(ImGuiStyle& style, const Theme& t) {
    if (t.light)
        ImGui::StyleColorsLight(&style);
    else
        ImGui::StyleColorsDark(&style);
    ImVec4* c = style.Colors;
    c[ImGuiCol_Text] = straight(t.text_normal);
    c[ImGuiCol_TextDisabled] = straight(t.text_muted);
    c[ImGuiCol_WindowBg] = straight(t.bg_primary);      // panels
    c[ImGuiCol_PopupBg] = straight(t.bg_surface);       // floating windows and pop-ups
    c[ImGuiCol_Border] = straight(t.border);
    c[ImGuiCol_TableRowBgAlt] = straight(t.bg_secondary_alt);
    c[ImGuiCol_ScrollbarBg] = straight(t.bg_tertiary);
    c[ImGuiCol_TextSelectedBg] = straight(scaled(t.accent, 0.7f));
    c[ImGuiCol_NavHighlight] = straight(t.header_primary);
    // Widget states: non-interactive, inactive, hovered, active, open.
    for (auto col : {ImGuiCol_TitleBg, ImGuiCol_TitleBgActive, ImGuiCol_TitleBgCollapsed, ImGuiCol_MenuBarBg})
        c[col] = straight(t.bg_secondary);
    c[ImGuiCol_Separator] = straight(t.border);
    for (auto col : {ImGuiCol_FrameBg, ImGuiCol_Button, ImGuiCol_Tab, ImGuiCol_ScrollbarGrab})
        c[col] = straight(t.input_bg);
    for (auto col : {ImGuiCol_FrameBgHovered, ImGuiCol_ButtonHovered, ImGuiCol_HeaderHovered, ImGuiCol_TabHovered,
                     ImGuiCol_ScrollbarGrabHovered, ImGuiCol_SeparatorHovered})
        c[col] = straight(t.bg_selected);
    for (auto col : {ImGuiCol_FrameBgActive, ImGuiCol_ButtonActive, ImGuiCol_HeaderActive, ImGuiCol_TabActive,
                     ImGuiCol_ScrollbarGrabActive, ImGuiCol_SeparatorActive, ImGuiCol_CheckMark,
                     ImGuiCol_SliderGrab, ImGuiCol_SliderGrabActive})
        c[col] = straight(t.accent);
    c[ImGuiCol_Header] = straight(t.bg_secondary_alt);
    style.WindowRounding = 8.0f;
    style.PopupRounding = 8.0f;
    style.WindowBorderSize = 1.0f;
    style.PopupBorderSize = 1.0f;
}

// The context's theme goes with the context: another context made later at
// the same address starts from the dark theme again.
void forget_theme_on_shutdown(ImGuiContext& context) {
    ImGuiContextHook hook;
    hook.Type = ImGuiContextHookType_Shutdown;
    hook.Callback = [](ImGuiContext* ending, ImGuiContextHook*) {
        std::lock_guard lock(g_themes_mutex);
        themes_by_context().erase(ending);
    };
    ImGui::AddContextHook(&context, &hook);
}

}  // namespace

void Theme::apply_to_visuals(ImGuiContext& context) const {
    ImGuiContext* previous = ImGui::GetCurrentContext();
    ImGui::SetCurrentContext(&context);
    fill_style(ImGui::GetStyle(), *this);
    ImGui::SetCurrentContext(previous);
    bool first = false;
    {
        std::lock_guard lock(g_themes_mutex);
        first = themes_by_context().insert_or_assign(&context, *this).second;
    }
    if (first) forget_theme_on_shutdown(context);
}

Theme current_theme() {
    std::lock_guard lock(g_themes_mutex);
    const auto found = themes_by_context().find(ImGui::GetCurrentContext());
    if (found != themes_by_context().end()) return found->second;
    static const Theme fallback = Theme::from_name("dark");
    return fallback;
}

}  // namespace kestrava::style
