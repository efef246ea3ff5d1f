#pragma once
// The common clock of a watched stream's audio and video: when each unit is
// played or shown, per-track jitter delay, and lip sync from sender reports.

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "voice/audio/presentation.hpp"

namespace voice::stream_sync {

using Instant = presentation::Instant;
using Duration = std::chrono::nanoseconds;

inline constexpr uint32_t kAudioRate = 48000;
inline constexpr uint32_t kVideoRate = 90000;
inline constexpr size_t kMaxTracks = 32;
inline constexpr size_t kMaxReferences = 16;

// a − b in nanoseconds.
int64_t signed_between(Instant a, Instant b);
// The instant `ns` after `at`; none when the sum overflows.
std::optional<Instant> offset_instant(Instant at, int64_t ns);

struct SenderReport {
    uint64_t ntp = 0;  // 32.32 fixed point
    uint32_t ssrc = 0;
    uint32_t rtp = 0;
};

// Learns a track's network jitter from (timestamp, arrival) pairs.
struct DelayEstimator {
    double peak = 0.0;
    double delay_ms = 100.0;
    std::optional<uint32_t> previous_ts;
    Instant previous_arrival{};

    void update(uint32_t timestamp, uint32_t rate, Instant arrival);
    Duration delay() const;
};

struct Track {
    Duration applied_delay = std::chrono::milliseconds(100);
    std::optional<Instant> last_arrival;
    uint32_t last_ts = 0;
    std::optional<Instant> last_instant;
    std::optional<SenderReport> sender_report;
    Instant report_arrival{};
    DelayEstimator estimator;
    std::shared_ptr<presentation::Clock> clock;
    double sync_error = 0.0;  // ns
    uint64_t user = 0;
    uint32_t ssrc = 0;
    uint32_t rate = kAudioRate;
};

struct Reference {
    Instant instant;
    Instant arrival;
    uint64_t user = 0;
    uint64_t ntp = 0;
    uint32_t ssrc = 0;
};

class Sync {
public:
    // The local instant at which the unit (timestamp, arrival) is played or shown.
    Instant schedule(uint64_t user, uint32_t ssrc, uint32_t rate, uint32_t timestamp, Instant arrival);
    void sender_report(const SenderReport& report, Instant arrival);
    // An audio packet arrived: feeds the track's delay estimator and notes the
    // clock's first audio arrival.
    void audio_packet(uint32_t ssrc, uint32_t timestamp, Instant arrival);
    // The audio track of this SSRC starts over: scheduling, report, estimator
    // and delay to their start values, its references dropped.
    void reset_audio(uint32_t ssrc);
    // Notes the sample actually played; the track's clock, if any.
    std::shared_ptr<presentation::Clock> record_playout(uint32_t ssrc, uint32_t timestamp, Instant now);

    Track* track(uint32_t ssrc);
    size_t track_count() const { return tracks_.size(); }
    const std::vector<Reference>& references() const { return references_; }

private:
    Instant schedule_video(Track& track, uint32_t timestamp, Instant arrival, Instant nominal, Duration dt,
                           bool discontinuity);
    const Reference* fresh_reference(uint64_t user, Instant arrival) const;

    std::vector<Track> tracks_;
    std::vector<Reference> references_;
};

}  // namespace voice::stream_sync
