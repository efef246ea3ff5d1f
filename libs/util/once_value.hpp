#pragma once

#include <atomic>
#include <mutex>
#include <optional>
#include <utility>

namespace util {

// A value set at most once and then read from any thread without locking.
template <typename T>
class OnceValue {
public:
    OnceValue() = default;
    OnceValue(const OnceValue&) = delete;
    OnceValue& operator=(const OnceValue&) = delete;

    // The value, or nullptr while it has not been set.
    const T* get() const {
        return ready_.load(std::memory_order_acquire) ? &*value_ : nullptr;
    }

    // Stores the value when none is set yet; false when one already was.
    bool set(T value) {
        bool stored = false;
        get_or_init([&] {
            stored = true;
            return std::move(value);
        });
        return stored;
    }

    // The value, computing it with `make` on the first call. Concurrent first
    // callers wait for the one that computes it.
    template <typename Make>
    const T& get_or_init(Make&& make) {
        if (auto* value = get()) return *value;
        std::lock_guard lock(mutex_);
        if (!ready_.load(std::memory_order_relaxed)) {
            value_.emplace(std::forward<Make>(make)());
            ready_.store(true, std::memory_order_release);
        }
        return *value_;
    }

private:
    std::mutex mutex_;
    std::atomic<bool> ready_{false};
    std::optional<T> value_;
};

}  // namespace util
