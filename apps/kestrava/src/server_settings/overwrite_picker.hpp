#pragma once
// The channel permissions' "Add a role or member" button and its floating
// panel: a search box over the roles without an overwrite and the members
// found for the typed text; choosing one queues the new overwrite.

#include <cstddef>
#include <string_view>
#include <vector>

#include "server_settings/actions.hpp"
#include "server_settings/server_lists.hpp"
#include "server_settings/view_parts.hpp"

namespace kestrava::server_settings {

// Roles whose name holds the query, both in lower case; all for an empty query.
std::vector<const OverwriteEntry*> roles_matching(const std::vector<OverwriteEntry>& roles, std::string_view query);
// Members whose shown or account name holds the query in lower case, in
// order, at most `limit`.
std::vector<const OverwriteEntry*> members_matching(const std::vector<OverwriteEntry>& members, std::string_view query,
                                                    std::size_t limit);

// The button; while the panel is open (the pop-up mark), the panel below it.
// A press outside both, Escape or a choice closes it.
void add_overwrite_button(const PageView& view, const OverwriteCandidates& candidates, MemberPicker& picker, Id guild);

}  // namespace kestrava::server_settings
