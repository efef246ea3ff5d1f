#include "ui/response.hpp"

#include <imgui/imgui_internal.h>

#include <algorithm>

#include "ui/replayed_part.hpp"

namespace kestrava::ui {

namespace {

Response sense(const ImRect& bb, Id id, Sense sense, bool added) {
    // As ImGui's own ids are when made: an item pressed in one frame, held
    // through the next and released in a third stays active throughout.
    if (sense != Sense::hover) ImGui::KeepAliveID(id);
    Response r;
    r.id = id;
    r.min = bb.Min;
    r.max = bb.Max;
    r.visible = added;
    if (!added) return r;
    if (sense == Sense::hover) {
        // Only looks: a button laid over the row (its close or Done) still takes the pointer.
        r.hovered = ImGui::ItemHoverable(bb, 0);
        return r;
    }
    bool hovered = false, held = false;
    const ImGuiButtonFlags flags = ImGuiButtonFlags_MouseButtonLeft | ImGuiButtonFlags_MouseButtonRight |
                                   ImGuiButtonFlags_PressedOnClickRelease;
    const bool pressed = ImGui::ButtonBehavior(bb, id, &hovered, &held, flags);
    const ImGuiIO& io = ImGui::GetIO();
    r.hovered = hovered;
    r.held = held;
    if (pressed) {
        r.clicked = io.MouseReleased[ImGuiMouseButton_Left];
        r.secondary_clicked = io.MouseReleased[ImGuiMouseButton_Right];
    }
    r.double_clicked = hovered && io.MouseDoubleClicked[ImGuiMouseButton_Left];
    if (sense == Sense::click_and_focus) r.has_focus = ImGui::GetFocusID() == id;
    return r;
}

}  // namespace

Response allocate(ImVec2 size, Sense s, Id id) {
    ImGuiWindow* window = ImGui::GetCurrentWindow();
    const ImVec2 pos = window->DC.CursorPos;
    const ImRect bb(pos, {pos.x + size.x, pos.y + size.y});
    // From the top-left corner only: a scroll bar appearing narrows widgets
    // without changing their identity.
    if (id == 0) id = ImHashData(&bb.Min, sizeof(bb.Min), window->IDStack.back());
    ImGui::ItemSize(size);
    const bool added = ImGui::ItemAdd(bb, id);
    ReplayedPart::note_item(bb, id, ImGuiItemFlags_None);
    return sense(bb, id, s, added);
}

Response allocate_sensing(ImVec2 size, ImVec2 hit_min, ImVec2 hit_max, Sense s, Id id) {
    const ImRect bb(hit_min, hit_max);
    ImGui::ItemSize(size);
    const bool added = ImGui::ItemAdd(bb, id);
    ReplayedPart::note_item(bb, id, ImGuiItemFlags_None);
    return sense(bb, id, s, added);
}

Response interact(ImVec2 min, ImVec2 max, Id id, Sense s) {
    const ImRect bb(min, max);
    const bool added = ImGui::ItemAdd(bb, id, nullptr, ImGuiItemFlags_NoNav);
    ReplayedPart::note_item(bb, id, ImGuiItemFlags_NoNav);
    return sense(bb, id, s, added);
}

void allow_overlap(const Response& response) {
    ImGuiContext& g = *ImGui::GetCurrentContext();
    if (g.HoveredId == response.id) g.HoveredIdAllowOverlap = true;
    if (g.ActiveId == response.id) g.ActiveIdAllowOverlap = true;
}

void pointing_hand_on_hover(const Response& response) {
    if (response.hovered) ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
}

bool released_after_press(Id id) {
    return ImGui::GetCurrentContext()->ActiveIdPreviousFrame == id && ImGui::IsMouseReleased(ImGuiMouseButton_Left);
}

float available_width() { return std::max(ImGui::GetContentRegionAvail().x, 0.0f); }

}  // namespace kestrava::ui
