#include "ui/popup_place.hpp"

#include <imgui/imgui_internal.h>

#include <algorithm>

#include "ui/context.hpp"
#include "ui/popup_named.hpp"

namespace kestrava::ui {

namespace {

struct Span {
    float start, end;
};

// Along the side: after the anchor (below, right) unless only the other side has room.
float along(Span anchor, float size, Span bounds, float gap, bool after) {
    const float after_pos = anchor.end + gap, before_pos = anchor.start - gap - size;
    const bool fits_after = after_pos + size <= bounds.end, fits_before = before_pos >= bounds.start;
    if (fits_after != fits_before) return fits_after ? after_pos : before_pos;
    if (fits_after) return after ? after_pos : before_pos;
    // Room on neither side: the roomier one (the shift inside does the rest).
    return bounds.end - anchor.end >= anchor.start - bounds.start ? after_pos : before_pos;
}

// Across the side: from the anchor's start, or ending at its end when that passes the edge.
float across(Span anchor, float size, Span bounds) {
    if (anchor.start + size <= bounds.end) return anchor.start;
    return anchor.end - size;
}

float inside(float pos, float size, Span bounds) { return std::clamp(pos, bounds.start, std::max(bounds.start, bounds.end - size)); }

}  // namespace

ImVec2 place_popup(const PopupAnchor& anchor, ImVec2 size, ImVec4 bounds) {
    const Span ax{anchor.rect.x, anchor.rect.z}, ay{anchor.rect.y, anchor.rect.w};
    const Span bx{bounds.x, bounds.z}, by{bounds.y, bounds.w};
    ImVec2 pos;
    switch (anchor.side) {
    case PopupSide::below:
    case PopupSide::above:
        pos = {across(ax, size.x, bx), along(ay, size.y, by, anchor.gap, anchor.side == PopupSide::below)};
        break;
    case PopupSide::right:
    case PopupSide::left:
        pos = {along(ax, size.x, bx, anchor.gap, anchor.side == PopupSide::right), across(ay, size.y, by)};
        break;
    }
    return {inside(pos.x, size.x, bx), inside(pos.y, size.y, by)};
}

ImVec4 popup_bounds() {
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    return {kPopupMargin, kPopupMargin, display.x - kPopupMargin, display.y - kPopupMargin};
}

ImVec2 place_named_popup(const char* name, const PopupAnchor& anchor) {
    ImGuiWindow* window = ImGui::FindWindowByName(name);
    if (!window) return place_popup(anchor, {0, 0}, popup_bounds());  // ImGui hides a new window's first frame
    if (!window->WasActive) {
        // ImGui counts this down before it reads it: 2 hides this frame only.
        window->HiddenFramesCannotSkipItems = std::max<ImS8>(window->HiddenFramesCannotSkipItems, 2);
        context().request_repaint();
    }
    return place_popup(anchor, window->SizeFull, popup_bounds());
}

}  // namespace kestrava::ui
