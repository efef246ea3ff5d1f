#include "hosts/call_state.hpp"

#include <atomic>

#include <fmt/format.h>

namespace kestrava::hosts {

std::string stream_key(bool in_guild, std::uint64_t guild, std::uint64_t channel, std::uint64_t user) {
    if (in_guild) return fmt::format("guild:{}:{}:{}", guild, channel, user);
    return fmt::format("call:{}:{}", channel, user);
}

std::uint64_t next_stream_number() {
    static std::atomic<std::uint64_t> counter{1};
    return counter.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace kestrava::hosts
