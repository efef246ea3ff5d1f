#pragma once
// Scroll areas whose offset the program may set, that report the visible part
// of their content, can stick to the bottom (chat) and glide to a position.

#include <functional>
#include <limits>
#include <optional>
#include <string_view>

#include <imgui/imgui.h>

namespace kestrava::ui {

struct ScrollAreaOptions {
    float max_height = std::numeric_limits<float>::infinity();  // grows with its content up to this
    float width = 0.0f;                                           // 0: the available width
    ImVec2 min_scrolled_size{64.0f, 64.0f};
    // The content's height when the caller knows it before drawing (a list of
    // fixed-height rows): the area takes it, up to `max_height`, from the first
    // frame on, in place of the last frame's measure and the minimum.
    std::optional<float> content_height{};
    bool stick_to_bottom = false;      // stays at the bottom while it was there
    std::optional<float> offset_y{};     // jump to this offset now
    std::optional<float> scroll_to_y{};  // glide to this offset
    float glide_time = 0.25f;
};

struct ScrollAreaOutput {
    float offset_y = 0.0f;
    float max_offset_y = 0.0f;
    ImVec2 content_size{0, 0};
    // The visible part of the content, in content coordinates (0, 0 at the content's top-left).
    ImVec4 visible{0, 0, 0, 0};
    ImVec4 inner_rect{0, 0, 0, 0};  // on screen
};

ScrollAreaOutput scroll_area(std::string_view id, const ScrollAreaOptions& options, const std::function<void()>& content);

// Within a scroll area's content: the area ends this frame at its content's
// end (it sticks to the bottom, stood there and is not being moved), whatever
// the content or the area's height does in this frame.
bool scroll_area_holds_end();

// Asks the enclosing scroll area to bring the last widget into view, centred.
void scroll_to_last_item_centered();

}  // namespace kestrava::ui
