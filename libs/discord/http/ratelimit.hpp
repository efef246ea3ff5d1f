#pragma once
// The service's rate limits as the program knows them, shared process-wide:
// route buckets keyed by a normalised route key, one global block, and the
// pacing of older-history pages.

#include <cstdint>
#include <string>
#include <string_view>

#include <boost/asio/awaitable.hpp>

#include "discord/http/clock.hpp"
#include "discord/http/transport.hpp"

namespace discord::ratelimit {

using http::Duration;
using http::Instant;

struct Route {
    Instant until;
    uint32_t remaining = 0;
};

struct Bucket {
    double tokens;
    double capacity;
    double rate;  // tokens per second
    Instant last;
};

// "GET/channels/123/messages/:id": the method, then the path's segments with
// ids written ":id" except the first one after "guilds", "channels" or "webhooks".
std::string route_key(std::string_view method, std::string_view path);

// How long a request on `key` must still wait at `now`; zero lets it go (and
// may take one of the route's remaining requests).
Duration reserve(const std::string& key, Instant now);

// Returns once reserve() gives zero, sleeping at most 60 s at a time.
boost::asio::awaitable<void> wait(std::string key);

// Records the bucket state of an answer's "x-ratelimit-*" headers.
void update(const std::string& key, const http::Headers& headers);

// Records a 429: the route (and with `global` every route) is blocked for
// `seconds` (clamped to 0..60) plus 0.05 s.
void limited(const std::string& key, bool global, double seconds);

// Takes one page token; sleeps and returns the wait when the buckets are empty.
boost::asio::awaitable<Duration> pace_history();

}  // namespace discord::ratelimit
