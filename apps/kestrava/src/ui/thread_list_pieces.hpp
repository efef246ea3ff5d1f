#pragma once
// Two pieces of a channel's threads pop-up: its "Create" button and the text
// shown when the channel has no active thread.

#include <optional>

#include "ui/colors.hpp"

namespace kestrava::ui::threads {

// "Create" at the cursor on `fill`, at least 64 by 28; `clicked` is set to
// this frame's click state.
void create_button(Color32 fill, bool& clicked);

// The heading and the hint below it from the cursor, wrapped at `wrap_width`
// (none: the available width).
void empty_state(Color32 text_colour, Color32 heading_colour, std::optional<float> wrap_width = std::nullopt);

}  // namespace kestrava::ui::threads
