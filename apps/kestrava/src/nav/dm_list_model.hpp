#pragma once
// The direct-message home's rules without a window: the row order with pinned
// conversations first, what each row shows, and which message requests still
// need their data.

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "discord/model/id.hpp"

namespace kestrava {
struct Store;
struct Presence;
}

namespace discord::model {
struct Channel;
}

namespace kestrava::nav {

using discord::model::Channel;
using discord::model::Id;

// Pinned conversations first, each group in the store's order.
std::vector<Id> dm_row_order(std::span<const Id> private_channels, const std::function<bool(Id)>& pinned);

// One conversation as its row shows it.
struct DmRow {
    Id channel_id;
    std::string title;
    std::optional<Id> person;  // a DM whose recipient the store holds
    std::optional<std::string> image_url;
    std::uint32_t member_count = 0;  // group rows: recipients + me
    bool unread = false;
    std::uint32_t mentions = 0;
    bool pinned = false;
    // DM rows whose person has a presence: its short line (none when it has nothing to say).
    std::optional<std::string> presence_line;
    bool has_presence = false;
};
// A person's short presence line: the custom status with its emoji, else
// the first activity ("Playing {name}", "Listening to {name}" …); none when
// neither says anything.
std::optional<std::string> presence_line(const Presence& presence);

// A conversation's picture at `size`: its person's avatar, else a group's own
// icon; none for a group without one (it shows its name's letters).
std::optional<std::string> conversation_image_url(const Store& store, const Channel& channel, std::uint32_t size);

// None when the store does not hold the channel.
std::optional<DmRow> dm_row(const Store& store, Id channel_id);

// Message requests without loaded data, in the channel map's order (spam included).
std::vector<Id> unloaded_message_request_ids(const Store& store, const std::function<bool(Id)>& loaded);

}  // namespace kestrava::nav
