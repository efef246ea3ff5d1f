/*
 * Maps RTP timestamps to local instants so that one user's audio and video play together.
 * schedule() extends each track's line from its last timestamp and instant, and starts again from
 * arrival when the two drift too far apart. Audio sender reports become per-user references, and
 * schedule_video() steers video towards them in small steps. record_playout() feeds back what was
 * really played, so later audio schedules and reports build on that. Tracks of one user share a
 * clock, while the delay estimate belongs to each track.
 */
#include "voice/audio/stream_sync.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace voice::stream_sync {
namespace {

using namespace std::chrono_literals;

constexpr int64_t kMs = 1'000'000;
constexpr int64_t kSecond = 1'000'000'000;

Instant plus_or(Instant at, int64_t ns, Instant fallback) { return offset_instant(at, ns).value_or(fallback); }

// A + 100 ms, or A itself at the very end of time.
Instant default_instant(Instant arrival) { return plus_or(arrival, 100 * kMs, arrival); }

double seconds(int64_t ns) { return static_cast<double>(ns) / kSecond; }

// 32.32 fixed point to nanoseconds, signed.
int64_t ntp_difference_ns(uint64_t a, uint64_t b) {
    // Subtracting before the signed cast keeps the order across a wrap. A difference of
    // 2147483648, half of 2^32, gives 500,000,000 ns.
    auto diff = static_cast<int64_t>(a - b);
    return static_cast<int64_t>(static_cast<long double>(diff) * kSecond / 4294967296.0L);
}

}  // namespace

int64_t signed_between(Instant a, Instant b) {
    int64_t out = 0;
    // On overflow the result saturates with the right sign, so limit checks on it still hold.
    if (__builtin_sub_overflow(a.time_since_epoch().count(), b.time_since_epoch().count(), &out))
        return a > b ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
    return out;
}

std::optional<Instant> offset_instant(Instant at, int64_t ns) {
    int64_t out = 0;
    if (__builtin_add_overflow(at.time_since_epoch().count(), ns, &out)) return std::nullopt;
    return Instant(Duration(out));
}

void DelayEstimator::update(uint32_t timestamp, uint32_t rate, Instant arrival) {
    if (!previous_ts) {
        previous_ts = timestamp;
        previous_arrival = arrival;
        return;
    }
    auto m = static_cast<int32_t>(timestamp - *previous_ts);
    // Reordered or repeated timestamps leave the baseline untouched, so the next newer packet is
    // measured from the newest one seen.
    if (m <= 0) return;
    double a = std::max(0.0, seconds(signed_between(arrival, previous_arrival)));
    double media = static_cast<double>(m) / rate;
    // A pause longer than a second only moves the baseline; it says nothing about jitter.
    if (media <= 1.0 && a <= 1.0) {
        double deviation = std::abs(a - media) * 1000.0;
        // Peak jitter fades with a time constant of 10 seconds. A 20 ms packet that arrives after
        // 50 ms deviates by 30 ms, and from a lower peak that gives a target of 120 ms.
        peak = std::max(peak * std::exp(-a / 10.0), deviation);
        double target = std::clamp(2.0 * peak + 60.0, 60.0, 240.0);
        // The delay grows quickly and shrinks slowly: over a gap of 50 ms it can rise by 5 ms but
        // fall by only 0.1 ms.
        delay_ms += std::clamp(target - delay_ms, -2.0 * a, 100.0 * a);
    }
    previous_ts = timestamp;
    previous_arrival = arrival;
}

Duration DelayEstimator::delay() const { return Duration(static_cast<int64_t>(delay_ms * kMs)); }

Track* Sync::track(uint32_t ssrc) {
    for (auto& t : tracks_)
        if (t.ssrc == ssrc) return &t;
    return nullptr;
}

const Reference* Sync::fresh_reference(uint64_t user, Instant arrival) const {
    for (const auto& r : references_)
        if (r.user == user && signed_between(arrival, r.arrival) <= 30 * kSecond) return &r;
    return nullptr;
}

