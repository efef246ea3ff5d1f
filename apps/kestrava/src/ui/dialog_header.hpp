#pragma once
// A dialog's centred title block and a form label with its required-field
// marker. Text arguments are catalogue keys, translated before layout.

#include <string_view>

#include <imgui/imgui.h>

#include "ui/colors.hpp"
#include "ui/text.hpp"

namespace kestrava::ui {

// The key's text wrapped at `wrap_width`, every line centred on `centre_x`,
// its top at `top`; returns the laid-out height.
float paint_centered_text(ImDrawList& list, std::string_view text_key, const FontId& font, Color32 colour, float top,
                          float centre_x, float wrap_width);

// The title ("strong" 24) 25 points below the area's top and the subtitle 8
// below it, both centred in the area's width; returns by how much the two and
// 16 points under them run past the `reserved_height` the caller kept.
float dialog_header(ImDrawList& list, Color32 subtitle_colour, Color32 title_colour, ImVec4 area,
                    std::string_view title_key, float wrap_width, float reserved_height, std::string_view subtitle_key,
                    const FontId& subtitle_font);

// The label ("medium" 16) at (x, y) and a "*" 4 points after it.
void required_field_label(ImDrawList& list, Color32 label_colour, Color32 marker_colour, std::string_view label_key,
                          float x, float y);

}  // namespace kestrava::ui
