#pragma once
// Target bitrate of a video sender from the receivers' feedback: cut at once
// on heavy loss or a lower estimate, raised by 5 % at most once a second
// after two quiet seconds.

#include <chrono>
#include <cstdint>
#include <optional>

namespace voice::video {

class Rate {
public:
    using Instant = std::chrono::steady_clock::time_point;

    // current = max = `max_rate` (the settings' bit rate; 250,000 for a watched stream).
    Rate(uint32_t max_rate, Instant start);

    // An estimate (REMB) arrived: four fifths of it is kept, the lower of it
    // and one already pending.
    void estimate_arrived(uint32_t remb);
    // A receiver report's fraction lost, in 256ths.
    void loss_reported(uint8_t fraction_lost);

    // The new target when it changed.
    std::optional<uint32_t> tick(Instant now);

    uint32_t current() const { return current_; }

private:
    std::optional<uint32_t> pending_estimate_;
    Instant last_tick_;
    Instant last_decrease_;
    uint32_t estimate_ = 0;
    std::optional<Instant> estimate_at_;
    uint32_t current_;
    uint32_t max_;
    bool loss_pending_ = false;
    uint8_t loss_ = 0;
};

}  // namespace voice::video
