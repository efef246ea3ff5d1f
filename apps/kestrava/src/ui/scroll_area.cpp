#include "ui/scroll_area.hpp"

#include <imgui/imgui_internal.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "ui/child_window.hpp"
#include "ui/context.hpp"

namespace kestrava::ui {

namespace {

struct ScrollMemory {
    float content_height = 0.0f;
    bool at_bottom = true;
    float left_at = 0.0f;  // the offset this area asked for at the end of the last frame
    std::optional<float> glide_from;
    float glide_to = 0.0f;
    double glide_start = 0.0;
    ChildWindowName child;
};

thread_local bool content_held_at_end = false;

float ease_out(float t) { return 1.0f - (1.0f - t) * (1.0f - t); }

// The height of the content laid out this frame so far.
float laid_out_height(const ImGuiWindow& window) { return IM_FLOOR(window.DC.CursorMaxPos.y - window.DC.CursorStartPos.y); }

// The scroll range of the content laid out this frame: ImGui's own still
// measures the last frame's content until the next Begin.
float scroll_max_of_this_frame(const ImGuiWindow& window) {
    return std::max(0.0f, laid_out_height(window) + window.WindowPadding.y * 2.0f - window.InnerRect.GetHeight());
}

// ImGui takes this frame's content size and a scroll set now only at the next
// frame: until one is drawn, the window shows the content at the old offset and
// range (a history that arrived shorter than its placeholder, say).
bool unsettled(const ImGuiWindow& window, float target) {
    const float laid_out = laid_out_height(window);
    const float next_scroll = std::clamp(target, 0.0f, scroll_max_of_this_frame(window));
    return std::abs(laid_out - window.ContentSize.y) > 0.5f || std::abs(next_scroll - window.Scroll.y) > 0.5f;
}

}  // namespace

ScrollAreaOutput scroll_area(std::string_view id, const ScrollAreaOptions& options, const std::function<void()>& content) {
    const std::string name(id);
    const Id key = ImGui::GetID(name.c_str());
    auto& m = context().memory().get_or_insert_with<ScrollMemory>(key, Memory::Lifetime::persistent,
                                                                  [] { return ScrollMemory{}; });
    const float width = options.width > 0.0f ? options.width : ImGui::GetContentRegionAvail().x;
    const float height = options.content_height
                             ? std::min(*options.content_height, options.max_height)
                             : std::max(options.min_scrolled_size.y, std::min(m.content_height, options.max_height));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, {0, 0});
    begin_child(m.child, key, nullptr, {std::max(width, options.min_scrolled_size.x), height}, false,
                ImGuiWindowFlags_NoBackground);
    ImGui::PopStyleVar();
    ImGuiWindow* window = ImGui::GetCurrentWindow();

    // The user scrolled up (wheel, scroll bar) since the last frame: it no
    // longer holds to the bottom. A shrunken content's clamp is not a move.
    if (window->Scroll.y < m.left_at - 0.5f && window->Scroll.y < window->ScrollMax.y - 0.5f) m.at_bottom = false;

    const double now = ImGui::GetTime();
    if (options.offset_y) {
        ImGui::SetScrollY(*options.offset_y);
        m.glide_from.reset();
    }
    if (options.scroll_to_y) {
        m.glide_from = window->Scroll.y;
        m.glide_to = *options.scroll_to_y;
        m.glide_start = now;
    }
    if (m.glide_from) {
        const float t = options.glide_time > 0 ? std::clamp(static_cast<float>((now - m.glide_start) / options.glide_time), 0.0f, 1.0f) : 1.0f;
        ImGui::SetScrollY(*m.glide_from + (m.glide_to - *m.glide_from) * ease_out(t));
        if (t >= 1.0f) m.glide_from.reset();
        else context().request_repaint();
    }

    const bool holds_end = options.stick_to_bottom && m.at_bottom && !options.offset_y && !m.glide_from;
    const bool outer_held = std::exchange(content_held_at_end, holds_end);
    content();
    content_held_at_end = outer_held;

    ScrollAreaOutput out;
    // This frame's content, which ImGui's own size gives only from the next
    // frame: an area fitted to its content takes its height a frame sooner, so
    // a scroll asked for on the frame it opens (a list's selected row, centred)
    // is worked out against the height it shows.
    m.content_height = laid_out_height(*window);
    const float max_y = ImGui::GetScrollMaxY();
    // To the end of this frame's content, so the next frame starts there rather than a frame behind.
    if (holds_end) ImGui::SetScrollY(std::max(max_y, scroll_max_of_this_frame(*window)));
    out.offset_y = window->Scroll.y;
    out.max_offset_y = max_y;
    out.content_size = window->ContentSize;
    out.inner_rect = {window->InnerRect.Min.x, window->InnerRect.Min.y, window->InnerRect.Max.x, window->InnerRect.Max.y};
    out.visible = {window->Scroll.x, window->Scroll.y, window->Scroll.x + window->InnerRect.GetWidth(),
                   window->Scroll.y + window->InnerRect.GetHeight()};
    // ImGui applies a scroll set now at the next frame; judge "at the bottom" by the target.
    const float target = window->ScrollTarget.y < FLT_MAX ? window->ScrollTarget.y : window->Scroll.y;
    m.at_bottom = target >= max_y - 1.0f;
    m.left_at = target;
    if (unsettled(*window, target)) context().request_repaint();
    ImGui::EndChild();
    return out;
}

bool scroll_area_holds_end() { return content_held_at_end; }

void scroll_to_last_item_centered() {
    const float centre = (ImGui::GetItemRectMin().y + ImGui::GetItemRectMax().y) * 0.5f;
    ImGui::SetScrollFromPosY(centre - ImGui::GetWindowPos().y, 0.5f);
}

}  // namespace kestrava::ui
