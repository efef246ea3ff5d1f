#pragma once
// One on/off setting of a plugin on the plugin settings page: a switch, a
// 6-point gap and the setting's label on one row.

#include <string_view>

#include "ui/palette.hpp"

namespace kestrava::ui {

// The switch bound to `state` and the label; true when the switch flipped.
bool plugin_switch(bool& state, const Palette& palette, std::string_view label);

// Flipping the switch replaces the stored value (a boolean, a number or a
// text) by the new state as a boolean; a frame without a change leaves it alone.
template <class StoredValue>
void plugin_switch_row(bool& state, const Palette& palette, StoredValue& stored, std::string_view label) {
    if (plugin_switch(state, palette, label)) stored = state;
}

}  // namespace kestrava::ui
