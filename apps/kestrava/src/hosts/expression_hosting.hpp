#pragma once
// Frame rules around the expression picker and the emoji pop-up: when the
// picker must close, where it hangs, which channel the pop-up serves and when
// a click or Escape closes the pop-up.

#include <cstdint>
#include <optional>

#include "picker/picker_state.hpp"

namespace kestrava::hosts {

using ui::expression::Point;
using ui::expression::Rect;

// The picker belongs to one channel's composer and gives way to the emoji pop-up.
bool picker_must_close(std::optional<std::uint64_t> shown_channel, std::uint64_t picker_channel, bool emoji_popup_open);

// The composer's rectangle of the frame, with the channel it belongs to.
struct ComposerRect {
    std::uint64_t channel = 0;
    Rect rect;
};

// The composer's top-right corner when it is the picker's channel's, else the stored anchor.
Point picker_anchor(std::uint64_t picker_channel, const std::optional<ComposerRect>& composer, Point stored);

// Who opened the emoji pop-up: 0 a reaction on a message, 1 no channel, 2 and 4
// a channel of their own, 3 an answer of the open poll dialog.
struct EmojiPopupTarget {
    std::uint8_t kind = 1;
    std::optional<std::uint64_t> channel;
};

// The channel whose server emoji the pop-up offers, if any.
std::optional<std::uint64_t> emoji_popup_channel(const EmojiPopupTarget& target,
                                                 std::optional<std::uint64_t> poll_dialog_channel);

struct EmojiPopupCloseInput {
    std::uint64_t pass = 0;
    std::uint64_t opened_pass = 0;
    std::optional<Point> clicked_at;  // a press released without dragging, this frame
    bool escape = false;
};

// Escape, or a click outside from the second pass after opening on.
bool emoji_popup_closes(Rect popup, const EmojiPopupCloseInput& input);

}  // namespace kestrava::hosts
