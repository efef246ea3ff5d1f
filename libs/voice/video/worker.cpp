/*
 * Keeps a worker's first error under a mutex; reading copies it and leaves it set.
 */
#include "voice/video/worker.hpp"

namespace voice::screen {

void ErrorSlot::set(std::string text) {
    std::lock_guard lock(mutex_);
    if (!text_) text_ = std::move(text);
}

std::optional<std::string> ErrorSlot::get() const {
    std::lock_guard lock(mutex_);
    return text_;
}

}  // namespace voice::screen
