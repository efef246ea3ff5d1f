#pragma once
// The in-memory request log shown by the diagnostics window: while switched
// on, every API request attempt and every reported media fetch leaves one
// entry; the newest 2000 are kept. Nothing is written to disk.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "discord/http/clock.hpp"

namespace discord::reqlog {

inline constexpr size_t kCapacity = 2000;

struct Entry {
    std::string method;
    std::string path;  // API: the path after "/api/v9" with its query; media: the URL without query and "https://"
    std::optional<std::string> note;
    std::chrono::system_clock::time_point started_at;
    http::Instant started;
    http::Duration took{};
    http::Duration held_back{};
    uint64_t seq = 0;
    uint64_t size = 0;
    std::optional<uint16_t> status;
    bool media = false;
};

// Whether logging is on; off at start.
inline std::atomic<bool> ENABLED{false};
inline std::atomic<uint64_t> NEXT_SEQ{0};

// Switches logging; switching off clears the log.
void set_enabled(bool on);

void record(Entry entry);
void record_media(std::string_view method, std::string_view url, http::Instant start, std::optional<uint16_t> status,
                  uint64_t size, std::optional<std::string> note);
void clear();

namespace detail {
struct Log {
    std::mutex mutex;
    std::deque<Entry> entries;
};
Log& log();
}  // namespace detail

// Calls `reader` with the log, oldest entry first, under its lock.
template <typename Read>
void read(Read&& reader) {
    auto& log = detail::log();
    std::lock_guard lock(log.mutex);
    reader(static_cast<const std::deque<Entry>&>(log.entries));
}

}  // namespace discord::reqlog

namespace discord::http {

// The log entry of one request attempt in progress; empty when logging was
// off as the attempt started, and then every operation on it does nothing.
class Sent {
public:
    static Sent start(std::string_view method, std::string_view path, Duration held_back);
    // Finishes and records the entry; later calls do nothing.
    void done(std::optional<uint16_t> status, uint64_t size, std::optional<std::string> note);
    bool empty() const { return !entry_; }

private:
    std::optional<reqlog::Entry> entry_;
};

}  // namespace discord::http
