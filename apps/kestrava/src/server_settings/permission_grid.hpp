#pragma once
// The permissions the role editor and the channel overwrite grid offer, and
// the three-state cell (deny, neutral, allow) of one permission.

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "ui/palette.hpp"

namespace kestrava::server_settings {

struct PermissionRow {
    std::uint64_t bit;
    std::string_view label;  // English
};
// The rows of a grid kind: 1 a text channel, 2 voice or stage, 3 a category.
std::span<const PermissionRow> permission_rows(int grid_kind);

// The role editor's permissions, in groups under an English heading.
struct PermissionGroup {
    std::string_view heading;
    std::span<const PermissionRow> rows;
};
std::span<const PermissionGroup> role_permission_groups();
// The groups with the rows whose translated label contains the search
// (ignoring case and surrounding white space); groups left empty are dropped.
struct MatchedGroup {
    std::string_view heading;
    std::vector<PermissionRow> rows;
};
std::vector<MatchedGroup> matching_permissions(std::string_view search);

// One row with ✗ / ✓ buttons editing allow and deny; true when it changed.
bool tri_state_row(const ui::Palette& palette, const PermissionRow& row, std::uint64_t& allow, std::uint64_t& deny);
// One row with a switch on `bits`; true when it changed.
bool permission_switch(const ui::Palette& palette, const PermissionRow& row, std::uint64_t& bits);

}  // namespace kestrava::server_settings
