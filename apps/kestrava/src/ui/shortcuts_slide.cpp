#include "ui/shortcuts_slide.hpp"

namespace kestrava::ui {

ImVec2 shortcuts_slide_offset(float f, float sheet_top, float clip_bottom) {
    return {0, -f * (clip_bottom - sheet_top)};
}

motion::Effect shortcuts_slide(float sheet_top, float clip_bottom) {
    // The layers' slide moves the shapes by the offset × (1 − eased progress): f.
    return {.kind = 1, .offset = shortcuts_slide_offset(1, sheet_top, clip_bottom), .key = 0};
}

}  // namespace kestrava::ui
