#pragma once
// The image viewer over the whole window: the picture as large as fits (never
// enlarged) on a dark backdrop, a toolbar under it, and a zoom that is kept
// per link while the viewer closes and opens again.

#include <optional>
#include <string>

#include <imgui/imgui.h>

#include "style/theme.hpp"
#include "ui/palette.hpp"

namespace kestrava::overlays {

struct ViewedImage {
    std::string url;                          // the still picture
    std::string link;                         // copied and opened; the zoom's identity
    std::optional<std::string> animated_url;  // an animated form, when there is one
    std::optional<ImVec2> size;               // pixels, as the message gave them
};

// The zoom remembered for one link; a value above 0 means zoomed.
struct ZoomMemory {
    std::string link;
    float zoom = 0.0f;
};

// 86 % of the screen's width by 80 % of its height.
ImVec2 largest_picture(ImVec2 screen);
// `base` shrunk to fit `largest`, keeping its shape; never enlarged.
ImVec2 fitted_size(ImVec2 base, ImVec2 largest);
// The remembered zoom when it belongs to `link`, else 0.
float zoom_for(const ZoomMemory& memory, const std::string& link);

struct ViewerOutcome {
    bool close = false;
    bool link_copied = false;
    bool open_link = false;
};

// One frame of the open viewer over a screen of `screen` points.
ViewerOutcome run_image_viewer(const ViewedImage& image, ImVec2 screen, const style::Theme& theme,
                               const ui::Palette& palette, bool escape);

}  // namespace kestrava::overlays
