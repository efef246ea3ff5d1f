#pragma once
// A rounded card drawn behind content of any height: the content is laid out
// first, then the fill and outline go beneath it.

#include <functional>
#include <optional>

#include <imgui/imgui.h>

#include "ui/colors.hpp"

namespace kestrava::ui {

// The fixed outline of the message body's cards (premultiplied).
inline constexpr Color32 kCardOutline{19, 18, 17, 31};

struct CardStyle {
    Color32 fill;
    Color32 outline = kCardOutline;
    float margin_x = 16;  // left, and right unless margin_right is set
    float margin_y = 16;  // top, and bottom unless margin_bottom is set
    float rounding = 8;
    ImDrawFlags corners = ImDrawFlags_RoundCornersAll;  // which corners `rounding` rounds
    std::optional<float> margin_right{};
    std::optional<float> margin_bottom{};
    // A soft shadow below the card: none while its alpha is 0.
    float shadow_offset = 0;
    float shadow_blur = 0;
    unsigned char shadow_alpha = 0;
};

// Draws `content` inside a frame `width` wide at the layout cursor and the
// frame behind it; returns the frame's rectangle. `content` gets the width
// inside the margins. Cards nest: each has a draw-list splitter of its own.
ImVec4 framed_card(const CardStyle& style, float width, const std::function<void(float inner)>& content);

}  // namespace kestrava::ui
