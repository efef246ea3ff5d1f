#pragma once
// What the toolkit laid out in a frame but shows only in the next: a window
// measured in its first frame, or one sized to its content whose content
// changed. Read after the frame is rendered.

struct ImGuiContext;

namespace kestrava::window {

// Whether a window of the last frame is shown at its size only from the next
// frame: one appearing (measured now, drawn next), or one that fits its
// content whose content grew or shrank since the size it was given.
bool layout_pending(const ImGuiContext& context);

}  // namespace kestrava::window
