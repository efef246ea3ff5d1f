#pragma once
// The monotonic clock the REST client waits and counts with, replaceable so
// tests can run rate-limit waits, retries and time-outs without real seconds.

#include <chrono>
#include <memory>

#include <boost/asio/awaitable.hpp>

namespace discord::http {

using Instant = std::chrono::steady_clock::time_point;
using Duration = std::chrono::steady_clock::duration;

class Clock {
public:
    virtual ~Clock() = default;
    virtual Instant now() const = 0;
    // Suspends the calling coroutine for `duration`; honours cancellation.
    virtual boost::asio::awaitable<void> sleep(Duration duration) = 0;
};

// The process-wide clock: the system's steady clock unless replaced.
std::shared_ptr<Clock> clock();
// Replaces the process-wide clock; nullptr restores the steady clock.
void set_clock(std::shared_ptr<Clock> replacement);

// Seconds as a clock duration (negative and NaN give zero).
Duration seconds(double value);

}  // namespace discord::http
