#pragma once
// The switcher family: the quick switcher's query while it is open, and the
// forward and share dialog.

#include <optional>
#include <string>
#include <utility>

#include "switcher/forward_dialog.hpp"

namespace kestrava::switcher {

struct SwitcherState {
    // The quick switcher's query while it is open; none: closed.
    std::optional<std::string> query;
    // The forward and share dialog while open.
    std::optional<ForwardState> forward;

    // Sharing opens the forward dialog with the text to send.
    void open_share_dialog(std::string text) {
        forward.emplace();
        forward->share_text = std::move(text);
    }
};

}  // namespace kestrava::switcher
