/*
 * Cuts strips off a page's remaining rectangle, so each call sees just what earlier calls left,
 * and works out the bottom bar's height and the panels' shared fill.
 */
#include "layout/panels.hpp"

#include <algorithm>
#include <cmath>

namespace kestrava::layout {

Rect PanelCarver::top(float height) {
    const float h = std::clamp(height, 0.0f, rest_.height());
    const Rect strip{rest_.x0, rest_.y0, rest_.x1, rest_.y0 + h};
    rest_.y0 += h;
    return strip;
}

Rect PanelCarver::bottom(float content_height) {
    const float h = std::clamp(std::max(content_height, kBottomBarMinHeight), 0.0f, rest_.height());
    const Rect strip{rest_.x0, rest_.y1 - h, rest_.x1, rest_.y1};
    rest_.y1 -= h;
    return strip;
}

Rect PanelCarver::right(float width) {
    const float w = std::clamp(width, 0.0f, rest_.width());
    const Rect strip{rest_.x1 - w, rest_.y0, rest_.x1, rest_.y1};
    rest_.x1 -= w;
    return strip;
}

bool BottomBarHeight::settle(float drawn) {
    const float next = std::max(std::ceil(drawn), kBottomBarMinHeight);
    // Heights are compared after rounding up: from 20, a drawn 64.3 becomes 65 and asks for a new
    // layout, then 64.6 is 65 again and the frame settles.
    if (std::abs(next - used) < 0.5f) return false;
    used = next;
    return true;
}

std::optional<style::Colour> panel_fill(const style::Theme& theme) {
    if (theme.gradient && !theme.gradient->stops.empty()) return std::nullopt;
    return theme.bg_primary;
}

}  // namespace kestrava::layout
