#pragma once
// The server's custom invite link on the Boost Perks page: its read, its
// change, the editor row and the block that shows whichever state it is in.

#include <string>
#include <string_view>

#include "discord/model/id.hpp"
#include "server_settings/actions.hpp"
#include "server_settings/view_parts.hpp"

namespace kestrava::server_settings {

struct ServerSettingsState;

// Reads the link under "ss:vanity:{id}" unless an answer is stored or a read is on its way.
act::Call fetch_vanity(discord::model::Id guild);
// Changes the link to the trimmed code; the answer replaces the stored link.
act::Call save_vanity(discord::model::Id guild, std::string_view typed);

// The short invite domain, the code field and Save, left to right; true when Save queued the change.
bool vanity_editor(const PageView& view, std::string& typed, std::string_view code);
// The link by what is stored: a spinner while read, a failed read with Try
// Again, else the editor and how often the link was used; a refused change
// keeps the editor, with the refusal under it.
void custom_invite_link(const PageView& view, ServerSettingsState& state);

}  // namespace kestrava::server_settings