Instant Sync::schedule(uint64_t user, uint32_t ssrc, uint32_t rate, uint32_t timestamp, Instant arrival) {
    if (Track* old = track(ssrc); old && (old->user != user || old->rate != rate)) {
        // Frames already timed carry the old key, so raising it lets a reader tell that they
        // belong to a finished timeline. The zeroed times mean unknown again.
        old->clock->key.fetch_add(1);
        old->clock->offset_updated_us.store(0);
        old->clock->audio_start_us.store(0);
        std::erase_if(tracks_, [&](const Track& t) { return t.ssrc == ssrc; });
    }
    Track* t = track(ssrc);
    if (!t) {
        // With no slot left the packet still gets a usable instant, but nothing is remembered for
        // the next one.
        if (tracks_.size() >= kMaxTracks) return default_instant(arrival);
        Track fresh;
        fresh.user = user;
        fresh.ssrc = ssrc;
        fresh.rate = rate;
        for (const auto& other : tracks_)
            if (other.user == user) fresh.clock = other.clock;
        if (!fresh.clock) fresh.clock = std::make_shared<presentation::Clock>(arrival);
        tracks_.push_back(std::move(fresh));
        t = &tracks_.back();
    }
    bool video = rate == kVideoRate;
    int64_t dt = 0;
    // Elapsed time since the last call is held to 0..100 ms, because it limits how far the video
    // corrections may move.
    if (t->last_arrival) dt = std::clamp<int64_t>(signed_between(arrival, *t->last_arrival), 0, 100 * kMs);
    t->last_arrival = arrival;
    // Audio is left out here because its schedule is also queried at playout ticks, which are not
    // arrivals; audio_packet() updates its estimate.
    if (video) t->estimator.update(timestamp, rate, arrival);

    Instant nominal;
    bool discontinuity = false;
    if (!t->last_instant) {
        nominal = default_instant(arrival);
    } else {
        // Packets with the same timestamp share one instant, and a repeated query does not move
        // it.
        if (timestamp == t->last_ts) return *t->last_instant;
        auto u = static_cast<int32_t>(timestamp - t->last_ts);
        if (!video && u < 0) {
            nominal = default_instant(arrival);
        } else {
            auto step = static_cast<int64_t>(static_cast<double>(u) / rate * kSecond);
            // A video timestamp that goes back, or runs over 100 ms ahead of elapsed time, is not
            // believed; the line advances by elapsed time instead.
            if (video && (u < 0 || step > dt + 100 * kMs)) {
                step = dt;
                discontinuity = true;
            }
            auto n = offset_instant(*t->last_instant, step);
            if (!n) {
                nominal = default_instant(arrival);
            } else {
                nominal = *n;
                auto late_cap = offset_instant(arrival, 500 * kMs);
                // Over 500 ms ahead of arrival, a video step of up to 45000 ticks is capped there
                // and larger ones start again from arrival. The next branch also starts again when
                // the instant is over 250 ms in the past.
                if (!late_cap || nominal > *late_cap)
                    nominal = video && u <= 45000 && late_cap ? *late_cap : default_instant(arrival);
                else if (signed_between(arrival, nominal) > 250 * kMs)
                    nominal = default_instant(arrival);
            }
        }
    }
    Instant result;
    if (video) {
        result = schedule_video(*t, timestamp, arrival, nominal, Duration(dt), discontinuity);
    } else {
        result = std::min(nominal, plus_or(arrival, 500 * kMs, nominal));
    }
    t->last_ts = timestamp;
    t->last_instant = result;
    return result;
}

