#pragma once
// Where a pop-up's anchor was drawn, kept for the pass it was drawn in, so a
// pop-up laid out later in that pass can follow it.

#include <cstdint>
#include <optional>
#include <string_view>

#include <imgui/imgui.h>

namespace kestrava::ui {

struct AnchorRect {
    ImVec4 rect{0, 0, 0, 0};
    std::uint64_t pass = 0;
};
void save_anchor_rect(std::string_view key, ImVec4 rect);
// The anchor saved under `key` in this pass, if any.
std::optional<AnchorRect> saved_anchor_rect(std::string_view key);

}  // namespace kestrava::ui
