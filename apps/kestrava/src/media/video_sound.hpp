#pragma once
// A playing video's sound on its way from the player's worker to a playback
// voice of the mixer: a queue of interleaved samples the worker fills as it
// decodes and the mixer drains. Silence while it runs dry; its end only once
// the worker has closed it.

#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <span>

#include "media/audio_source.hpp"

namespace kestrava::video_player {

class SoundQueue {
public:
    explicit SoundQueue(unsigned channels) : channels_(channels == 0 ? 1 : channels) {}
    unsigned channels() const { return channels_; }
    void push(std::span<const float> samples);
    // A seek: what was queued is not heard.
    void clear();
    // The worker has ended: the voice's source ends once the queue is empty.
    void close();
    // Fills `frames` frames: queued samples, then silence; fewer only when closed and empty.
    std::size_t read(float* out, std::size_t frames);
    std::size_t queued_frames() const;

private:
    unsigned channels_;
    mutable std::mutex mutex_;
    std::deque<float> samples_;
    bool closed_ = false;
};

// The queue as a mixer source.
class SoundQueueSource final : public audio::Source {
public:
    SoundQueueSource(std::shared_ptr<SoundQueue> queue, unsigned rate) : queue_(std::move(queue)), rate_(rate) {}
    unsigned channels() const override { return queue_->channels(); }
    unsigned rate() const override { return rate_; }
    std::size_t read(float* out, std::size_t frames) override { return queue_->read(out, frames); }

private:
    std::shared_ptr<SoundQueue> queue_;
    unsigned rate_;
};

}  // namespace kestrava::video_player
