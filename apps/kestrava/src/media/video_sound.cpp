/*
 * Carries sound from the worker to the mixer, with one mutex around each access to the samples and
 * the closed flag.
 */
#include "media/video_sound.hpp"

#include <algorithm>

namespace kestrava::video_player {

void SoundQueue::push(std::span<const float> samples) {
    std::lock_guard lock(mutex_);
    samples_.insert(samples_.end(), samples.begin(), samples.end());
}

void SoundQueue::clear() {
    std::lock_guard lock(mutex_);
    samples_.clear();
}

void SoundQueue::close() {
    std::lock_guard lock(mutex_);
    closed_ = true;
}

std::size_t SoundQueue::read(float* out, std::size_t frames) {
    std::lock_guard lock(mutex_);
    const std::size_t wanted = frames * channels_;
    // Only whole frames leave: with 2 channels and 5 samples queued, a read of 4 frames takes 4
    // samples and adds 4 zeros, or returns 2 once closed.
    const std::size_t taken = std::min(wanted, samples_.size() / channels_ * channels_);
    std::copy_n(samples_.begin(), taken, out);
    samples_.erase(samples_.begin(), samples_.begin() + std::ptrdiff_t(taken));
    if (closed_) return taken / channels_;
    std::fill(out + taken, out + wanted, 0.0f);
    return frames;
}

std::size_t SoundQueue::queued_frames() const {
    std::lock_guard lock(mutex_);
    return samples_.size() / channels_;
}

}  // namespace kestrava::video_player
