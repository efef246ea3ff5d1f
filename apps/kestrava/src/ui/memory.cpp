/*
 * Drops temporary values as a pass begins, and fails the build if Id and ImGui's id type differ.
 */
#include "ui/memory.hpp"

#include <imgui/imgui.h>

#include <type_traits>

namespace kestrava::ui {

static_assert(std::is_same_v<Id, ImGuiID>);

void Memory::begin_pass() {
    if (!may_hold_temporary_) return;
    std::erase_if(entries_, [](const auto& entry) { return entry.second.lifetime == Lifetime::temporary; });
    may_hold_temporary_ = false;
}

}  // namespace kestrava::ui
