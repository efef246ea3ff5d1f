#include "ui/tooltip.hpp"

#include <imgui/imgui.h>
#include <imgui/imgui_internal.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "ui/context.hpp"
#include "ui/layers.hpp"
#include "ui/text.hpp"
#include "ui/theme_palette.hpp"

namespace kestrava::ui {

namespace {

// A target asking for its tooltip, from the pass the pointer came onto it.
struct Hovered {
    Id target = 0;
    double since = 0.0;               // when the pointer came onto it
    std::uint64_t last_pass = 0;      // the last pass that asked for it
    std::uint64_t layers_opened = 0;  // as many had opened when the pointer came
    bool ended = false;               // pressed, or something opened: no tooltip until the pointer leaves
};

constexpr Id kHoveredTargetsId = 0x74697073;  // "tips"

// The targets asked for in the last pass or this one (seldom more than one).
std::vector<Hovered>& hovered_targets() {
    return context().memory().get_or_insert_with<std::vector<Hovered>>(kHoveredTargetsId, Memory::Lifetime::persistent,
                                                                        [] { return std::vector<Hovered>{}; });
}

// The target's hover, begun now when no pass just before this one asked for it.
Hovered& hover_of(Id target) {
    const std::uint64_t pass = context().pass();
    auto& targets = hovered_targets();
    std::erase_if(targets, [&](const Hovered& h) { return h.last_pass + 1 < pass; });
    auto found = std::ranges::find(targets, target, &Hovered::target);
    if (found == targets.end()) {
        targets.push_back({target, ImGui::GetTime(), pass, layers_opened(), false});
        return targets.back();
    }
    found->last_pass = pass;
    return *found;
}

// A button held or let go in this pass: a press, however short, lands on the hovered target.
bool pointer_pressed() {
    const ImGuiIO& io = ImGui::GetIO();
    for (int button = 0; button < IM_ARRAYSIZE(io.MouseDown); ++button)
        if (io.MouseDown[button] || io.MouseReleased[button]) return true;
    return false;
}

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

void tooltip_label(std::string_view text) {
    label(std::string(text), default_font(14.0f), current_ui_palette().text_normal);
}

}  // namespace

bool tooltip_may_show(Id target) {
    Hovered& hover = hover_of(target);
    if (pointer_pressed() || layers_opened() != hover.layers_opened) hover.ended = true;
    return !hover.ended;
}

bool tooltip_on_hover(const Response& response, const std::function<void()>& content, float delay) {
    if (!response.hovered) return false;
    if (!tooltip_may_show(response.id)) return false;
    if (ImGui::GetTime() - hover_of(response.id).since < delay) {
        context().request_repaint();
        return false;
    }
    begin_tooltip();
    content();
    ImGui::EndTooltip();
    return true;
}

bool tooltip_text_on_hover(const Response& response, const std::string& text, float delay) {
    return tooltip_on_hover(response, [&] { tooltip_label(text); }, delay);
}

void tooltip_text(std::string_view text) {
    const Id target = ImHashData(text.data(), text.size(), ImGui::GetCurrentContext()->LastItemData.ID);
    if (!tooltip_may_show(target)) return;
    begin_tooltip();
    tooltip_label(text);
    ImGui::EndTooltip();
}

}  // namespace kestrava::ui
