#include "overlays/dialog_frame.hpp"

#include <imgui/imgui_internal.h>

#include <algorithm>
#include <string>

#include "ui/colors.hpp"
#include "ui/layers.hpp"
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

// How far the frame reaches: into the window's clip rectangle, which the
// toolkit sets half the side padding inside the window's edges, or to the
// window's edges, where a window the person resizes has its grip.
enum class FrameReach : unsigned char { clip_rect, window_edges };

// Raises the current window and runs `content` over the frame of `look`,
// painted behind it once the window's size is known.
WindowRect framed_content(const FrameLook& look, FrameReach reach, const std::function<void()>& content) {
    ImGuiWindow* window = ImGui::GetCurrentWindow();
    ImGui::BringWindowToDisplayFront(window);
    ImDrawList& list = *ImGui::GetWindowDrawList();
    list.ChannelsSplit(2);
    list.ChannelsSetCurrent(1);
    content();
    list.ChannelsSetCurrent(0);
    const WindowRect rect{window->Pos, {window->Pos.x + window->Size.x, window->Pos.y + window->Size.y}};
    if (reach == FrameReach::window_edges) list.PushClipRect(rect.min, rect.max, false);
    ui::paint_panel(list, rect.min, rect.max, look);
    if (reach == FrameReach::window_edges) list.PopClipRect();
    list.ChannelsMerge();
    return rect;
}

constexpr float kGripSize = 18.0f;
constexpr float kStripKeptOnScreen = 48.0f;

// Where a held handle started: the window's corner or size when it was pressed.
ImVec2 value_at_press(ImGuiWindow& window, ImGuiID handle, ImVec2 now) {
    ImGuiStorage& storage = window.StateStorage;
    const ImGuiID x = ImHashStr("x", 0, handle), y = ImHashStr("y", 0, handle);
    if (ImGui::IsItemActivated()) {
        storage.SetFloat(x, now.x);
        storage.SetFloat(y, now.y);
    }
    return {storage.GetFloat(x, now.x), storage.GetFloat(y, now.y)};
}

// The strip along the top edge (down to the title's height) moves the window;
// the grip in the lower right corner resizes it, no smaller than the minimum.
// Made after the content, so that the content's own buttons in the strip win.
void move_and_resize_handles(ImGuiWindow& window, const MovableSizing& sizing) {
    const ImGuiIO& io = ImGui::GetIO();
    const ImVec2 dragged{io.MousePos.x - io.MouseClickedPos[0].x, io.MousePos.y - io.MouseClickedPos[0].y};
    const ImVec2 back = ImGui::GetCursorScreenPos();
    // The handles reach the window's edges, past its clip rectangle.
    ImGui::PushClipRect(window.Pos, {window.Pos.x + window.Size.x, window.Pos.y + window.Size.y}, false);

    const float strip = sizing.padding.y + kTitleStripHeight;
    ImGui::SetCursorScreenPos(window.Pos);
    ImGui::InvisibleButton("##move", {window.Size.x, strip});
    const ImVec2 corner = value_at_press(window, ImGui::GetItemID(), window.Pos);
    if (ImGui::IsItemActive()) {
        // Some of the strip stays on the screen, so that the window can always be taken back.
        const ImVec2 screen = io.DisplaySize;
        const float x = std::clamp(corner.x + dragged.x, kStripKeptOnScreen - window.Size.x, screen.x - kStripKeptOnScreen);
        const float y = std::clamp(corner.y + dragged.y, 0.0f, std::max(screen.y - strip, 0.0f));
        ImGui::SetWindowPos(&window, {x, y});
    }

    ImGui::SetCursorScreenPos({window.Pos.x + window.Size.x - kGripSize, window.Pos.y + window.Size.y - kGripSize});
    ImGui::InvisibleButton("##resize", {kGripSize, kGripSize});
    const ImVec2 size = value_at_press(window, ImGui::GetItemID(), window.Size);
    if (ImGui::IsItemHovered() || ImGui::IsItemActive()) ImGui::SetMouseCursor(ImGuiMouseCursor_ResizeNWSE);
    if (ImGui::IsItemActive())
        ImGui::SetWindowSize(&window, {std::max(size.x + dragged.x, sizing.min_size.x),
                                       std::max(size.y + dragged.y, sizing.min_size.y)});
    ImGui::PopClipRect();
    ImGui::SetCursorScreenPos(back);
}

// Three short diagonal strokes in the lower right corner, where the window is resized.
void paint_resize_grip(ImDrawList& list, ImVec2 corner, ImU32 colour) {
    constexpr float kInset = 5.0f;
    const ImVec2 tip{corner.x - kInset, corner.y - kInset};
    list.PushClipRectFullScreen();
    for (const float reach : {12.0f, 8.0f, 4.0f})
        list.AddLine({tip.x - reach, tip.y}, {tip.x, tip.y - reach}, colour, 1.5f);
    list.PopClipRect();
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
    const WindowRect rect = framed_content(look, FrameReach::clip_rect, content);
    ImGui::End();
    return rect;
}

WindowRect movable_window(std::string_view id, const MovableSizing& sizing, const FrameLook& look,
                          const std::function<void()>& content) {
    const std::string name(id);
    const ImVec2 screen = ImGui::GetIO().DisplaySize;
    ImGui::SetNextWindowPos({screen.x / 2, screen.y / 2}, ImGuiCond_FirstUseEver, {0.5f, 0.5f});
    ImGui::SetNextWindowSize(sizing.first_size, ImGuiCond_FirstUseEver);
    // The window moves and resizes by handles of its own (the toolkit's would
    // lose the press to whatever lies under the window).
    constexpr ImGuiWindowFlags kMovable = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                                          ImGuiWindowFlags_NoScrollWithMouse | ImGuiWindowFlags_NoSavedSettings |
                                          ImGuiWindowFlags_NoBackground;
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, sizing.padding);
    ImGui::Begin(name.c_str(), nullptr, kMovable);
    ImGui::PopStyleVar();
    ui::join_layers(ui::Order::foreground, ui::Keyboard::from_press);
    const WindowRect rect = framed_content(look, FrameReach::window_edges, content);
    move_and_resize_handles(*ImGui::GetCurrentWindow(), sizing);
    paint_resize_grip(*ImGui::GetWindowDrawList(), rect.max, sizing.grip);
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
