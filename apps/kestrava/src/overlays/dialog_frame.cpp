#include "overlays/dialog_frame.hpp"

#include <imgui/imgui_internal.h>

#include <string>

#include "ui/colors.hpp"
#include "ui/modal.hpp"

namespace kestrava::overlays {

namespace {

constexpr ImGuiWindowFlags kPlain = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoSavedSettings |
                                    ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoBackground;

// The windows to raise this frame, by id, in order; the hook raises them just
// before the frame is rendered and forgets them.
struct InFront {
    ImVector<ImGuiID> windows;
};

void raise_in_front(ImGuiContext* context, ImGuiContextHook* hook) {
    auto& in_front = *static_cast<InFront*>(hook->UserData);
    for (ImGuiID id : in_front.windows)
        if (ImGuiWindow* window = ImGui::FindWindowByID(id); window && window->Active)
            ImGui::BringWindowToDisplayFront(window);
    (void)context;
    in_front.windows.clear();
}

void forget_in_front(ImGuiContext*, ImGuiContextHook* hook) { IM_DELETE(static_cast<InFront*>(hook->UserData)); }

InFront& in_front_list() {
    ImGuiContext& context = *ImGui::GetCurrentContext();
    for (const ImGuiContextHook& hook : context.Hooks)
        if (hook.Callback == raise_in_front) return *static_cast<InFront*>(hook.UserData);
    auto* list = IM_NEW(InFront)();
    ImGuiContextHook raise;
    raise.Type = ImGuiContextHookType_RenderPre;
    raise.Callback = raise_in_front;
    raise.UserData = list;
    ImGui::AddContextHook(&context, &raise);
    ImGuiContextHook forget;
    forget.Type = ImGuiContextHookType_Shutdown;
    forget.Callback = forget_in_front;
    forget.UserData = list;
    ImGui::AddContextHook(&context, &forget);
    return *list;
}

}  // namespace

void keep_in_front(std::string_view id) {
    const std::string name(id);
    auto& list = in_front_list();
    list.windows.push_back(ImHashStr((name + "##dim").c_str()));
    list.windows.push_back(ImHashStr(name.c_str()));
}

WindowRect framed_window(std::string_view id, const Placement& placement, const FrameLook& look,
                         const std::function<void()>& content) {
    const std::string name(id);
    const ImVec2 screen = ImGui::GetIO().DisplaySize;
    ImGui::SetNextWindowPos(placement.pos, ImGuiCond_Always, placement.pivot);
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
