#pragma once
// The hosts' dialogs: a dimmed backdrop, and the body inside a margin.

#include <functional>
#include <string_view>

namespace kestrava::app {

inline constexpr float kHostDialogMargin = 20.0f;

// Runs `body` with the width inside the margins; true when the backdrop was clicked.
bool host_dialog(std::string_view id, float width, const std::function<void(float inner_width)>& body);

}  // namespace kestrava::app
