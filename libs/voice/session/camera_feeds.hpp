#pragma once
// The received cameras of one call as the interface reads them: one picture
// slot per user, made when the user's first camera source is announced and
// dropped with the user, and the redraw notifier the slots call on a new picture.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <unordered_map>

#include "voice/video/output.hpp"
#include "voice/video/worker.hpp"

namespace voice {

struct CameraFeeds {
public:
    // Slots added later call it on every picture; earlier slots keep theirs.
    void set_notifier(std::function<void()> notify);

    // A new empty slot for the user, replacing an older one.
    std::shared_ptr<video_receive::Output> add(uint64_t user);
    // An existing slot (the own camera's preview) under the user, with the
    // capture's request flag, if any.
    void put(uint64_t user, std::shared_ptr<video_receive::Output> output,
             std::shared_ptr<std::atomic<bool>> preview_request = nullptr);
    // The newest picture. Reading a slot that has a request flag asks its
    // capture for the next picture: previews are made only while shown.
    std::optional<video_receive::Latest> latest(uint64_t user) const;
    void remove(uint64_t user);

private:
    mutable std::mutex outputs_mutex_;
    std::unordered_map<uint64_t, std::shared_ptr<video_receive::Output>> outputs_;
    std::unordered_map<uint64_t, std::shared_ptr<std::atomic<bool>>> preview_requests_;
    mutable std::mutex notifier_mutex_;
    std::shared_ptr<const std::function<void()>> notifier_;
};

// Camera changes on their way from the handle to the running session, which
// applies only the newest. A null worker turns the camera off.
class CameraUpdates {
public:
    // False when the session has gone (the worker is dropped).
    bool offer(std::shared_ptr<screen::Worker> worker);
    std::optional<std::shared_ptr<screen::Worker>> take();
    // The session has gone, however the call ended: the camera last handed
    // over, taken or not, is told to stop (capture, encoder and preview end).
    void close();

private:
    std::mutex mutex_;
    std::optional<std::shared_ptr<screen::Worker>> pending_;
    std::shared_ptr<screen::Worker> current_;  // the newest offered; none while the camera is off
    bool closed_ = false;
};

}  // namespace voice
