#pragma once
// The notice shown instead of sending a message longer than the service
// takes: its length and the limit, both in UTF-16 units, and the dialog's inside.

#include <cstddef>

#include "style/theme.hpp"

namespace kestrava::overlays {

struct TooLong {
    std::size_t length = 0;
    std::size_t limit = 0;
    bool operator==(const TooLong&) const = default;
};

inline constexpr float kTooLongWidth = 398.0f;

// The dialog's inside at kTooLongWidth: title, close glyph, the text and
// "Okay"; sets `close` when the glyph or "Okay" is clicked.
void too_long_dialog(const TooLong& too_long, const style::Theme& theme, bool& close);

}  // namespace kestrava::overlays
