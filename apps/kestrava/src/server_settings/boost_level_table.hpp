#pragma once
// The table comparing the three boost levels: each level's Boosts and what
// it gives, row by row.

#include <array>
#include <span>
#include <string_view>

#include "style/theme.hpp"

namespace kestrava::server_settings {

// A perk (a catalogue key) and its value at Levels 1, 2 and 3 (shown as they are).
struct BoostLevelRow {
    std::string_view perk;
    std::array<std::string_view, 3> values;
};
std::span<const BoostLevelRow> boost_level_rows();

// The header row and one row per entry, in the cells of the grid it is drawn in.
void boost_level_table(const style::Theme& theme, std::span<const BoostLevelRow> rows);
// The table in a grid of four columns.
void boost_level_grid(const style::Theme& theme);

}  // namespace kestrava::server_settings
