#pragma once
// What the user's Spotify plays, shown as the listening activity of the
// presence: one poll per command, with the connection's token cached.

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include <boost/asio/awaitable.hpp>
#include <boost/json/value.hpp>

#include "backend/command.hpp"
#include "backend/presence_state.hpp"
#include "discord/http/http.hpp"

namespace kestrava::backend {

// A fetched token is used this long; "no token" is believed this long.
inline constexpr std::chrono::seconds kSpotifyTokenLifetime{2700};
inline constexpr std::chrono::seconds kNoSpotifyLifetime{600};

// What the polls share: the token cache, the last activity put into the
// presence and the flag that lets one poll run at a time.
struct SpotifyPoll {
    struct TokenEntry {
        std::optional<std::string> token;  // none: Spotify isn't available
        discord::http::Instant fetched_at;
    };
    std::mutex token_mutex;
    std::optional<TokenEntry> token;
    std::mutex slot_mutex;
    std::optional<boost::json::value> slot;
    std::atomic<bool> busy{false};
};

// The loop's part before a poll: forgets the last activity on `reset`;
// false when a poll is still running (the command is dropped).
bool claim_spotify_poll(SpotifyPoll& poll, bool reset);
// A new sign-in: the last account's activity and Spotify token are
// forgotten, so the next poll publishes the new account's afresh.
void forget_spotify_account(SpotifyPoll& poll);

// The listening activity of a currently-playing answer; none when nothing
// plays or the item is not a track.
std::optional<boost::json::value> spotify_activity(const boost::json::value& playing, std::uint64_t user_id,
                                                   std::uint64_t now_ms);

// Same track with starts less than 3 s apart; two nones are the same.
bool same_spotify_activity(const std::optional<boost::json::value>& a, const std::optional<boost::json::value>& b);

// One poll; ends by releasing the poll's flag.
boost::asio::awaitable<void> spotify_presence_task(discord::http::Http http, std::shared_ptr<SpotifyPoll> poll,
                                                   std::shared_ptr<PresenceState> presence,
                                                   Command::SpotifyPresence command);

}  // namespace kestrava::backend
