#pragma once
// The Community page's dialogs and pickers: the three-step set-up wizard, the
// disable confirmation, the channel picker and the server language list.

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include <boost/json/value.hpp>

#include "server_settings/community_setup.hpp"
#include "server_settings/view_parts.hpp"
#include "ui/channel_picker.hpp"

namespace kestrava::server_settings {

// A check box with a bold title and a wrapped description, across the column;
// a click flips `value` while enabled.
void check_row(const style::Theme& theme, std::string_view title, std::string_view description, bool& value,
               bool enabled);

// A channel drop-down bound to `value`; `create_label` adds the first row that
// stands for the id 1. True when a row was picked.
bool channel_picker(const PageView& view, std::string_view id, std::optional<std::uint64_t>& value,
                    const std::vector<ui::ChannelChoice>& options, std::optional<std::string_view> create_label);

// The server language drop-down, 320 wide; picking another language queues
// {"preferred_locale": code}.
void language_dropdown(const PageView& view, std::string_view current_locale, bool enabled);

// One frame of the wizard over the server JSON; finishing queues the server
// patch and, when asked for, the @everyone change. True when it asked to close
// (refused while `saving`).
bool setup_wizard(const PageView& view, CommunitySetup& setup, const boost::json::value& server,
                  const std::vector<ui::ChannelChoice>& options, bool saving);

// One frame of the disable confirmation: true once it is decided (confirmed
// or cancelled); confirming queues the features without Community.
bool disable_dialog(const PageView& view, const boost::json::value& server, bool saving);

// Finishing the wizard: the server patch, then the @everyone change when asked
// for and the role (in the store) has any moderation bit.
void finish_community_setup(Actions& actions, const Store& store, Id guild, const CommunitySetup& setup,
                            const boost::json::value& server);

// After the frame: the answer of the @everyone change is taken; a failure is
// toasted, a success updates the stored roles and the store's role.
void on_everyone_permissions_result(Host& host, Id guild);
std::string everyone_permissions_key(Id guild);

}  // namespace kestrava::server_settings
