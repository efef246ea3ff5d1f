#pragma once
// Setting rows of a plugin on the plugin settings page: an on/off setting (a
// switch, a 6-point gap and the setting's label on one row) and a choice
// setting (its label and a drop-down of the options).

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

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

// A choice option: its stored value and its label.
using PluginChoiceOption = std::pair<std::string_view, std::string_view>;

// What the closed drop-down shows: the label of the option whose value is
// `current`, else `current` itself.
std::string plugin_choice_text(std::span<const PluginChoiceOption> options, std::string_view current);

// The label, then a 220-wide drop-down identified by ("setting", plugin, key);
// the value of the option clicked this frame (the selected one too).
std::optional<std::string> plugin_select_setting(const Palette& palette, std::size_t plugin, std::string_view key,
                                                 std::string_view label, std::span<const PluginChoiceOption> options,
                                                 std::string_view current);

}  // namespace kestrava::ui
