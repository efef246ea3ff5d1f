/*
 * Stores a rectangle under a hashed key, stamped with the current pass, and hands it back only
 * while that pass lasts.
 */
#include "ui/anchors.hpp"

#include <imgui/imgui_internal.h>

#include "ui/context.hpp"

namespace kestrava::ui {

void save_anchor_rect(std::string_view key, ImVec4 rect) {
    context().memory().insert_temp(ImHashStr(key.data(), key.size()), AnchorRect{rect, context().pass()});
}

std::optional<AnchorRect> saved_anchor_rect(std::string_view key) {
    const AnchorRect* saved = context().memory().get<AnchorRect>(ImHashStr(key.data(), key.size()));
    // A leftover from an earlier pass counts as absent.
    if (!saved || saved->pass != context().pass()) return std::nullopt;
    return *saved;
}

}  // namespace kestrava::ui
