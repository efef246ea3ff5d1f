#include "window/layout_settling.hpp"

#include <imgui/imgui.h>
#include <imgui/imgui_internal.h>

#include <algorithm>
#include <cmath>

namespace kestrava::window {
namespace {

bool appearing(const ImGuiWindow& window) { return window.Active && window.HiddenFramesCannotSkipItems > 0; }

// The toolkit sizes such a window from the content the frame before laid out:
// content that changed since gives the window another size in the next frame.
bool fitted_size_changes(const ImGuiWindow& window) {
    if (!window.Active || window.Hidden || (window.Flags & ImGuiWindowFlags_AlwaysAutoResize) == 0) return false;
    const auto laid_out = [&](float explicit_size, float cursor_max, float ideal_max, float start) {
        return explicit_size != 0.0f ? explicit_size : std::floor(std::max(cursor_max, ideal_max) - start);
    };
    const float width = laid_out(window.ContentSizeExplicit.x, window.DC.CursorMaxPos.x, window.DC.IdealMaxPos.x,
                                 window.DC.CursorStartPos.x);
    const float height = laid_out(window.ContentSizeExplicit.y, window.DC.CursorMaxPos.y, window.DC.IdealMaxPos.y,
                                  window.DC.CursorStartPos.y);
    return width != window.ContentSizeIdeal.x || height != window.ContentSizeIdeal.y;
}

}  // namespace

bool layout_pending(const ImGuiContext& context) {
    return std::ranges::any_of(context.Windows, [](const ImGuiWindow* window) {
        return appearing(*window) || fitted_size_changes(*window);
    });
}

}  // namespace kestrava::window
