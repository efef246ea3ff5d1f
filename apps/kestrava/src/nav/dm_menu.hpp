#pragma once
// The direct-message context menu: its rows for a conversation, and pinning
// a conversation in the user's settings for direct messages.

#include <optional>
#include <vector>

#include <boost/json/value.hpp>

#include "discord/model/id.hpp"
#include "nav/context_menu.hpp"

namespace kestrava {
struct Store;
}

namespace kestrava::nav {

using discord::model::Id;

inline constexpr float kDmMenuWidth = 180.0f;  // the least: a longer label widens the menu
inline constexpr std::uint64_t kPinnedFlag = 0x800;

// The rows for a conversation; none when the store does not hold it.
std::optional<std::vector<MenuEntry>> dm_menu_entries(const Store& store, Id channel_id);

// Flips the pin of a conversation in the store and gives the body of the
// settings patch: {"channel_overrides": {"<id>": {"flags": …}}}.
boost::json::value toggle_dm_pin(Store& store, Id channel_id);

}  // namespace kestrava::nav
