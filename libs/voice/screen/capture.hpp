#pragma once
// The capture thread of a display or window share: one picture per frame
// interval, handed to the worker through a one-place queue; while the
// worker has not taken the last picture (the pending flag), no new one is
// taken.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "voice/video/screen_settings.hpp"

namespace voice::screen::capture {

inline constexpr char kCaptureCouldNotStart[] = "Screen capture could not start";
inline constexpr char kSourceUnavailable[] = "The selected screen or window is no longer available";

enum class Offer { accepted, full, closed };

struct Sinks {
    std::function<Offer(RawFrame&&)> try_send;  // never blocks
    std::shared_ptr<std::atomic<bool>> stopped;  // set: no more pictures (either side may set it)
    std::shared_ptr<std::atomic<bool>> pending;  // set here on hand-over, cleared by the consumer
    std::shared_ptr<std::atomic<bool>> cancel;   // set before start: no capture
};

// One picture of the source, or nothing when it is gone (the thread then
// sets the stopped flag and ends).
using Grabber = std::function<std::optional<RawFrame>()>;

class Capture {
public:
    // Starts the thread taking pictures from `grab` every 1/fps seconds.
    static std::expected<std::unique_ptr<Capture>, std::string> start(uint32_t fps, Sinks sinks, Grabber grab);
    // Captures the settings' display or window of the X display `display` (empty: $DISPLAY).
    static std::expected<std::unique_ptr<Capture>, std::string> start_x11(const Settings& settings, Sinks sinks,
                                                                        const std::string& display = {});
    // Stops the thread; returns when it has ended.
    ~Capture();
    Capture(const Capture&) = delete;
    Capture& operator=(const Capture&) = delete;

    // Waits at most `bound` for the thread to end by itself (source gone or
    // stopped flag); true when it has.
    bool wait_ended(std::chrono::milliseconds bound);

    // Pictures offered so far (tests, statistics).
    uint64_t offered() const { return offered_.load(); }

private:
    Capture(std::chrono::nanoseconds interval, Sinks sinks, Grabber grab)
        : interval_(interval), sinks_(std::move(sinks)), grab_(std::move(grab)) {}
    void run();
    void take_one();

    std::chrono::nanoseconds interval_;
    Sinks sinks_;
    Grabber grab_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
    bool ended_ = false;
    std::atomic<uint64_t> offered_{0};
    std::thread thread_;
};

// 1/fps; 0 counts as 1.
std::chrono::nanoseconds frame_interval(uint32_t fps);

}  // namespace voice::screen::capture
