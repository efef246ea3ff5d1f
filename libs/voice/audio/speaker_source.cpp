/*
 * Pulls mono samples on demand: next_sample() interpolates between two 48 kHz samples, fetch()
 * mixes voice with monitor and records the sum as the echo reference, and refill_voice() decides
 * whether the next voice frame is queued audio or silence. The positions, phase and streak carry
 * over between calls.
 */
#include "voice/audio/speaker_source.hpp"

#include <algorithm>
#include <cmath>

#include "voice/health/counters.hpp"

namespace voice::audio {
namespace {

constexpr size_t kTrimWhileQuietAbove = 4;
constexpr size_t kTrimBacklog = 12;
constexpr float kQuiet = 0.004f;
// Fewer silent refills than this before playback resumes count as a gap; a longer run is taken as
// a pause.
constexpr uint8_t kGapStreak = 6;

bool quiet(const Frame& frame) {
    return std::all_of(frame.begin(), frame.end(), [](float s) { return std::abs(s) < kQuiet; });
}

uint8_t saturating_inc(uint8_t value) { return value == 255 ? 255 : value + 1; }

}  // namespace

SpeakerSource::SpeakerSource(SpeakerRings rings, uint32_t device_rate)
    : rings_(std::move(rings)), step_(48000.0 / static_cast<double>(device_rate)) {}

float SpeakerSource::next_sample() {
    // At 96 kHz the step is 0.5, so one fetch serves two outputs; at 24 kHz it is 2.0 and each
    // output consumes two.
    while (phase_ >= 1.0) {
        previous_ = current_;
        current_ = fetch();
        phase_ -= 1.0;
    }
    float out = previous_ + (current_ - previous_) * static_cast<float>(phase_);
    phase_ += step_;
    return out;
}

float SpeakerSource::fetch() {
    if (voice_pos_ >= kFrameSamples) refill_voice();
    if (monitor_pos_ >= kFrameSamples) {
        if (!rings_.monitor->pop(monitor_)) monitor_.fill(0.0f);
        monitor_pos_ = 0;
    }
    float s = voice_[voice_pos_++] + monitor_[monitor_pos_++];
    s = std::isfinite(s) ? std::clamp(s, -1.0f, 1.0f) : 0.0f;
    reference_[reference_fill_++] = s;
    if (reference_fill_ == kFrameSamples) {
        rings_.reference->push(reference_);  // a full ring drops the frame
        reference_fill_ = 0;
    }
    return s;
}

void SpeakerSource::refill_voice() {
    FrameRing& ring = *rings_.voice;
    size_t queued = ring.read_available();
    voice_pos_ = 0;
    if (queued == 0) {
        playing_ = false;
        waited_ = false;
        streak_ = saturating_inc(streak_);
        voice_.fill(0.0f);
        return;
    }
    if (!playing_) {
        // A lone frame is held back for one refill so that a second can join it; at the next
        // refill it plays even if still alone.
        if (queued == 1 && !waited_) {
            waited_ = true;
            streak_ = saturating_inc(streak_);
            voice_.fill(0.0f);
            return;
        }
        if (streak_ < kGapStreak) health::bump(health::PLAYBACK_GAPS);
        playing_ = true;
    }
    streak_ = 0;
    ring.pop(voice_);
    // Each pop overwrites the unplayed frame in voice_. From 4 to 11 queued frames only quiet ones
    // are dropped, from 12 on loud ones too.
    for (size_t left = ring.read_available(); left >= kTrimWhileQuietAbove && (left >= kTrimBacklog || quiet(voice_));
         left = ring.read_available()) {
        if (!ring.pop(voice_)) break;
        health::bump(health::PLAYBACK_FRAMES_TRIMMED);
    }
}

void SpeakerSource::reset() {
    drain(*rings_.voice, 16);
    drain(*rings_.monitor, rings_.monitor->read_available());
    streak_ = 255;
    playing_ = false;
    waited_ = false;
    voice_.fill(0.0f);
    monitor_.fill(0.0f);
    // Positions at the end make the next fetch() refill both frames.
    voice_pos_ = monitor_pos_ = kFrameSamples;
    reference_fill_ = 0;
    previous_ = current_ = 0.0f;
    phase_ = 1.0;
}

}  // namespace voice::audio
