/*
 * Takes pictures of a display or window at a fixed pace on its own thread and offers them to a
 * consumer that never makes it wait. The shared flags in Sinks steer it: pending holds back new
 * pictures, stopped ends the loop from either side. mutex_ guards only stopping_ and ended_, and
 * wake_ serves both the pacing wait and wait_ended.
 */
#include "voice/screen/capture.hpp"

#include <xcb/xcb.h>

#include <variant>

#include "util/named_thread.hpp"
#include "voice/screen/x11_grabber.hpp"
#include "voice/screen/x11_snapshot.hpp"

namespace voice::screen::capture {

// 30 gives 33,333,333 ns, rounded down; 0 gives one second instead of a division by zero.
std::chrono::nanoseconds frame_interval(uint32_t fps) {
    return std::chrono::nanoseconds(1'000'000'000) / std::max<uint32_t>(fps, 1);
}

std::expected<std::unique_ptr<Capture>, std::string> Capture::start(uint32_t fps, Sinks sinks, Grabber grab) {
    if (!sinks.try_send || !sinks.stopped || !sinks.pending || !sinks.cancel || !grab || sinks.cancel->load()) {
        return std::unexpected(kCaptureCouldNotStart);
    }
    std::unique_ptr<Capture> capture(new Capture(frame_interval(fps), std::move(sinks), std::move(grab)));
    // The thread uses the bare pointer; this holds because the destructor joins it before the
    // members go.
    auto thread = util::start_named_thread("kestrava-screen", [raw = capture.get()] { raw->run(); });
    if (!thread) return std::unexpected(kCaptureCouldNotStart);
    capture->thread_ = std::move(*thread);
    return capture;
}

std::expected<std::unique_ptr<Capture>, std::string> Capture::start_x11(const Settings& settings, Sinks sinks,
                                                                      const std::string& display) {
    SourceKind kind = SourceKind::display;
    uint64_t number = 0;
    if (const auto* d = std::get_if<Display>(&settings.source.kind())) number = d->number;
    else if (const auto* w = std::get_if<Window>(&settings.source.kind())) kind = SourceKind::window, number = w->number;
    if (number == 0 || number > UINT32_MAX) return std::unexpected(kSourceUnavailable);
    std::shared_ptr<xcb_connection_t> connection(xcb_connect(display.empty() ? nullptr : display.c_str(), nullptr),
                                                 &xcb_disconnect);
    if (xcb_connection_has_error(connection.get())) return std::unexpected(kCaptureCouldNotStart);
    // Looked up before the thread starts, so a source that is already gone is reported to the
    // caller rather than by the stopped flag.
    if (!x11::locate(connection.get(), kind, uint32_t(number))) return std::unexpected(kSourceUnavailable);
    // The connection is used by the capture thread alone from here on.
    auto grabber = std::make_shared<x11::Grabber>(connection, kind, uint32_t(number), settings.show_cursor);
    // std::function needs a copyable callable, hence the shared grabber; it lives as long as the
    // capture's grab_.
    return start(settings.fps, std::move(sinks), [grabber] { return grabber->grab(); });
}

Capture::~Capture() {
    {
        std::lock_guard lock(mutex_);
        // Set under the mutex so that run cannot miss it between testing the flag and going to
        // sleep.
        stopping_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
}

void Capture::take_one() {
    if (sinks_.stopped->load()) return;
    // Claims the place before the costly grab. A flag that was already set belongs to the picture
    // still waiting, so it is left alone and this interval is skipped.
    if (sinks_.pending->exchange(true)) return;  // the last picture is still waiting
    auto picture = grab_();
    if (!picture) {
        sinks_.pending->store(false);
        sinks_.stopped->store(true);  // the source went away
        return;
    }
    switch (sinks_.try_send(std::move(*picture))) {
        case Offer::accepted: ++offered_; break;
        // Nothing was handed over, so no consumer would clear the flag; clearing it here lets the
        // next interval try again.
        case Offer::full: sinks_.pending->store(false); break;
        case Offer::closed: break;  // pending stays set: nothing more is copied
    }
}

void Capture::run() {
    auto next = std::chrono::steady_clock::now();
    std::unique_lock lock(mutex_);
    while (!stopping_ && !sinks_.stopped->load()) {
        // Released while grabbing, so the destructor and wait_ended are not held up by a slow
        // picture.
        lock.unlock();
        take_one();
        lock.lock();
        next += interval_;
        const auto now = std::chrono::steady_clock::now();
        // With an interval of 33 ms and a grab of 50 ms, next would be 33; it is moved to 50, and
        // the following picture is taken at once.
        if (next < now) next = now;  // late: no burst to catch up
        wake_.wait_until(lock, next, [&] { return stopping_; });
    }
    // Set however the loop ends, under the lock that wait_ended holds when it tests it.
    ended_ = true;
    wake_.notify_all();
}

bool Capture::wait_ended(std::chrono::milliseconds bound) {
    std::unique_lock lock(mutex_);
    return wake_.wait_for(lock, bound, [&] { return ended_; });
}

}  // namespace voice::screen::capture
