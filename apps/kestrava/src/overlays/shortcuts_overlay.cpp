#include "overlays/shortcuts_overlay.hpp"

#include <algorithm>

namespace kestrava::overlays {

ImVec2 shortcuts_overlay_size(ImVec2 screen) {
    const float width = std::min(std::clamp(0.8f * screen.x, 800.0f, 950.0f), screen.x - 32.0f);
    return {width, 0.8f * screen.y};
}

}  // namespace kestrava::overlays
