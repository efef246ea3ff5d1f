#pragma once
// The atomic state one call's (or one microphone test's) audio shares between
// its owner, the audio device thread and the device callbacks.

#include <atomic>
#include <cstdint>

namespace voice::audio {

struct Gate {
    std::atomic<uint64_t> speaker_failed_epoch{0};
    std::atomic<uint64_t> mic_failed_epoch{0};
    std::atomic<uint64_t> mic_activity{0};
    std::atomic<uint64_t> epoch{1};
    std::atomic<uint64_t> ready_epoch{0};
    std::atomic<uint64_t> mic_generation{0};
    std::atomic<uint64_t> speaker_generation{0};
    std::atomic<uint64_t> poll_count{0};
    std::atomic<float> mic_level_db{-100.0f};
    std::atomic<bool> media_up{false};
    std::atomic<bool> mic_paused{false};
    std::atomic<bool> speaker_paused{false};
    std::atomic<bool> stopped{false};
    std::atomic<bool> mic_resync{false};

    // Frames may flow at all: wanted, running, devices of this epoch ready and the speaker healthy.
    bool flowing() const {
        if (!media_up.load() || stopped.load()) return false;
        uint64_t now = epoch.load();
        return speaker_failed_epoch.load() != now && ready_epoch.load() == now;
    }
    bool capture_live() const {
        if (!flowing()) return false;
        return mic_failed_epoch.load() != epoch.load() && !mic_paused.load() && !stopped.load();
    }
    bool playback_live() const { return flowing() && !speaker_paused.load() && !stopped.load(); }
};

// Raises `value` to at least `floor`; true when this call raised it.
inline bool raise_to(std::atomic<uint64_t>& value, uint64_t floor) {
    uint64_t seen = value.load();
    while (seen < floor) {
        if (value.compare_exchange_weak(seen, floor)) return true;
    }
    return false;
}

}  // namespace voice::audio
