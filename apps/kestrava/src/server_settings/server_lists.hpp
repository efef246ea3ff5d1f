#pragma once
// Lists the pages build from the store each frame: a server's channels of one
// type for the channel drop-downs, its roles in list order, and the entries
// of a channel's permission overwrites.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include <boost/json/value.hpp>

#include "discord/model/id.hpp"
#include "ui/channel_picker.hpp"

namespace kestrava {
struct Store;
}

namespace kestrava::server_settings {

using discord::model::Id;

// Channels of `type`: those without a category first, then by the category's
// position, the channel's position and its id.
std::vector<ui::ChannelChoice> channel_choices(const Store& store, Id guild, std::uint8_t type);
// The same for channels of any of `types`, in one list.
std::vector<ui::ChannelChoice> channel_choices(const Store& store, Id guild, std::span<const std::uint8_t> types);

struct RoleEntry {
    std::string name;
    Id id;
    std::int64_t position = 0;
    std::uint32_t color = 0;
    bool managed = false;
};
// One element of the stored role list: none unless an object with a valid
// "id" (a JSON integer or decimal digits after at most one "+").
std::optional<RoleEntry> role_list_item(const boost::json::value& element);
// The stored role list, highest first; equal positions keep the smaller id first.
std::vector<RoleEntry> roles_from_json(const boost::json::value& roles);
// The role list read once per stored answer: again only when `revision` (the
// answer's, never 0 for a stored one) moved.
struct RoleListMemo {
    std::uint64_t revision = 0;
    std::vector<RoleEntry> roles;
};
const std::vector<RoleEntry>& roles_read_once(RoleListMemo& memo, const boost::json::value& roles, std::uint64_t revision);
// The roles other than @everyone whose lower-cased name holds the trimmed, lower-cased search.
std::vector<const RoleEntry*> matching_roles(const std::vector<RoleEntry>& roles, Id everyone, std::string_view search);
// Not managed, Manage Roles, and @everyone or below my highest role.
bool can_edit_role(const RoleEntry& role, Id everyone, std::uint64_t my_permissions, std::int64_t my_highest);
// "Clear permissions": the bits I hold go, those I lack stay.
constexpr std::uint64_t clear_permissions(std::uint64_t permissions, std::uint64_t mine) { return permissions & ~mine; }

struct OverwriteEntry {
    std::string name;
    bool member = false;
    std::uint32_t color = 0;
    Id target;
    std::int64_t position = 0;
    // A member's account name and avatar (empty and none for a role).
    std::string username = {};
    std::optional<std::string> avatar = std::nullopt;
};
// The channel's overwrites as the editor lists them, @everyone last of the roles.
std::vector<OverwriteEntry> overwrite_target_order(const Store& store, Id channel);

// What the editor's add menus offer: the server's roles (not @everyone) and
// its cached members that have no entry yet; roles highest first, members by name.
struct OverwriteCandidates {
    std::vector<OverwriteEntry> roles;
    std::vector<OverwriteEntry> members;
};
OverwriteCandidates overwrite_candidates(const Store& store, Id guild, const std::vector<OverwriteEntry>& entries);

}  // namespace kestrava::server_settings
