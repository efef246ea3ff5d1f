#pragma once
// What the voice session sees of a running camera (or screen) capture worker:
// its channel of encoded frames, the flags it shares with the sender, its
// encoder's target bitrate, its statistics and its settings. The worker owns
// the sending end; the session reads frames and sets the flags.

#include <atomic>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "voice/health/stats.hpp"
#include "voice/video/screen_settings.hpp"

namespace voice::screen {

// A bounded single-producer channel with a wake-up for its reader.
template <class T>
class Channel {
public:
    explicit Channel(size_t capacity) : capacity_(capacity) {}

    enum class Sent { queued, full, closed };
    Sent try_send(T item) {
        std::function<void()> wake;
        {
            std::lock_guard lock(mutex_);
            if (closed_) return Sent::closed;
            if (items_.size() >= capacity_) return Sent::full;
            items_.push_back(std::move(item));
            wake = wake_;
        }
        if (wake) wake();
        return Sent::queued;
    }
    // An item, or none when empty; `closed` tells an empty, closed channel apart.
    std::optional<T> try_receive() {
        std::lock_guard lock(mutex_);
        if (items_.empty()) return std::nullopt;
        T item = std::move(items_.front());
        items_.pop_front();
        return item;
    }
    // Whether the sender is done and everything was read.
    bool closed() const {
        std::lock_guard lock(mutex_);
        return closed_ && items_.empty();
    }
    // Whether a send now would be queued (the sender is the only one adding).
    bool has_room() const {
        std::lock_guard lock(mutex_);
        return !closed_ && items_.size() < capacity_;
    }
    size_t queued() const {
        std::lock_guard lock(mutex_);
        return items_.size();
    }
    size_t capacity() const { return capacity_; }
    // The sender is done: the reader sees the channel end once it is drained.
    void close() {
        std::function<void()> wake;
        {
            std::lock_guard lock(mutex_);
            closed_ = true;
            wake = wake_;
        }
        if (wake) wake();
    }
    // Called after every send and at the close, on the sender's thread.
    void set_waker(std::function<void()> wake) {
        std::lock_guard lock(mutex_);
        wake_ = std::move(wake);
    }

private:
    const size_t capacity_;
    mutable std::mutex mutex_;
    std::deque<T> items_;
    bool closed_ = false;
    std::function<void()> wake_;
};

using EncodedFrames = Channel<EncodedFrame>;
using AudioChunks = Channel<AudioChunk>;
inline constexpr size_t kAudioChunksCapacity = 4;

// The first error text of a worker; the reader takes it once the frames end.
class ErrorSlot {
public:
    // Keeps the first text; later ones are ignored.
    void set(std::string text);
    std::optional<std::string> get() const;

private:
    mutable std::mutex mutex_;
    std::optional<std::string> text_;
};

struct Worker {
    explicit Worker(Settings s, size_t frames_capacity = 4)
        : settings(std::move(s)), frames(frames_capacity), audio(kAudioChunksCapacity) {}

    const Settings settings;
    EncodedFrames frames;
    AudioChunks audio;                          // the captured sound, when the share has it
    std::atomic<uint64_t> audio_generation{0};  // raised by the session at every reset of the stream
    ErrorSlot error;
    std::atomic<bool> stop{false};              // set by the application: the worker ends without a text
    std::atomic<bool> send{false};              // set by the session once the camera is announced
    std::atomic<bool> keyframe_request{false};  // the encoder's next frame is a keyframe; it clears the flag
    std::atomic<uint32_t> target_bitrate{0};
    stats::Counters counters;
};

// Where the capture start puts a running camera worker for the call to take.
struct WorkerSlot {
    std::mutex mutex;
    std::shared_ptr<Worker> worker;
};

}  // namespace voice::screen
