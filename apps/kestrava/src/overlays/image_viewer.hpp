#pragma once
// The image viewer over the whole window: the picture as large as fits (never
// enlarged) on a dark backdrop, a toolbar under it, and a zoom that is kept
// per link while the viewer closes and opens again.

#include <optional>
#include <string>

#include <imgui/imgui.h>

#include "style/theme.hpp"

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
// The scale that fits `base` into `largest`: the smaller ratio (one that is
// not a number gives way to the other), at most 1.
float fit_scale(ImVec2 base, ImVec2 largest);
// `base` shrunk to fit `largest`, keeping its shape; never enlarged.
ImVec2 fitted_size(ImVec2 base, ImVec2 largest);
// The zoom a click on the fitted picture asks for at fit scale `scale`:
// 1 / scale (the picture's own size), from 2 to 6 times.
float click_zoom(float scale);
// The zoom after a wheel step `wheel` at interface zoom `ui_scale`, from 1.25 to 12 times.
float wheel_zoom(float zoom, float wheel, float ui_scale);
// The zoomed picture's top-left corner: centred on an axis where it fits the
// window, else as far across as the pointer is (the centre without one).
ImVec2 zoomed_origin(ImVec2 shown, ImVec2 window, std::optional<ImVec2> pointer);
// The remembered zoom when it belongs to `link`, else 0.
float zoom_for(const ZoomMemory& memory, const std::string& link);

struct ViewerOutcome {
    bool close = false;
    bool link_copied = false;
    bool open_link = false;
    bool copy_image = false;
};

// One frame of the open viewer over a screen of `screen` points: fitted, the
// picture over "Open in Browser", "Copy Link" and "Copy Image"; zoomed, the
// picture at the zoom following the pointer. Escape and a click unzoom, then close.
// `ui_scale` is the interface zoom the wheel's steps are divided by.
ViewerOutcome run_image_viewer(const ViewedImage& image, ImVec2 screen, const style::Theme& theme, float ui_scale,
                               bool escape);

}  // namespace kestrava::overlays
