#pragma once
// The user registry client: announces the signed-in user under a hash of the
// id, withdraws it, and asks which users also use the program. Used only when
// KESTRAVA_REGISTRY_URL names an acceptable address.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/awaitable.hpp>
#include <boost/asio/cancellation_signal.hpp>
#include <boost/json/fwd.hpp>

#include "backend/event.hpp"
#include "backend/event_sink.hpp"

namespace kestrava::backend::registry {

inline constexpr std::size_t kLookupBatch = 50;
inline constexpr std::size_t kAnswerLimit = 65536;

struct Lookup {
    std::vector<RegistryEntry> entries;
    std::uint64_t now = 0;
};

// SHA-256 of "kestrava-user:" and the decimal id, as 64 lowercase hex digits.
std::string user_key(std::uint64_t user_id);
// The cleaned registry address from `value` (the variable's text): https with
// a host, or http to the loopback host; no user name or password.
std::optional<std::string> clean_base_url(std::string_view value);
// The same for the environment's KESTRAVA_REGISTRY_URL, read each time.
std::optional<std::string> base_url();
// One entry per asked id from {"users": {key: [first, last, …]}, "now": n}.
std::optional<Lookup> parse_lookup(const boost::json::value& answer, const std::vector<std::uint64_t>& user_ids);

boost::asio::awaitable<void> lookup_task(EventSink sink, std::vector<std::uint64_t> user_ids);
// Hello repeats every five minutes (sooner after failures); a withdraw repeats
// until it succeeds.
boost::asio::awaitable<void> announce_task(EventSink sink, std::uint64_t user_id, bool hello);

// The one announce task of the loop: a new one aborts the one before.
class Announcer {
public:
    explicit Announcer(boost::asio::any_io_executor executor) : executor_(std::move(executor)) {}
    // The running task is left to the runtime, which ends it with the backend.
    void announce(EventSink sink, std::uint64_t user_id, bool on, bool invisible);

private:
    void abort();

    boost::asio::any_io_executor executor_;
    std::shared_ptr<boost::asio::cancellation_signal> running_;
};

}  // namespace kestrava::backend::registry
