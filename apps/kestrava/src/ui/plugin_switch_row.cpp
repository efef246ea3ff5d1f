#include "ui/plugin_switch_row.hpp"

#include <imgui/imgui.h>

#include <string>

#include "ui/buttons.hpp"
#include "ui/text.hpp"

namespace kestrava::ui {

bool plugin_switch(bool& state, const Palette& palette, std::string_view label) {
    const bool changed = check_toggle(state, palette).changed;
    ImGui::SameLine(0.0f, 6.0f);
    wrapped(std::string(label), default_font(), palette.header_primary);
    return changed;
}

}  // namespace kestrava::ui
