#pragma once
// The inline player's playback layer on the FFmpeg module: the source (a local
// file or an https address) decoded on the player's worker, each picture
// published when the playing clock reaches its time, the sound queued for the
// voice the interface opens, seeks and the pause switch obeyed between pictures.

#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "media/video_player.hpp"

namespace kestrava::video_player {

// The worker's time: a running clock in seconds and a short wait on it.
class PlaybackClock {
public:
    virtual ~PlaybackClock() = default;
    virtual double now() = 0;
    // Waits about `seconds` (a short slice: the worker looks at its controls after each).
    virtual void wait(double seconds) = 0;
};

// The steady clock, waiting by sleeping.
class SteadyPlaybackClock final : public PlaybackClock {
public:
    double now() override;
    void wait(double seconds) override;
};

class FfmpegPlayback final : public Playback {
public:
    explicit FfmpegPlayback(std::shared_ptr<PlaybackClock> clock = std::make_shared<SteadyPlaybackClock>())
        : clock_(std::move(clock)) {}
    bool available() const override { return true; }
    std::optional<std::string> play(const std::string& source, Shared& shared, Control& control) override;

private:
    std::shared_ptr<PlaybackClock> clock_;
};

// The rate the sound is handed to the mixer at: the output device's.
inline constexpr unsigned kVideoSoundRate = 48000;

}  // namespace kestrava::video_player
