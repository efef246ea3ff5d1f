#pragma once
// Outgoing video: the pacer spreads each frame's packets over time at 2.5
// times the target rate and keeps a small budget for retransmissions; the
// history keeps one second of sent packets for RTX repairs of NACKed ones.

#include <chrono>
#include <cstdint>
#include <deque>
#include <optional>
#include <span>
#include <vector>

#include "voice/video/packetize.hpp"

namespace voice::video {

using Instant = std::chrono::steady_clock::time_point;

inline constexpr uint8_t kRtxPayloadType = 102;

class Pacer {
public:
    explicit Pacer(Instant now);

    // Replaces whatever of the previous frame has not left yet.
    void queue(std::vector<Packet> packets, Instant now);
    // How many packets from the front may go now.
    size_t next_batch(Instant now, uint32_t rate);
    bool allow_repair(Instant now, uint32_t rate);

    bool empty() const { return queue_.empty(); }
    Packet take();
    Instant wake_at() const { return wake_at_; }
    // When a frame was last queued or packets last left: a queue that made no
    // progress for long is stuck, however long ago its frame came.
    Instant progress_at() const { return progress_at_; }
    double send_budget() const { return send_budget_; }

private:
    void refill(Instant now, uint32_t rate);

    std::deque<Packet> queue_;
    double send_budget_;
    double repair_budget_ = 0;
    Instant refilled_at_;
    Instant progress_at_;
    Instant wake_at_;
};

struct Sent {
    Packet packet;
    Instant sent_at;
    std::optional<Instant> last_repair;
    uint8_t repairs = 0;
};

class History {
public:
    void remember(Packet packet, Instant now);
    // Queues NACKed numbers; true when one of them can no longer be repaired.
    bool request(std::span<const uint16_t> sequence_numbers, Instant now);
    // The next retransmission as an RTX packet.
    std::optional<Packet> repair(uint32_t rtx_ssrc, uint16_t& rtx_sequence, Instant now);
    void expire(Instant now);

    bool requests_empty() const { return requests_.empty(); }
    size_t size() const { return entries_.size(); }
    uint64_t bytes() const { return bytes_; }

private:
    Sent* find(uint16_t seq);

    std::deque<Sent> entries_;
    std::deque<uint16_t> requests_;
    uint64_t bytes_ = 0;
};

}  // namespace voice::video
