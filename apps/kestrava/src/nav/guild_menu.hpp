#pragma once
// The server context menu: its entries built from the store every frame, and
// what a chosen entry does to the local settings.

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "nav/context_menu.hpp"
#include "nav/mutes.hpp"

namespace kestrava {
struct Store;
}

namespace kestrava::nav {

// The mute durations offered, in seconds (−1: until turned back on).
std::vector<MenuEntry> mute_entries(MenuAction::Tag tag);

// The entries of a server's menu; none when the store does not hold it.
// `settings_pages`: the keywords of the settings pages this server shows.
std::optional<std::vector<MenuEntry>> guild_menu_entries(const Store& store, Id guild_id,
                                                         std::span<const std::string> settings_pages, SystemTime now,
                                                         const date::time_zone* zone = nullptr);

// The server's channels, in its order, of the kinds a channel list shows and
// that I may view.
std::vector<Id> viewable_guild_channels(const Store& store, Id guild_id);

// A settings action of the server menu applied to the store; the patch
// {"<server id>": …} to send, or none when the action is not a setting.
std::optional<boost::json::value> apply_guild_setting(Store& store, Id guild_id, const MenuAction& action,
                                                      SystemTime now);

}  // namespace kestrava::nav
