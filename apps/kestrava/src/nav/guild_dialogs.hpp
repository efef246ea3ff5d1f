#pragma once
// What the server dialogs show, from the store: the active threads of a
// server in their order, its channel notification overrides and the channels
// that can get one; and an override change applied to the store.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include <boost/json/object.hpp>
#include <boost/json/value.hpp>

#include "discord/model/channel.hpp"
#include "discord/model/id.hpp"

namespace kestrava {
struct Store;
}

namespace kestrava::nav {

using discord::model::Id;

struct ActiveThread {
    std::string parent_name;
    std::string name;
    Id id;
    std::uint32_t message_count = 0;
    bool operator==(const ActiveThread&) const = default;
};

// Threads of the server that are not archived, under a parent I can see;
// by parent name, then newest first.
std::vector<ActiveThread> active_thread_rows(const Store& store, Id guild_id);

// True unless my permissions in its server are known and lack viewing.
bool may_view(const Store& store, const discord::model::Channel& channel);

// "# name" for a channel, the upper-case title for a category.
std::string channel_label(const Store& store, const discord::model::Channel& channel);

struct OverrideRow {
    std::string label;
    Id channel;
    std::optional<std::uint8_t> level;  // 0 all, 1 mentions, 2 nothing
    bool muted = false;
    bool operator==(const OverrideRow&) const = default;
};
struct OverrideCandidate {
    Id channel;
    std::string label;
    bool operator==(const OverrideCandidate&) const = default;
};

// The server's channels with a level or a mute of their own, by label.
std::vector<OverrideRow> override_rows(const Store& store, Id guild_id);
// The server's channels and categories I can see that have no override yet, by label.
std::vector<OverrideCandidate> override_candidates(const Store& store, Id guild_id, std::span<const OverrideRow> rows);

// A change of one channel's override, shown at once: "muted" adds or removes
// the mute, "message_notifications" above 2 drops the own level. The patch of
// its server to send, as {"<server id>": {"channel_overrides": {...}}}; none
// for a channel outside any server.
std::optional<boost::json::value> apply_channel_override(Store& store, Id channel_id, const boost::json::object& change);

}  // namespace kestrava::nav
