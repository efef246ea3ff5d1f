#pragma once
// The channel and category context menu: its entries from the store, and the
// settings it changes (mutes, notification overrides, collapsed categories).

#include <optional>
#include <span>
#include <vector>

#include "nav/context_menu.hpp"
#include "nav/mutes.hpp"

namespace kestrava {
struct Store;
}

namespace kestrava::nav {

// The server's categories by position, then id.
std::vector<Id> guild_categories(const Store& store, Id guild_id);
// The channels of a category.
std::vector<Id> category_channels(const Store& store, Id category_id);

// The mute entry of a channel or category: "Unmute …" with its "Muted until"
// line when muted, else the mute durations.
MenuEntry channel_mute_entry(const Store& store, Id channel_id, std::string_view mute_label,
                             std::string_view unmute_label, SystemTime now, const date::time_zone* zone = nullptr);
// The notification override submenu.
MenuEntry channel_notification_entry(const Store& store, Id channel_id, std::string_view default_label);

// The menu of a channel or category; none when the store does not hold it
// or it belongs to no server.
std::optional<std::vector<MenuEntry>> channel_menu_entries(const Store& store, Id channel_id,
                                                           std::span<const Id> collapsed, SystemTime now,
                                                           const date::time_zone* zone = nullptr);

// A notification override of a channel: 3 removes it. The patch to send.
std::optional<boost::json::value> set_channel_override(Store& store, Id channel_id, std::uint8_t level);

// A category's own flag for "shown in the channel list" of a community server.
inline constexpr std::uint64_t kInChannelList = 0x1000;
// True when the server is a community server showing only the channels picked.
bool community_filter_on(const Store& store, Id guild_id);
// Adds the category to the picked channels or takes it out; the patch of its server.
std::optional<boost::json::value> set_in_channel_list(Store& store, Id category_id, bool add);

}  // namespace kestrava::nav
