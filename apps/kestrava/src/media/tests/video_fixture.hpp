#pragma once
// What the video player's tests share: a playback layer that fails at once,
// and a playing clock that a wait moves on at once (calling the test's hook).

#include <functional>
#include <mutex>
#include <optional>
#include <string>

#include "media/video_playback.hpp"
#include "media/video_player.hpp"

namespace media_fixtures {

// Fails every source with `text`; a layer that is not available asks for no download.
class FailingPlayback final : public kestrava::video_player::Playback {
public:
    explicit FailingPlayback(std::string text = "no decoder", bool available = false)
        : text_(std::move(text)), available_(available) {}
    bool available() const override { return available_; }
    std::optional<std::string> play(const std::string& source, kestrava::video_player::Shared&,
                                    kestrava::video_player::Control&) override {
        std::lock_guard lock(mutex_);
        sources.push_back(source);
        return text_;
    }
    std::vector<std::string> played() const {
        std::lock_guard lock(mutex_);
        return sources;
    }

private:
    std::string text_;
    bool available_;
    mutable std::mutex mutex_;
    std::vector<std::string> sources;
};

// Time passes only in waits, at once; `on_wait` runs at each (on the worker's thread).
class InstantClock final : public kestrava::video_player::PlaybackClock {
public:
    double now() override { return now_; }
    void wait(double seconds) override {
        now_ += seconds;
        if (on_wait) on_wait();
    }
    std::function<void()> on_wait;

private:
    double now_ = 0;
};

}  // namespace media_fixtures