Instant Sync::schedule_video(Track& t, uint32_t timestamp, Instant arrival, Instant nominal, Duration dt_ns,
                             bool discontinuity) {
    int64_t dt = dt_ns.count();
    const Reference* reference = fresh_reference(t.user, arrival);
    Duration target_delay = t.estimator.delay();
    if (reference) {
        t.applied_delay = target_delay;
    } else {
        // Without an audio reference the delay change is spread out to 6% of elapsed time, 1.2 ms
        // per 20 ms, so that playback speed hardly shifts. With a reference the target below
        // already sets the position.
        int64_t limit = static_cast<int64_t>(0.06 * static_cast<double>(dt));
        int64_t change = std::clamp<int64_t>((target_delay - t.applied_delay).count(), -limit, limit);
        t.applied_delay += Duration(change);
        nominal = plus_or(nominal, change, nominal);
    }
    if (reference && t.sender_report && signed_between(arrival, t.report_arrival) <= 30 * kSecond) {
        // Sender time between the two reports plus media time since the video report: a video
        // report 200 ms after the audio one and a frame 40 ms later put the frame 240 ms after the
        // reference instant.
        int64_t offset = ntp_difference_ns(t.sender_report->ntp, reference->ntp) +
                         static_cast<int64_t>(static_cast<double>(static_cast<int32_t>(timestamp - t.sender_report->rtp)) /
                                              kVideoRate * kSecond);
        auto target = offset_instant(reference->instant, offset);
        // A target over 10 s ahead of arrival or over 250 ms behind it is ignored, leaving the
        // nominal instant.
        if (target && signed_between(*target, arrival) <= 10 * kSecond &&
            signed_between(arrival, *target) <= 250 * kMs) {
            Instant capped = std::min(*target, plus_or(arrival, 500 * kMs, *target));
            double error = static_cast<double>(signed_between(capped, nominal));
            t.sync_error += (error - t.sync_error) * (1.0 - std::exp(-4.0 * seconds(dt)));
            // Both the smoothed and the current error must exceed 5 ms and agree in sign,
            // otherwise noise around zero would push frames back and forth.
            if (std::abs(t.sync_error) > 5.0 * kMs && std::abs(error) > 5.0 * kMs &&
                (t.sync_error > 0) == (error > 0)) {
                // The correction stops 5 ms short of the target and stays within 6% of elapsed
                // time: with an error of 30 ms and 50 ms elapsed, the bound is 3 ms.
                double bound = std::min(std::abs(error) - 5.0 * kMs, 0.06 * static_cast<double>(dt));
                nominal = plus_or(nominal, static_cast<int64_t>(std::clamp(t.sync_error, -bound, bound)), nominal);
            }
        }
    }
    Instant result = std::min(nominal, plus_or(arrival, 500 * kMs, nominal));
    // Instead of stepping back, the line moves on from the last instant at 94% of elapsed time,
    // still capped at 500 ms past arrival.
    if (t.last_instant && result < *t.last_instant) {
        Instant advanced = plus_or(*t.last_instant, static_cast<int64_t>(0.94 * static_cast<double>(dt)), *t.last_instant);
        result = std::min(advanced, plus_or(arrival, 500 * kMs, advanced));
        t.sync_error = 0.0;
    }
    if (discontinuity) t.sync_error = 0.0;
    return result;
}

void Sync::sender_report(const SenderReport& report, Instant arrival) {
    Track* t = track(report.ssrc);
    if (!t || report.ntp == 0 || !t->last_instant) return;
    // Repeated or older reports are dropped; the signed difference keeps this right across a wrap.
    if (t->sender_report && static_cast<int64_t>(t->sender_report->ntp - report.ntp) >= 0) return;
    auto delta = static_cast<int32_t>(report.rtp - t->last_ts);
    if (std::abs(static_cast<int64_t>(delta)) > 10LL * t->rate) return;
    t->sender_report = report;
    t->report_arrival = arrival;
    if (t->rate != kAudioRate) return;
    // Extends the last scheduled or played instant to the report's RTP time, which pairs the
    // sender's clock with a local instant.
    auto instant = offset_instant(*t->last_instant, static_cast<int64_t>(static_cast<double>(delta) / kAudioRate * kSecond));
    if (!instant) return;
    Reference reference{*instant, arrival, t->user, report.ntp, report.ssrc};
    for (auto& r : references_) {
        if (r.user == t->user) {
            r = reference;
            return;
        }
    }
    if (references_.size() < kMaxReferences) references_.push_back(reference);
}

void Sync::audio_packet(uint32_t ssrc, uint32_t timestamp, Instant arrival) {
    Track* t = track(ssrc);
    if (!t) return;
    t->estimator.update(timestamp, kAudioRate, arrival);
    // When the first sound is heard: its arrival plus the playout delay a fresh track starts with.
    const Instant heard = plus_or(arrival, 200 * kMs, arrival);
    const int64_t since_base = std::max<int64_t>(0, signed_between(heard, t->clock->anchor) / 1000);
    uint64_t expected = 0;
    // The exchange succeeds only while the value is still 0, so later packets do not move the
    // start.
    t->clock->audio_start_us.compare_exchange_strong(expected, static_cast<uint64_t>(since_base));
}

void Sync::reset_audio(uint32_t ssrc) {
    Track* t = track(ssrc);
    if (!t) return;
    t->applied_delay = std::chrono::milliseconds(100);
    t->last_arrival.reset();
    t->last_ts = 0;
    t->last_instant.reset();
    t->sender_report.reset();
    t->estimator = DelayEstimator{};
    t->sync_error = 0.0;
    // A reference from the old audio timeline would otherwise keep steering this user's video for
    // up to 30 seconds.
    std::erase_if(references_, [&](const Reference& r) { return r.ssrc == ssrc; });
}

std::shared_ptr<presentation::Clock> Sync::record_playout(uint32_t ssrc, uint32_t timestamp, Instant now) {
    Track* t = track(ssrc);
    if (!t) return nullptr;
    t->last_ts = timestamp;
    t->last_instant = now;
    return t->clock;
}

}  // namespace voice::stream_sync
