#include "ui/memory.hpp"

#include <imgui/imgui.h>

#include <type_traits>

namespace kestrava::ui {

static_assert(std::is_same_v<Id, ImGuiID>);

void Memory::begin_pass() {
    // Most passes store no temporary value: the map is not walked for none.
    if (!holds_temporaries_) return;
    std::erase_if(entries_, [](const auto& entry) { return entry.second.lifetime == Lifetime::temporary; });
    holds_temporaries_ = false;
}

}  // namespace kestrava::ui
