#include "overlays/dialog_frame.hpp"

#include <imgui/imgui_internal.h>

#include <algorithm>
#include <string>

#include "ui/colors.hpp"
#include "ui/modal.hpp"

namespace kestrava::overlays {

namespace {

constexpr ImGuiWindowFlags kPlain = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoSavedSettings |
                                    ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoBackground;

constexpr float kScreenMargin = 8.0f;

// The window's top-left corner, moved so that the window (as large as it was
// last drawn) stays on the screen, 8 points from its edges where it fits. One
// placed wholly off the screen (laid out unseen to be measured) stays there.
ImVec2 on_screen(const Placement& placement, const ImGuiWindow* last, ImVec2 screen) {
    const ImVec2 size{placement.width, placement.height ? *placement.height : last ? last->Size.y : 0.0f};
    const ImVec2 corner{placement.pos.x - placement.pivot.x * size.x, placement.pos.y - placement.pivot.y * size.y};
    if (corner.x + size.x <= 0 || corner.y + size.y <= 0 || corner.x >= screen.x || corner.y >= screen.y) return corner;
    const auto fit = [](float at, float extent, float room) {
        return std::max(kScreenMargin, std::min(at, room - extent - kScreenMargin));
    };
    return {fit(corner.x, size.x, screen.x), fit(corner.y, size.y, screen.y)};
}

}  // namespace

WindowRect framed_window(std::string_view id, const Placement& placement, const FrameLook& look,
                         const std::function<void()>& content) {
    const std::string name(id);
    const ImVec2 screen = ImGui::GetIO().DisplaySize;
    ImGui::SetNextWindowPos(on_screen(placement, ImGui::FindWindowByName(name.c_str()), screen), ImGuiCond_Always);
    ImGuiWindowFlags flags = kPlain;
    if (placement.height) {
        ImGui::SetNextWindowSize({placement.width, *placement.height});
    } else {
        ImGui::SetNextWindowSizeConstraints({placement.width, 0}, {placement.width, screen.y});
        flags |= ImGuiWindowFlags_AlwaysAutoResize;
    }
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, placement.padding);
    ImGui::Begin(name.c_str(), nullptr, flags);
    ImGui::PopStyleVar();
    ImGuiWindow* window = ImGui::GetCurrentWindow();
    ImGui::BringWindowToDisplayFront(window);
    ImDrawList& list = *ImGui::GetWindowDrawList();
    list.ChannelsSplit(2);
    list.ChannelsSetCurrent(1);
    content();
    list.ChannelsSetCurrent(0);
    const WindowRect rect{window->Pos, {window->Pos.x + window->Size.x, window->Pos.y + window->Size.y}};
    ui::paint_panel(list, rect.min, rect.max, look);
    list.ChannelsMerge();
    ImGui::End();
    return rect;
}

ModalReport modal_dialog(std::string_view id, const FrameLook& look, const ModalOptions& options,
                         const std::function<void()>& content) {
    const bool clicked = ui::modal_dialog_frame(
        id, {.fill = look.fill, .border = look.border}, options.width, [&](float) { content(); },
        {.height = options.height, .padding = options.padding, .backdrop_alpha = options.backdrop_alpha});
    return {.pressed_outside = clicked};
}

FrameLook floating_look(const style::Theme& theme) {
    FrameLook look;
    look.fill = ui::imgui(theme.bg_floating);
    look.border = ui::imgui(theme.border);
    return look;
}

}  // namespace kestrava::overlays
