#pragma once
// The message requests page's model: which requests a tab lists and in what
// order, a row's age and preview line, the preview panel's width, and which
// of the frame's answers wins.

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "discord/model/channel.hpp"
#include "discord/model/message.hpp"

namespace kestrava {
struct Store;
}

namespace kestrava::home {

using discord::model::Channel;
using discord::model::Id;

struct RequestList {
    std::vector<Channel> requests;  // the tab's, newest first
    std::size_t spam_count = 0;     // spam requests, whatever the tab
};

// The store's message requests whose spam flag matches the tab (1 Spam),
// newest first by last message id, else by channel id; ties keep the map's order.
RequestList collect_requests(const Store& store, std::uint8_t tab);

// "just now", "{n}m", "{n}h", "{n}d" (translated; each division drops its remainder).
std::string short_duration(std::uint64_t milliseconds);

// The row's age: "just now" or "{time} ago", from the request's timestamp, else
// its last message's creation; none without either or when it lies after now.
std::optional<std::string> request_age(const Channel& channel, std::uint64_t now_ms);

// The first line of the request's first message, else "Sent you a message".
std::string preview_line(const std::unordered_map<std::uint64_t, discord::model::Message>& previews, Id channel);

// The preview panel's width for the page's available width, leaving the list
// beside it `list_least` while the panel keeps 300.
float preview_width(float available, float list_least = 0);

// A row's click: 0 decline, 1 accept, 2 select.
struct RequestAction {
    Id channel{};
    std::uint8_t kind = 2;
};
inline constexpr std::uint8_t kDecline = 0, kAccept = 1, kSelect = 2;

// The preview panel's answer for its channel (1 accept, 0 decline).
struct PreviewAnswer {
    Id channel{};
    bool accept = false;
};

// What the page does after drawing: select a request, or answer one (the
// selection cleared). The list's action beats the preview's answer.
struct RequestOutcome {
    std::optional<Id> select{};
    std::optional<PreviewAnswer> answer{};
    bool close_preview = false;
};
RequestOutcome resolve_request_actions(const std::optional<RequestAction>& list_action,
                                       const std::optional<PreviewAnswer>& preview_answer, bool preview_closed);

}  // namespace kestrava::home
