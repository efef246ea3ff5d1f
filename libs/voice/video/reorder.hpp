#pragma once
// Per-source reorder buffer: releases RTP packets in order, tracks holes,
// asks for them with generic NACKs while a repair can still help, and gives a
// hole up after an expiry it learns from late repairs (120 ms up to 400 ms).

#include <chrono>
#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <span>
#include <utility>
#include <vector>

namespace voice::video_receive::reorder {

using Instant = std::chrono::steady_clock::time_point;
using Duration = std::chrono::nanoseconds;

inline constexpr size_t kMaxPayload = 4096;
inline constexpr uint64_t kMaxBufferedBytes = 2'621'440;
inline constexpr uint64_t kMaxForwardJump = 2047;
inline constexpr size_t kMaxExpired = 2048;
inline constexpr size_t kMaxNackHoles = 64;

struct Buffered {
    std::vector<uint8_t> payload;
    uint32_t timestamp = 0;
    uint16_t seq = 0;
    bool marker = false;
};

struct Missing {
    Instant since;
    std::optional<Instant> first_nack;
    std::optional<Instant> last_nack;
    uint8_t nacks = 0;
};

// RTCP generic NACK (RFC 4585) listing `sequence_numbers` in ascending order.
std::vector<uint8_t> nack_packet(uint32_t local_ssrc, uint32_t media_ssrc, std::span<const uint16_t> sequence_numbers);

class Reorder {
public:
    // True when the buffer was reset.
    bool push(uint16_t seq, uint32_t timestamp, bool marker, std::span<const uint8_t> payload, Instant now);
    // The next packet in order, with a gap flag when holes before it were given up.
    std::optional<std::pair<Buffered, bool>> pop(Instant now);
    std::optional<std::vector<uint8_t>> nack(uint32_t local_ssrc, uint32_t media_ssrc, Instant now);

    Duration expiry() const;
    uint64_t bytes() const { return bytes_; }
    size_t holes() const { return missing_.size(); }
    size_t expired_remembered() const { return expired_.size(); }
    // Repairs since the last call.
    uint64_t take_repaired() { return std::exchange(repaired_, 0); }
    uint64_t expired_holes() const { return expired_holes_; }
    uint64_t late_after_expiry() const { return late_after_expiry_; }
    uint64_t worst_repair_ms() const { return worst_repair_ms_; }
    std::optional<uint64_t> next() const { return next_; }

private:
    void learn(const Missing& hole, Instant now);
    void prune(Instant now);
    void reset(uint64_t next);
    Duration age(const Missing& hole, Instant now) const;

    std::optional<uint64_t> next_;
    std::deque<std::pair<uint64_t, Missing>> expired_;
    std::optional<Duration> expiry_;
    std::optional<Instant> nack_after_;
    std::map<uint64_t, Buffered> packets_;
    std::map<uint64_t, Missing> missing_;
    uint64_t bytes_ = 0;
    uint64_t repaired_ = 0;
    uint64_t expired_holes_ = 0;
    uint64_t late_after_expiry_ = 0;
    uint64_t worst_repair_ms_ = 0;
};

}  // namespace voice::video_receive::reorder
