#pragma once
// How a person is drawn: the round avatar with its fallback of coloured
// initials, the presence dot, its label, the platform glyphs, and the shaped
// server-rail icon.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <imgui/imgui.h>

#include "text_render/paint/image.hpp"
#include "ui/colors.hpp"
#include "ui/image_loader.hpp"

namespace kestrava::ui {

class PartInputs;

// Paints the avatar into the square [min, max]: the image at `url` when given,
// else a circle in the name's fallback colour with its initial in white.
void avatar(ImDrawList& list, ImVec2 min, ImVec2 max, const std::optional<std::string>& url, std::string_view name);
// What `avatar` of that size draws from besides its place, for a replayed part (ui/replayed_part.hpp).
void add_avatar_inputs(PartInputs& inputs, ImVec2 size, const std::optional<std::string>& url, std::string_view name);

// Avatars already cut round: a loader that serves, for an avatar URL, a
// texture made once from the decoded image by `round_masked` and kept with
// it. While it answers anything but ready (or none is installed) the avatar
// is cut round by a mesh over the plain image: 4 vertices against some forty.
void set_round_avatar_loader(ImageLoader loader);
// The image inside its inscribed circle (an ellipse when not square) with a
// one-pixel soft edge; premultiplied pixels, so every channel is scaled.
ondrel::image::ColorImage round_masked(const ondrel::image::ColorImage& image);

// The translated label of a status text.
std::string status_text(std::string_view status);

// The presence indicator; `background` is the colour behind it (ring and cut-outs).
void paint_status_dot(ImDrawList& list, std::string_view status, Color32 background, ImVec2 centre, float radius);

// Platform kinds: 0 desktop, 1 mobile, 2 web, 3 and above console.
void paint_platform_glyph(ImDrawList& list, ImVec2 min, ImVec2 max, unsigned char kind, Color32 color);

struct PlatformPresence {
    unsigned char kind = 0;
    std::string label;   // "Desktop", "Mobile" …
    std::string status;  // the status on that platform
};
// One 12 × 12 glyph per platform from (x, centre_y), 3 points apart, with a
// tooltip over the strip; returns the width used.
float platform_dots(ImDrawList& list, const std::vector<PlatformPresence>& platforms, bool by_status, Color32 color,
                    ImVec2 position);

// The image at `url` clipped to the rail icon outline with a one-pixel soft
// edge; false (nothing drawn) while it is loading or when it failed.
bool paint_rail_icon(ImDrawList& list, ImVec2 min, ImVec2 max, std::string_view url);

}  // namespace kestrava::ui
