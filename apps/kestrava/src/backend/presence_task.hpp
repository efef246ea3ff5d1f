#pragma once
// The long-lived task that follows the user's activity: every 30 seconds, and
// at once when the user comes back while away, it re-evaluates idle and afk.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>

#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/awaitable.hpp>
#include <boost/asio/steady_timer.hpp>

#include "backend/activity_clock.hpp"
#include "backend/presence_state.hpp"

namespace kestrava::backend {

inline constexpr std::chrono::milliseconds kPresenceTick{30'000};

// The task's timers; its owner stops it from the task's own thread.
class PresenceTicker {
public:
    explicit PresenceTicker(const boost::asio::any_io_executor& executor) : wake_(executor), pause_(executor) {}
    void stop();

private:
    friend boost::asio::awaitable<void> presence_task(std::shared_ptr<PresenceTicker>, std::shared_ptr<PresenceState>,
                                                      ActivityClock&, std::function<std::uint64_t()>,
                                                      std::chrono::milliseconds);
    boost::asio::steady_timer wake_;   // cancelled by activity while away
    boost::asio::steady_timer pause_;  // the interval and the pointer's grace
    std::atomic<bool> woken_{false};
    bool stopped_ = false;
};

// Runs until `ticker` is stopped; `activity` must outlive it. `wall_ms` reads
// the wall clock the idle rules count in.
boost::asio::awaitable<void> presence_task(std::shared_ptr<PresenceTicker> ticker,
                                           std::shared_ptr<PresenceState> presence, ActivityClock& activity,
                                           std::function<std::uint64_t()> wall_ms = wall_clock_ms,
                                           std::chrono::milliseconds interval = kPresenceTick);

}  // namespace kestrava::backend
