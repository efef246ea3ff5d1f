#pragma once
// Our playback mixer: players (each a queue of sources with its own volume,
// pause and stop flags) summed into the output device's buffer on the
// device's thread, every source adapted to the device's rate and channels.

#include <atomic>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "media/audio_source.hpp"

namespace kestrava::audio {

// Volumes are linear factors from 0.0 to 2.0.
float clamp_volume(float volume);

class Player {
public:
    void set_volume(float volume) { volume_ = clamp_volume(volume); }
    float volume() const { return volume_; }
    void set_paused(bool paused) { paused_ = paused; }
    bool paused() const { return paused_; }
    void stop() { stopped_ = true; }
    bool stopped() const { return stopped_; }
    void append(std::unique_ptr<Source> source);
    // True while a source is queued or playing.
    bool busy() const;
    // Seconds into the current source.
    double position() const;
    // Moves the current source to `seconds`; false when it cannot seek there.
    bool seek(double seconds);

    // Device thread: adds this player's next frames into `out`.
    void mix_into(float* out, std::size_t frames, unsigned channels, unsigned rate);

private:
    bool refill(unsigned channels, unsigned rate);

    mutable std::mutex mutex_;
    std::deque<std::unique_ptr<Source>> sources_;
    std::atomic<float> volume_{1.0f};
    std::atomic<bool> paused_{false};
    std::atomic<bool> stopped_{false};
    // The current source's frames, in the device's channel count, and the read position between them.
    std::vector<float> window_;
    double position_ = 0;
    double step_ = 1;
    // The source frame that window_ starts with.
    double window_start_ = 0;
};

class Mixer {
public:
    Mixer(unsigned channels, unsigned rate) : channels_(channels), rate_(rate) {}
    // A detached player leaves the mixer when its sources end; a kept one when stopped.
    void add(std::shared_ptr<Player> player, bool detached);
    void render(float* out, std::size_t frames);
    std::size_t players() const;
    unsigned channels() const { return channels_; }
    unsigned rate() const { return rate_; }

private:
    struct Entry {
        std::shared_ptr<Player> player;
        bool detached;
    };
    unsigned channels_, rate_;
    mutable std::mutex mutex_;
    std::vector<Entry> entries_;
};

// The default output device, opened through SDL with our mixer feeding it.
class Output {
public:
    virtual ~Output() = default;
    virtual Mixer& mixer() = 0;
};

// Opens the system's default output; the device's error text on failure.
std::expected<std::shared_ptr<Output>, std::string> open_default_output();

}  // namespace kestrava::audio
