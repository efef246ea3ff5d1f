#pragma once
// Which emoji the user uses: the local most-recent list (frequent-emoji.json)
// and the uses sent to the service's frecency settings, batched 30 s after
// the last use.

#include <chrono>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <boost/json/value.hpp>

#include "discord/settings_proto/frecency.hpp"

namespace kestrava::ui::emoji_frecency {

using Instant = std::chrono::steady_clock::time_point;

inline constexpr std::size_t kMaxFrequentEmoji = 24;
inline constexpr std::chrono::seconds kSyncDelay{30};
inline constexpr std::chrono::seconds kRetryAfterError{120};
inline constexpr std::string_view kSyncKey = "expr:emoji-sync";
inline constexpr std::string_view kFrecencyKey = "expr:frecency";
inline constexpr std::string_view kFavouriteKey = "expr:fav";
inline constexpr std::string_view kFrecencyPath = "/users/@me/settings-proto/2";

struct PendingUse {
    std::string key;
    std::uint64_t time = 0;  // milliseconds since the Unix epoch
    bool is_reaction = false;
    bool operator==(const PendingUse&) const = default;
};

// The App's fields this bookkeeping owns, with the frecency copy it shares.
struct FrecencyState {
    std::vector<std::string> frequent_emoji;
    std::vector<PendingUse> pending_uses;
    std::size_t pending_uses_sent = 0;
    std::optional<Instant> frecency_sync_due;
    std::optional<discord::settings_proto::Frecency> frecency;
    std::optional<std::filesystem::path> data_dir;
    // When the last settings fetch started.
    std::optional<Instant> frecency_fetched_at;
    // Answers taken so far, for the shell to notice a change of the settings.
    std::uint64_t answers_taken = 0;
};

// What the usage sync and the favourite GIFs need of the shell: clocks, the
// preference, keyed requests.
class FrecencyHost {
public:
    virtual ~FrecencyHost() = default;
    virtual Instant now() const = 0;
    virtual std::uint64_t wall_ms() const = 0;
    virtual bool emoji_sync_enabled() const = 0;
    virtual bool demo() const = 0;
    virtual bool in_flight(std::string_view key) const = 0;
    // The answer of a keyed request, or an error text for the log.
    virtual std::optional<std::expected<boost::json::value, std::string>> take_result(std::string_view key) = 0;
    // A GET without body, or a PATCH with one.
    virtual void start_request(std::string_view key, std::string_view path,
                               std::optional<boost::json::value> patch_body) = 0;
};

// A keyed answer through the host, counted in `answers_taken`.
std::optional<std::expected<boost::json::value, std::string>> take_answer(FrecencyState& state, FrecencyHost& host,
                                                                          std::string_view key);

// The settings fetch, at most every 120 s (`now` skips the spacing), never in
// demo mode nor while a fetch or a favourite change runs.
void refresh_frecency(FrecencyState& state, FrecencyHost& host, bool now);

// A Unicode emoji was chosen: to the front of the local list, which is saved.
void push_frequent_emoji(FrecencyState& state, std::string_view emoji);

// The frecency keys of a message: custom emoji ids and emoji names, first appearance order.
std::vector<std::string> message_emoji_keys(std::string_view text);

void record_uses(FrecencyState& state, FrecencyHost& host, const std::vector<std::string>& keys, bool is_reaction);

// Records every pending use again into freshly fetched settings.
void reapply_pending(const std::vector<PendingUse>& pending, discord::settings_proto::Frecency& settings);

// Once per frame: takes the sync's answer, then sends the next sync when due.
void sync(FrecencyState& state, FrecencyHost& host);

}  // namespace kestrava::ui::emoji_frecency
