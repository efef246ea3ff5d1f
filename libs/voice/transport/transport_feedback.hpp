#pragma once
// Transport-wide congestion feedback (RTCP 205, FMT 15): records when each
// packet with a transport sequence arrived and reports the window.

#include <chrono>
#include <cstdint>
#include <deque>
#include <optional>
#include <utility>
#include <vector>

namespace voice::transport_feedback {

using Instant = std::chrono::steady_clock::time_point;

class TransportFeedback {
public:
    explicit TransportFeedback(Instant epoch) : epoch_(epoch) {}

    void receive(uint16_t sequence, Instant arrival);
    // The 8 clear bytes and the rest (to be sealed), or nothing to report.
    std::optional<std::pair<std::vector<uint8_t>, std::vector<uint8_t>>> report(uint32_t sender_ssrc, Instant now);

    uint8_t feedback_count() const { return count_; }
    size_t window_size() const { return window_.size(); }

private:
    struct Slot {
        bool received = false;
        int64_t arrival = 0;
    };
    int64_t units(Instant at) const;

    Instant epoch_;
    std::optional<int64_t> last_arrival_;
    std::optional<uint16_t> base_;
    std::deque<Slot> window_;
    uint8_t count_ = 0;
};

}  // namespace voice::transport_feedback
