#pragma once
// The one table of the permissions the window offers, in titled sections,
// with the kinds of channel each applies to; the role editor shows it as
// switches, the channel page as three-state cells (deny, neutral, allow).

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "style/theme.hpp"

namespace kestrava::server_settings {

// Channel kinds of a permission: 1 text-type, 2 voice-type, 3 both, 0 the server only.
inline constexpr std::uint8_t kTextKind = 1, kVoiceKind = 2;
inline constexpr std::uint64_t kManageRolesBit = std::uint64_t{1} << 28;

struct PermissionInfo {
    std::string_view name;          // English, for roles and categories
    std::string_view channel_name;  // English, for one channel
    std::string_view description;   // English
    std::uint64_t bit = 0;
    std::uint8_t kinds = 0;
};
struct PermissionSection {
    std::string_view title;  // English
    std::span<const PermissionInfo> rows;
};
// The 8 sections of 50 permissions, in the order shown.
std::span<const PermissionSection> role_permission_groups();

// The section's rows whose name or translated name, lower-cased, holds
// `lowered_search`; all of them for an empty search.
std::vector<const PermissionInfo*> matching_permissions(const PermissionSection& section, std::string_view lowered_search);
// The section's rows for a channel of kind `mask` (1, 2 or 3 for a category).
std::vector<const PermissionInfo*> permissions_for_kind(const PermissionSection& section, std::uint8_t mask);

// A cell's value: 1 allowed (also when denied as well), -1 denied, 0 neither.
int tri_value(std::uint64_t allow, std::uint64_t deny, std::uint64_t bit);
// Sets the bit's value: 1 allows, -1 denies, 0 clears both.
void set_tri_value(int value, std::uint64_t bit, std::uint64_t& allow, std::uint64_t& deny);
// One three-state control (96 × 26) over the bit; true when a click changed it.
bool tri_state(bool enabled, const style::Theme& theme, const PermissionInfo& row, std::uint64_t& allow,
               std::uint64_t& deny);

}  // namespace kestrava::server_settings
