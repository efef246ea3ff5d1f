#pragma once
// A page's panels as numbers: a region carved, in the order the page adds
// them, into header bars along the top, bottom bars, exact-width side panels
// on the right and the central rest; and the fill they share.

#include <optional>

#include "layout/frame_geometry.hpp"
#include "style/theme.hpp"

namespace kestrava::layout {

inline constexpr float kHeaderBarHeight = 48.0f;
inline constexpr float kBottomBarMinHeight = 20.0f;

// Each call takes its strip off what is left; `rest()` is the central panel.
class PanelCarver {
public:
    explicit PanelCarver(Rect region) : rest_(region) {}
    // A top strip of exactly `height` (48 for a header bar), no higher than what is left.
    Rect top(float height = kHeaderBarHeight);
    // A bottom bar as high as its content, at least 20.
    Rect bottom(float content_height);
    // A right side panel of exactly `width`, no wider than what is left.
    Rect right(float width);
    const Rect& rest() const { return rest_; }

private:
    Rect rest_;
};

// A bottom bar's height is known only once it has drawn: the last frame's is
// used, and a height that changed asks for the frame to be laid out again.
struct BottomBarHeight {
    float used = kBottomBarMinHeight;
    // The content's height as drawn; true when the frame must be laid out again.
    bool settle(float drawn);
};

// Main-area panels are filled with bg_primary unless the theme paints a
// background gradient, which then shows through; none: transparent.
std::optional<style::Colour> panel_fill(const style::Theme& theme);

}  // namespace kestrava::layout
