#pragma once
// The main area's panels drawn: each a child window over the rectangle the
// panel carver gave it, filled by the page's rule, its content inside the
// panel's margins.

#include <functional>
#include <optional>

#include "layout/frame_geometry.hpp"
#include "style/theme.hpp"

namespace kestrava::ui::panels {

struct Margins {
    float left = 0, right = 0, top = 0, bottom = 0;
};

struct PanelLook {
    std::optional<style::Colour> fill{};  // none: transparent
    Margins margins{};
    // A header bar keeps the line between it and the area below.
    std::optional<style::Colour> separator_below{};
};

// Runs `body` in the panel; returns the height its content took, margins included.
float panel(const char* id, const layout::Rect& rect, const PanelLook& look, const std::function<void()>& body);

}  // namespace kestrava::ui::panels
