#include "voice/video/worker.hpp"

namespace voice::screen {

EncodedFrames::Sent EncodedFrames::try_send(EncodedFrame frame) {
    std::function<void()> wake;
    {
        std::lock_guard lock(mutex_);
        if (closed_) return Sent::closed;
        if (frames_.size() >= capacity_) return Sent::full;
        frames_.push_back(std::move(frame));
        wake = wake_;
    }
    if (wake) wake();
    return Sent::queued;
}

std::optional<EncodedFrame> EncodedFrames::try_receive() {
    std::lock_guard lock(mutex_);
    if (frames_.empty()) return std::nullopt;
    EncodedFrame frame = std::move(frames_.front());
    frames_.pop_front();
    return frame;
}

bool EncodedFrames::closed() const {
    std::lock_guard lock(mutex_);
    return closed_ && frames_.empty();
}

bool EncodedFrames::has_room() const {
    std::lock_guard lock(mutex_);
    return !closed_ && frames_.size() < capacity_;
}

void EncodedFrames::close() {
    std::function<void()> wake;
    {
        std::lock_guard lock(mutex_);
        closed_ = true;
        wake = wake_;
    }
    if (wake) wake();
}

void EncodedFrames::set_waker(std::function<void()> wake) {
    std::lock_guard lock(mutex_);
    wake_ = std::move(wake);
}

void ErrorSlot::set(std::string text) {
    std::lock_guard lock(mutex_);
    if (!text_) text_ = std::move(text);
}

std::optional<std::string> ErrorSlot::get() const {
    std::lock_guard lock(mutex_);
    return text_;
}

}  // namespace voice::screen
