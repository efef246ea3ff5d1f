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

// A bounded channel of encoded frames with a wake-up for its reader.
class EncodedFrames {
public:
    explicit EncodedFrames(size_t capacity = 4) : capacity_(capacity) {}

    enum class Sent { queued, full, closed };
    Sent try_send(EncodedFrame frame);
    // A frame, or none when empty; `closed` tells an empty, closed channel apart.
    std::optional<EncodedFrame> try_receive();
    bool closed() const;
    // Whether a send now would be queued (the sender is the only one adding).
    bool has_room() const;
    // The worker is done: the reader sees the channel end once it is drained.
    void close();
    // Called after every send and at the close, on the sender's thread.
    void set_waker(std::function<void()> wake);

private:
    const size_t capacity_;
    mutable std::mutex mutex_;
    std::deque<EncodedFrame> frames_;
    bool closed_ = false;
    std::function<void()> wake_;
};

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
    explicit Worker(Settings s, size_t frames_capacity = 4) : settings(std::move(s)), frames(frames_capacity) {}

    const Settings settings;
    EncodedFrames frames;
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
