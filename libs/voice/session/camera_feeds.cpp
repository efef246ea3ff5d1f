/*
 * Holds the picture slot of each user for the interface and passes camera changes from the handle
 * to the session. The session side adds slots that latest reads; offer leaves a worker that take
 * collects, until close refuses further ones. Locks cover only the maps and pointers, not the
 * reading of a picture.
 */
#include "voice/session/camera_feeds.hpp"

#include <utility>

namespace voice {

void CameraFeeds::set_notifier(std::function<void()> notify) {
    auto shared = notify ? std::make_shared<const std::function<void()>>(std::move(notify)) : nullptr;
    std::lock_guard lock(notifier_mutex_);
    notifier_ = std::move(shared);
}

std::shared_ptr<video_receive::Output> CameraFeeds::add(uint64_t user) {
    std::shared_ptr<const std::function<void()>> notifier;
    {
        std::lock_guard lock(notifier_mutex_);
        notifier = notifier_;
    }
    std::function<void()> notify;
    // The slot owns the notifier it was made with, so replacing the notifier later does not affect
    // it.
    if (notifier) notify = [notifier] { (*notifier)(); };
    auto output = std::make_shared<video_receive::Output>(std::move(notify));
    std::lock_guard lock(outputs_mutex_);
    outputs_[user] = output;
    preview_requests_.erase(user);
    return output;
}

void CameraFeeds::put(uint64_t user, std::shared_ptr<video_receive::Output> output,
                      std::shared_ptr<std::atomic<bool>> preview_request) {
    std::lock_guard lock(outputs_mutex_);
    outputs_[user] = std::move(output);
    if (preview_request) preview_requests_[user] = std::move(preview_request);
    else preview_requests_.erase(user);
}

std::optional<video_receive::Latest> CameraFeeds::latest(uint64_t user) const {
    std::shared_ptr<video_receive::Output> output;
    {
        std::lock_guard lock(outputs_mutex_);
        auto found = outputs_.find(user);
        if (found == outputs_.end()) return std::nullopt;
        // The copied pointer keeps the slot alive if remove runs before the picture is read below.
        output = found->second;
        if (const auto request = preview_requests_.find(user); request != preview_requests_.end())
            request->second->store(true);
    }
    return output->latest();
}

void CameraFeeds::remove(uint64_t user) {
    std::lock_guard lock(outputs_mutex_);
    outputs_.erase(user);
    preview_requests_.erase(user);
}

bool CameraUpdates::offer(std::shared_ptr<screen::Worker> worker) {
    std::lock_guard lock(mutex_);
    if (closed_) return false;
    // A newer offer replaces one not yet taken. A null worker still fills `pending_`, so "camera
    // off" differs from "no change".
    current_ = worker;
    pending_ = std::move(worker);
    return true;
}

std::optional<std::shared_ptr<screen::Worker>> CameraUpdates::take() {
    std::lock_guard lock(mutex_);
    return std::exchange(pending_, std::nullopt);
}

void CameraUpdates::close() {
    // Declared outside the lock, so a worker released here is destroyed after the mutex is free.
    std::optional<std::shared_ptr<screen::Worker>> dropped;
    std::shared_ptr<screen::Worker> last;
    {
        std::lock_guard lock(mutex_);
        closed_ = true;
        dropped = std::exchange(pending_, std::nullopt);
        last = std::move(current_);
    }
    if (last) last->stop = true;
}

}  // namespace voice
