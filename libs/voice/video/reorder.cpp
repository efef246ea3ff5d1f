/*
 * Puts incoming RTP packets in order by keying them on 64-bit numbers unwrapped from the 16-bit
 * sequence. push stores a packet and opens a hole for each number it skips; nack asks for holes
 * that are old enough and notes when; pop releases the packet at next_, or jumps past the holes
 * there once they have aged out. Given-up holes stay in expired_ for a while, so a repair that
 * comes too late can still lengthen the wait through learn. Time enters solely through the
 * callers' now.
 */
#include "voice/video/reorder.hpp"

#include <algorithm>

namespace voice::video_receive::reorder {
namespace {

using namespace std::chrono_literals;

constexpr Duration kDefaultExpiry = 120ms;
constexpr Duration kMaxExpiry = 400ms;
constexpr Duration kLearnMargin = 40ms;
constexpr Duration kNackMinAge = 10ms;
constexpr Duration kNackRepeat = 40ms;
constexpr Duration kNackSpacing = 20ms;
constexpr uint8_t kMaxNacksPerHole = 3;

void put_u16(std::vector<uint8_t>& out, uint16_t value) {
    out.push_back(static_cast<uint8_t>(value >> 8));
    out.push_back(static_cast<uint8_t>(value));
}

void put_u32(std::vector<uint8_t>& out, uint32_t value) {
    put_u16(out, static_cast<uint16_t>(value >> 16));
    put_u16(out, static_cast<uint16_t>(value));
}

Duration not_negative(Duration value) { return std::max(value, Duration::zero()); }

}  // namespace

std::vector<uint8_t> nack_packet(uint32_t local_ssrc, uint32_t media_ssrc, std::span<const uint16_t> sequence_numbers) {
    std::vector<std::pair<uint16_t, uint16_t>> pairs;
    for (size_t i = 0; i < sequence_numbers.size();) {
        const uint16_t pid = sequence_numbers[i++];
        uint16_t blp = 0;
        // A pair covers its own number and the 16 after it: for 100, 101, 105, 117 the first pair
        // is 100 with bits 0 and 4 set (0x0011), and 117, being 17 away, starts a second. The
        // unsigned 16-bit distance keeps this right across the wrap from 65535 to 0.
        while (i < sequence_numbers.size()) {
            const auto distance = static_cast<uint16_t>(sequence_numbers[i] - pid);
            if (distance == 0 || distance > 16) break;
            blp |= static_cast<uint16_t>(1u << (distance - 1));
            ++i;
        }
        pairs.emplace_back(pid, blp);
    }
    std::vector<uint8_t> packet{0x81, 205};
    // The length counts 32-bit words minus one: three fixed words plus one per pair, so two pairs
    // give 4.
    put_u16(packet, static_cast<uint16_t>(2 + pairs.size()));
    put_u32(packet, local_ssrc);
    put_u32(packet, media_ssrc);
    for (const auto& [pid, blp] : pairs) {
        put_u16(packet, pid);
        put_u16(packet, blp);
    }
    return packet;
}

Duration Reorder::expiry() const { return expiry_.value_or(kDefaultExpiry); }

Duration Reorder::age(const Missing& hole, Instant now) const { return not_negative(now - hole.since); }

// The second runs from when the hole opened, not from when it was given up.
void Reorder::prune(Instant now) {
    std::erase_if(expired_, [&](const auto& entry) { return entry.second.since <= now && now - entry.second.since >= 1s; });
}

void Reorder::learn(const Missing& hole, Instant now) {
    // A hole filled before it was asked for shows plain reordering, not repair time, so it teaches
    // nothing.
    if (!hole.first_nack) return;
    if (now >= *hole.first_nack) {
        const auto waited_ms = std::chrono::duration_cast<std::chrono::milliseconds>(now - *hole.first_nack).count();
        worst_repair_ms_ = std::max(worst_repair_ms_, static_cast<uint64_t>(waited_ms));
    }
    // A repair 150 ms after the hole opened gives 190 ms; one at 70 ms is raised to 120 and one at
    // 380 ms is held to 400. The max below keeps the wait from ever shrinking, and reset leaves it
    // alone.
    const Duration candidate = std::clamp(age(hole, now) + kLearnMargin, kDefaultExpiry, kMaxExpiry);
    expiry_ = std::max(expiry(), candidate);
}

void Reorder::reset(uint64_t next) {
    packets_.clear();
    missing_.clear();
    expired_.clear();
    bytes_ = 0;
    next_ = next;
    nack_after_.reset();
}

bool Reorder::push(uint16_t seq, uint32_t timestamp, bool marker, std::span<const uint8_t> payload, Instant now) {
    prune(now);
    if (!next_) next_ = seq;
    // The signed 16-bit difference finds the nearest number across a wrap: with next_ at 65534,
    // sequence 2 is 4 ahead and becomes 65538.
    const auto distance = static_cast<int16_t>(static_cast<uint16_t>(seq - static_cast<uint16_t>(*next_)));
    if (distance < 0) {
        const auto behind = static_cast<uint64_t>(-static_cast<int32_t>(distance));
        // Packets from before the very first one would otherwise take the unsigned number below
        // zero.
        if (behind > *next_) return false;
        const uint64_t number = *next_ - behind;
        const auto found = std::find_if(expired_.begin(), expired_.end(), [&](const auto& e) { return e.first == number; });
        if (found != expired_.end()) {
            const Missing hole = found->second;
            expired_.erase(found);
            ++late_after_expiry_;
            learn(hole, now);
        }
        return false;
    }
    const uint64_t number = *next_ + static_cast<uint64_t>(distance);
    if (packets_.contains(number)) return false;
    if (const auto hole = missing_.find(number); hole != missing_.end() && age(hole->second, now) >= expiry()) {
        return false;
    }
    bool was_reset = false;
    if (static_cast<uint64_t>(distance) > kMaxForwardJump || bytes_ + payload.size() > kMaxBufferedBytes ||
        payload.size() > kMaxPayload) {
        reset(number);
        was_reset = true;
        if (payload.size() > kMaxPayload) {
            // The oversized packet is not stored, so the order resumes just after it.
            next_ = number + 1;
            return true;
        }
    }
    // After a reset next_ equals number and nothing is opened. try_emplace keeps the opening time
    // and NACK history of holes already known.
    for (uint64_t n = *next_; n < number; ++n) {
        if (!packets_.contains(n)) missing_.try_emplace(n, Missing{now, {}, {}, 0});
    }
    if (const auto hole = missing_.find(number); hole != missing_.end()) {
        const Missing repaired_hole = hole->second;
        missing_.erase(hole);
        ++repaired_;
        learn(repaired_hole, now);
    }
    bytes_ += payload.size();
    packets_.emplace(number, Buffered{{payload.begin(), payload.end()}, timestamp, seq, marker});
    return was_reset;
}

std::optional<std::pair<Buffered, bool>> Reorder::pop(Instant now) {
    prune(now);
    if (!next_) return std::nullopt;
    const auto take = [&](std::map<uint64_t, Buffered>::iterator at, bool gap) {
        std::pair<Buffered, bool> popped{std::move(at->second), gap};
        bytes_ -= popped.first.payload.size();
        next_ = at->first + 1;
        packets_.erase(at);
        return popped;
    };
    if (const auto ready = packets_.find(*next_); ready != packets_.end()) return take(ready, false);
    const auto hole = missing_.find(*next_);
    // The holes ahead of the first buffered packet were all opened by one push, so the age of the
    // one at next_ decides for the whole run.
    if (hole == missing_.end() || age(hole->second, now) < expiry() || packets_.empty()) return std::nullopt;
    const auto first = packets_.begin();
    while (!missing_.empty() && missing_.begin()->first < first->first) {
        if (expired_.size() >= kMaxExpired) expired_.pop_front();
        expired_.emplace_back(missing_.begin()->first, missing_.begin()->second);
        missing_.erase(missing_.begin());
        ++expired_holes_;
    }
    return take(first, true);
}

std::optional<std::vector<uint8_t>> Reorder::nack(uint32_t local_ssrc, uint32_t media_ssrc, Instant now) {
    if ((nack_after_ && now < *nack_after_) || missing_.empty()) return std::nullopt;
    std::vector<uint16_t> listed;
    for (auto& [number, hole] : missing_) {
        if (listed.size() >= kMaxNackHoles) break;
        // Very young holes may just be reordered packets, and aged-out ones would refuse the
        // repair. With the default expiry and frequent calls, a hole is asked for at about 10, 50
        // and 90 ms.
        if (hole.since > now || now - hole.since < kNackMinAge || now - hole.since >= expiry()) continue;
        if (hole.nacks >= kMaxNacksPerHole) continue;
        if (hole.last_nack && (*hole.last_nack > now || now - *hole.last_nack < kNackRepeat)) continue;
        if (!hole.first_nack) hole.first_nack = now;
        hole.last_nack = now;
        ++hole.nacks;
        listed.push_back(static_cast<uint16_t>(number));
    }
    if (listed.empty()) return std::nullopt;
    // Set when a packet goes out, so a call that finds nothing due does not hold back the next.
    nack_after_ = now + kNackSpacing;
    return nack_packet(local_ssrc, media_ssrc, listed);
}

}  // namespace voice::video_receive::reorder
