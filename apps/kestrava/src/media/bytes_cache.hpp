#pragma once
// The in-memory cache of encoded image bytes, keyed by URL without fragment:
// one map behind one mutex, shared by the bytes loader and its fetch tasks.

#include <cstddef>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>

#include "media/loader.hpp"

namespace kestrava::net_images {

inline constexpr long long kBytesIdleSeconds = 30;
inline constexpr long long kFailedRetrySeconds = 30;
inline constexpr std::size_t kBytesBudgetAbove = 48u << 20;
inline constexpr std::size_t kBytesBudgetTo = 36u << 20;

struct FetchPending {};
struct FetchedBytes {
    media::SharedBytes bytes;
    std::optional<std::string> mime;
    media::Instant last_used;
};
struct FetchFailed {
    std::string message;
    media::Instant failed_at;
};
using BytesEntry = std::variant<FetchPending, FetchedBytes, FetchFailed>;

// The key of a URI: everything from its first '#' removed.
std::string_view bytes_key(std::string_view uri);

struct BytesCache {
    explicit BytesCache(media::Clock clock) : clock(std::move(clock)) {}

    media::Clock clock;
    mutable std::mutex mutex;
    std::unordered_map<std::string, BytesEntry> entries;

    // With the mutex held: drops Ready entries unused for 30 s or more.
    void sweep_idle_locked(media::Instant now);
    // With the mutex held: above 48 MiB of Ready bytes, drops the least
    // recently used Ready entries until 36 MiB or less remain. The entry
    // `just_stored` stays: dropping it would fetch it again at the next load.
    void enforce_budget_locked(std::string_view just_stored = {});
    std::size_t ready_bytes_locked() const;
};

}  // namespace kestrava::net_images
