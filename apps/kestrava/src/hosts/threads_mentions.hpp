#pragma once
// The two pop-ups that hang from the top of the chat: a channel's threads
// and the inbox of recent mentions. Their states, the thread rows and the
// inbox's grouping of mentions by channel.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "discord/model/message.hpp"
#include "store/store.hpp"

namespace kestrava::hosts {

struct ThreadsPopup {
    discord::model::Id channel_id;
    float x = 0, y = 0;  // top-right corner
    std::uint64_t opened_pass = 0;
};

struct ThreadRow {
    discord::model::Id id;
    std::string title;
    bool operator==(const ThreadRow&) const = default;
};

// Every thread of `parent` the store holds, archived or not, newest first.
std::vector<ThreadRow> thread_rows(const Store& store, discord::model::Id parent);

// The mentions inbox: loading, failed with a text, or the mentions in the
// order the service sent them.
struct MentionsLoading {};
using MentionsContent = std::variant<MentionsLoading, std::string, std::vector<discord::model::Message>>;

struct MentionsPopup {
    float x = 0, y = 0;  // top-right corner
    std::uint64_t opened_pass = 0;
    MentionsContent content = MentionsLoading{};
};

// A run of neighbouring mentions from one channel: [begin, end).
struct MentionGroup {
    discord::model::Id channel;
    std::size_t begin = 0, end = 0;
    bool operator==(const MentionGroup&) const = default;
};
std::vector<MentionGroup> mention_groups(std::span<const discord::model::Message> mentions);

// Where a card of mentions comes from: a server channel with its server's
// name and icon, a conversation with its first recipient's avatar, or a
// channel the store does not hold (its card ignores clicks).
struct MentionPlace {
    std::string title;
    std::optional<std::string> subtitle{};
    std::optional<std::string> icon_url{};
    std::string letter = "#";  // stands in for a missing icon
    bool server_card = false;
    bool known = false;
    bool operator==(const MentionPlace&) const = default;
};
MentionPlace mention_place(const Store& store, const discord::model::Message& first);

}  // namespace kestrava::hosts
