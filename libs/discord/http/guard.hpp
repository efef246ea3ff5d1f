#pragma once
// The action guard: counts the user's own pace against the service and queues
// a warning before the account trips the service's abuse limits. It never
// blocks, delays or changes a request.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <boost/json/fwd.hpp>

#include "discord/http/clock.hpp"

namespace discord::guard {

enum class Kind : uint8_t {
    ApiBurst,
    RateLimited,
    Messages,
    SameMessage,
    Mentions,
    InviteLinks,
    Reactions,
    Deletes,
    FriendList,
    NewDms,
    Joins,
    Creates,
};

std::string_view kind_name(Kind kind);

// What the interface words a warning from: its kind and the count that
// tripped it (and, for mentions, how many people count as a mass mention).
struct Warning {
    Kind kind;
    uint64_t count = 0;
    uint64_t mass_mention = 0;
    bool operator==(const Warning&) const = default;
};

// Counts one outgoing API request (`body` is its JSON body, if any).
void note(std::string_view method, std::string_view path, const boost::json::value* body);
void note_at(std::string_view method, std::string_view path, const boost::json::value* body, http::Instant now);
// Counts one "too many requests" answer.
void rate_limited();
// The queued warnings, oldest first; the queue is left empty.
std::vector<Warning> take();
Warning warning(Kind kind, uint64_t count);

// The distinct user ids mentioned as "<@id>" or "<@!id>", sorted as text.
std::vector<std::string> mention_ids(std::string_view content);

}  // namespace discord::guard
