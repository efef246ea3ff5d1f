#pragma once
// The strip on top of the composer while the next message answers one:
// "Replying to" the author, the ping toggle, and the close button.

#include "chat/reply_target.hpp"
#include "ui/palette.hpp"

namespace kestrava::chat {

inline constexpr float kReplyBarHeight = 32.0f;

// The ping toggle's label and hover text for the target's mention flag.
struct MentionToggle {
    const char* label;
    const char* hint;
};
MentionToggle mention_toggle(bool mention);

// Draws the bar at the cursor across `width`; a click on the toggle flips
// the target's ping. Returns whether the close button was clicked.
bool reply_bar(ReplyTarget& target, const Store& store, const ui::Palette& palette, float width);

}  // namespace kestrava::chat
