#pragma once
// When the window loop draws next: the earliest repaint anyone asked for.
// Other threads ask through backend::RepaintRequester, which also wakes the
// loop with an SDL user event so that it recomputes how long to sleep.

#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>

#include "backend/event_sink.hpp"
#include "shell/frame_pacing.hpp"

namespace kestrava::window {

using Clock = std::function<std::chrono::steady_clock::time_point()>;

class RepaintSignal final : public backend::RepaintRequester {
public:
    // `wake_event` is the SDL user event type pushed on requests from other
    // threads (0: push nothing).
    RepaintSignal(Clock now, std::uint32_t wake_event) : now_(std::move(now)), wake_event_(wake_event) {}

    // Any thread: a frame after `delay`, and a wake-up of the loop.
    void request_repaint(std::chrono::milliseconds delay) override;
    // Interface thread: a frame after `delay`, no wake-up needed.
    void request_from_frame(std::chrono::milliseconds delay);

    // The earliest requested frame, if any.
    std::optional<std::chrono::steady_clock::time_point> earliest() const;
    // Whether a requested frame is due at `now`; a due request is consumed.
    bool take_due(std::chrono::steady_clock::time_point now);
    std::chrono::steady_clock::time_point now() const { return now_(); }

private:
    void note(std::chrono::milliseconds delay);

    Clock now_;
    std::uint32_t wake_event_;
    mutable std::mutex mutex_;
    shell::RepaintSchedule schedule_;
};

}  // namespace kestrava::window
