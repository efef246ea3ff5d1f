#include "ui/tooltip.hpp"

#include <imgui/imgui.h>
#include <imgui/imgui_internal.h>

#include "ui/context.hpp"
#include "ui/text.hpp"
#include "ui/theme_palette.hpp"

namespace kestrava::ui {

namespace {

struct HoverStart {
    double since = 0.0;
};

// The window padding as the theme set it, before any region pushed its own.
ImVec2 theme_window_padding() {
    const ImGuiContext& g = *ImGui::GetCurrentContext();
    for (const ImGuiStyleMod& pushed : g.StyleVarStack)
        if (pushed.VarIdx == ImGuiStyleVar_WindowPadding) return {pushed.BackupFloat[0], pushed.BackupFloat[1]};
    return g.Style.WindowPadding;
}

// A tooltip keeps the theme's padding even inside a region without any (the
// settings window), where its background would shrink to the text's own lines.
void begin_tooltip() {
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, theme_window_padding());
    ImGui::BeginTooltip();
    ImGui::PopStyleVar();
}

}  // namespace

bool tooltip_on_hover(const Response& response, const std::function<void()>& content, float delay) {
    Memory& memory = context().memory();
    if (!response.hovered) {
        memory.remove<HoverStart>(response.id);
        return false;
    }
    const double now = ImGui::GetTime();
    const auto& start = memory.get_or_insert_with<HoverStart>(response.id, Memory::Lifetime::persistent,
                                                              [&] { return HoverStart{now}; });
    if (now - start.since < delay) {
        context().request_repaint();
        return false;
    }
    begin_tooltip();
    content();
    ImGui::EndTooltip();
    return true;
}

namespace {
void tooltip_label(std::string_view text) {
    label(std::string(text), default_font(14.0f), current_ui_palette().text_normal);
}
}  // namespace

bool tooltip_text_on_hover(const Response& response, const std::string& text, float delay) {
    return tooltip_on_hover(response, [&] { tooltip_label(text); }, delay);
}

void tooltip_text(std::string_view text) {
    begin_tooltip();
    tooltip_label(text);
    ImGui::EndTooltip();
}

}  // namespace kestrava::ui
