#pragma once
// The permissions the role editor and the channel overwrite grid offer, and
// the three-state cell (deny, neutral, allow) of one permission.

#include <cstdint>
#include <span>
#include <string_view>

#include "ui/palette.hpp"

namespace kestrava::server_settings {

struct PermissionRow {
    std::uint64_t bit;
    std::string_view label;  // English
};
// The rows of a grid kind: 1 a text channel, 2 voice or stage, 3 a category; 0 a role.
std::span<const PermissionRow> permission_rows(int grid_kind);

// One row with ✗ / ✓ buttons editing allow and deny; true when it changed.
bool tri_state_row(const ui::Palette& palette, const PermissionRow& row, std::uint64_t& allow, std::uint64_t& deny);
// One row with a switch on `bits`; true when it changed.
bool permission_switch(const ui::Palette& palette, const PermissionRow& row, std::uint64_t& bits);

}  // namespace kestrava::server_settings
