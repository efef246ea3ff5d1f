/*
 * Moves each frame's base time by the clock offset of its audio and holds the frame until a lead
 * before that time. push compares a new frame with the last queued one and with now, and empties
 * the queue on a jump, a change of source or too much data. deadline and pop_timed look at the
 * front frame and compute its time afresh, so an offset that arrives while a frame waits still
 * moves it.
 */
#include "voice/video/playout.hpp"

#include <algorithm>

namespace voice::presentation {
namespace {

constexpr int64_t kFreshOffsetUs = 2'000'000;

}  // namespace

Instant instant_at(const Timing& timing, Instant now) {
    const Clock& clock = *timing.clock;
    int64_t offset_us = 0;
    const uint64_t updated = clock.offset_updated_us.load();
    // The offset counts only if the clock still carries the frame's key and the offset was stored
    // under that same key; otherwise the base time stands uncorrected.
    if (timing.clock_key == clock.key.load() && updated != 0 && clock.offset_key.load() == timing.clock_key) {
        bool fresh = now < clock.anchor;
        if (!fresh) {
            const auto since_anchor = std::chrono::duration_cast<std::chrono::microseconds>(now - clock.anchor).count();
            // updated counts microseconds from the anchor. An offset stored at 5,000,000 is used
            // until just before 7,000,000, and one stamped later than now has age 0.
            const int64_t age = std::max<int64_t>(0, since_anchor - static_cast<int64_t>(updated));
            fresh = age < kFreshOffsetUs;
        }
        if (fresh) offset_us = clock.offset_us.load();
    }
    const auto base = timing.base.time_since_epoch();
    const auto offset = std::chrono::duration_cast<Instant::duration>(std::chrono::microseconds(offset_us));
    Instant::rep sum = 0;
    if (__builtin_add_overflow(base.count(), offset.count(), &sum)) return timing.base;
    return Instant(Instant::duration(sum));
}

}  // namespace voice::presentation

namespace voice::video_playout {
namespace {

using namespace std::chrono_literals;

constexpr auto kDefaultLead = 40ms;
constexpr auto kLateLimit = 250ms;
constexpr auto kEarlyLimit = 500ms;

}  // namespace

void Playout::set_lead_from_decode_peak(uint64_t decode_peak_us) {
    // A peak of 20,000 gives 23,000; a peak of 2,000 gives 5,000, which is raised to 8,000.
    const auto lead = std::chrono::microseconds(std::clamp<uint64_t>(decode_peak_us + 3'000, 8'000, 100'000));
    lead_ = lead;
}

void Playout::flush() {
    if (!queue_.empty()) ++flushes;
    flushed_frames += queue_.size();
    queue_.clear();
    queued_bytes_ = 0;
}

bool Playout::clear() {
    const bool discarded = !queue_.empty();
    flush();
    return discarded;
}

bool Playout::push(std::vector<uint8_t> access_unit, uint64_t user, bool keyframe, uint32_t ssrc, Instant now,
                   std::optional<Timing> timing) {
    const std::optional<Instant> base = timing ? std::optional(timing->base) : std::nullopt;
    bool went_back = false;
    bool switched = false;
    if (!queue_.empty()) {
        const Pending& last = queue_.back();
        // Base times are compared, not corrected ones, so a change of offset cannot look like a
        // step back.
        went_back = base && last.due && *base < *last.due;
        switched = last.user != user || last.ssrc != ssrc;
    }
    const bool early = base && *base > now + kEarlyLimit;
    const bool late = base && now > *base && now - *base > kLateLimit;
    if (went_back || switched || early || late) {
        backwards += went_back;
        switches += switched;
        too_early += early;
        late_drops += late;
        flush();
        // A keyframe survives the flush and starts the new queue.
        if (!keyframe) return true;
    }
    // Capacity is charged because it is the memory held; pop_timed must subtract the same measure.
    // Overflow drops even a keyframe.
    const uint64_t capacity = access_unit.capacity();
    if (queue_.size() >= kMaxQueued || queued_bytes_ + capacity > kMaxQueuedBytes) {
        ++overflows;
        flush();
        return true;
    }
    if (base && *base < now) ++late_arrivals;
    queued_bytes_ += capacity;
    queue_.push_back({std::move(access_unit), user, keyframe, base, std::move(timing), ssrc});
    max_depth = std::max<uint64_t>(max_depth, queue_.size());
    return false;
}

std::optional<Instant> Playout::deadline(Instant now) const {
    if (queue_.empty() || !queue_.front().timing) return std::nullopt;
    const Timing& timing = *queue_.front().timing;
    const Instant d = presentation::instant_at(timing, now) - (lead_.count() == 0 ? kDefaultLead : lead_);
    const auto& clock = *timing.clock;
    const uint64_t audio_start = clock.audio_start_us.load();
    // Until a first offset is stored, no frame is due before the audio starts.
    if (audio_start != 0 && clock.offset_updated_us.load() == 0) {
        return std::max(d, clock.anchor + std::chrono::microseconds(audio_start));
    }
    return d;
}

Popped Playout::pop_timed(Instant now) {
    const auto at = deadline(now);
    if (!at || now < *at) return std::monostate{};
    Pending& front = queue_.front();  // timed: it has a deadline
    const Instant presented = presentation::instant_at(*front.timing, now);
    // Up to 250 ms late is still handed out; beyond that the whole queue goes.
    if (presented > now || now - presented <= kLateLimit) {
        queued_bytes_ -= front.access_unit.capacity();
        Popped ready{std::in_place_type<Ready>, Ready{std::move(front.access_unit), front.user, front.keyframe,
                                                      std::move(*front.timing)}};
        queue_.pop_front();
        return ready;
    }
    // Copied first, since flush destroys front.
    const uint64_t user = front.user;
    ++late_drops;
    flush();
    return Dropped{user};
}

}  // namespace voice::video_playout
