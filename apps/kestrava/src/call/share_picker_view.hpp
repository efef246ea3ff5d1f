#pragma once
// The share picker's body inside its dialog: the header, the Screens and
// Applications tabs, the source cards with their thumbnails, the resolution
// and frame-rate chips with their rules, the sound switch and the buttons.

#include <cstdint>
#include <string>
#include <vector>

#include "hosts/call_interface.hpp"

namespace kestrava::call_ui {

inline constexpr float kPickerWidth = 620.0f;
inline constexpr float kSourceGridHeight = 300.0f;  // the most the source cards take before they scroll

// The sources a tab shows, in list order: screens on tab 0, windows on tab 1.
std::vector<const hosts::StreamSource*> sources_on_tab(const std::vector<hosts::StreamSource>& sources,
                                                       std::uint8_t tab);

// The cards' grid in `width`: cards a row and the height it needs for `count` cards.
struct SourceGridShape {
    int per_row = 1;
    float height = 0;
};
SourceGridShape source_grid_shape(std::size_t count, float width);

hosts::PickerChoice share_picker(hosts::PickerView& view);

}  // namespace kestrava::call_ui
