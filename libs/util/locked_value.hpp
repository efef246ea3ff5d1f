#pragma once
// A value shared between threads behind a reader-writer lock: readers take a
// copy, writers replace it. The one such cell of the program.

#include <mutex>
#include <shared_mutex>
#include <utility>

namespace util {

template <class T>
class LockedValue {
public:
    LockedValue() = default;
    explicit LockedValue(T value) : value_(std::move(value)) {}
    LockedValue(const LockedValue&) = delete;
    LockedValue& operator=(const LockedValue&) = delete;

    T get() const {
        std::shared_lock lock(mutex_);
        return value_;
    }

    // The old value is freed after the lock is released.
    void set(T value) {
        {
            std::unique_lock lock(mutex_);
            std::swap(value_, value);
        }
    }

    // Runs `read` on the value under the shared lock; for readers that need
    // less than a copy.
    template <class Read>
    auto read(Read&& read) const {
        std::shared_lock lock(mutex_);
        return std::forward<Read>(read)(std::as_const(value_));
    }

private:
    mutable std::shared_mutex mutex_;
    T value_{};
};

}  // namespace util
