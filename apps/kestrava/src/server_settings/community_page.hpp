#pragma once
// The Community page: for a community server its channels, safety alerts,
// language and description and the way back; for any other server what
// Community brings and the set-up wizard that turns it on.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "server_settings/community_setup.hpp"
#include "server_settings/view_parts.hpp"
#include "ui/channel_picker.hpp"

namespace kestrava::server_settings {

struct CommunityState {
    std::optional<CommunitySetup> setup;  // the wizard, while open
    std::optional<std::string> description_edit;
    bool disable_dialog_open = false;
    std::uint64_t drawn_in_pass = 0;
};

// The server's text channels for the pickers, in the channel list's order.
std::vector<ui::ChannelChoice> community_channel_options(const Store& store, Id guild);
// The description's save body: trimmed, null when empty; none when the
// trimmed edit equals the stored description.
std::optional<boost::json::object> description_change(const std::string& edit, const boost::json::value& server);

// `patch_pending`: a server patch is out or waiting.
void community_page(const PageView& view, CommunityState& state, std::uint64_t pass, bool patch_pending);

}  // namespace kestrava::server_settings
