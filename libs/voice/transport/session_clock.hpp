#pragma once
// The session's reading of time. Deadlines (heartbeats, discovery, negotiation)
// and the tick's lateness are measured on it; tests move it forward.

#include <atomic>
#include <chrono>
#include <memory>

namespace voice {

class SessionClock {
public:
    using Clock = std::chrono::steady_clock;
    virtual ~SessionClock() = default;
    virtual Clock::time_point now() const { return Clock::now(); }
};

// The steady clock plus an offset that tests advance.
class ShiftedClock final : public SessionClock {
public:
    Clock::time_point now() const override { return Clock::now() + Clock::duration(offset_.load()); }
    void advance(Clock::duration by) { offset_.fetch_add(by.count()); }

private:
    std::atomic<Clock::duration::rep> offset_{0};
};

}  // namespace voice
