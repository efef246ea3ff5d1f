#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <utility>

namespace util {

// A channel where the latest value wins: publishing replaces what the reader
// has not taken yet, so a slow reader only ever sees the newest state.
template <typename T>
class LatestValue {
public:
    // Replaces the pending value and wakes a waiting reader. Ignored once closed.
    void publish(T value) {
        {
            std::lock_guard lock(mutex_);
            if (closed_) return;
            value_ = std::move(value);
            ++version_;
        }
        changed_.notify_all();
    }

    // The value published since the last take, if any.
    std::optional<T> take() {
        std::lock_guard lock(mutex_);
        return take_locked();
    }

    // Waits up to `timeout` for a value newer than the last take. Returns none
    // on time-out, or at once when the channel is closed and nothing is pending.
    template <typename Rep, typename Period>
    std::optional<T> wait_take(std::chrono::duration<Rep, Period> timeout) {
        std::unique_lock lock(mutex_);
        changed_.wait_for(lock, timeout, [&] { return version_ != taken_version_ || closed_; });
        return take_locked();
    }

    // A copy of the newest value ever published, taken or not.
    std::optional<T> peek() const {
        std::lock_guard lock(mutex_);
        return value_;
    }

    void close() {
        {
            std::lock_guard lock(mutex_);
            closed_ = true;
        }
        changed_.notify_all();
    }

    bool closed() const {
        std::lock_guard lock(mutex_);
        return closed_;
    }

private:
    std::optional<T> take_locked() {
        if (version_ == taken_version_) return std::nullopt;
        taken_version_ = version_;
        return value_;
    }

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::optional<T> value_;
    std::uint64_t version_ = 0;
    std::uint64_t taken_version_ = 0;
    bool closed_ = false;
};

}  // namespace util
