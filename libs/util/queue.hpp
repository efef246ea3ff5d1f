#pragma once
// The program's one cross-thread queue: unbounded, any number of senders on
// any thread, one receiver. Sending never blocks; once the queue is closed,
// what is sent is dropped. The receiver takes one item, or everything at once
// (one swap under the lock), and learns of arrivals through one wake-up it
// registers (util/queue_wait.hpp turns that into an awaitable receive).

#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <utility>

namespace util {

template <class T>
class Queue {
public:
    Queue() = default;
    Queue(const Queue&) = delete;
    Queue& operator=(const Queue&) = delete;

    // False when the queue was closed and the item dropped.
    bool push(T item) {
        std::lock_guard lock(mutex_);
        if (closed_) return false;
        items_.push_back(std::move(item));
        if (wake_) wake_();
        return true;
    }

    // What was queued before stays to be taken. Only the first close wakes
    // the receiver, so once it has seen the close no wake-up runs again.
    void close() {
        std::lock_guard lock(mutex_);
        if (closed_) return;
        closed_ = true;
        if (wake_) wake_();
    }

    struct Taken {
        std::optional<T> item;  // none: empty, and closed when `closed`
        bool closed = false;
    };
    // Receiver only: the next item without waiting.
    Taken try_pop() {
        std::lock_guard lock(mutex_);
        if (items_.empty()) return {std::nullopt, closed_};
        Taken taken{std::move(items_.front()), false};
        items_.pop_front();
        return taken;
    }

    struct Drained {
        std::deque<T> items;
        bool closed = false;  // nothing more will come after these
    };
    // Receiver only: everything queued, without waiting.
    Drained drain() {
        Drained drained;
        std::lock_guard lock(mutex_);
        drained.items.swap(items_);
        drained.closed = closed_;
        return drained;
    }

    // Whether try_pop would give an item or report the close.
    bool ready() const {
        std::lock_guard lock(mutex_);
        return !items_.empty() || closed_;
    }

    // Receiver only: `wake` runs on the sender's thread, under the queue's
    // lock, after each push and on the close; it must only hand a wake-up to
    // the receiver (post to its executor, say). It stays registered until the
    // guard goes; once the guard's destructor returns, it no longer runs. The
    // queue must outlive the guard.
    class WakeGuard {
    public:
        WakeGuard(WakeGuard&& other) noexcept : queue_(std::exchange(other.queue_, nullptr)) {}
        WakeGuard& operator=(WakeGuard&&) = delete;
        ~WakeGuard() {
            if (!queue_) return;
            std::lock_guard lock(queue_->mutex_);
            queue_->wake_ = nullptr;
        }

    private:
        friend class Queue;
        explicit WakeGuard(Queue* queue) : queue_(queue) {}
        Queue* queue_;
    };
    [[nodiscard]] WakeGuard on_arrival(std::function<void()> wake) {
        std::lock_guard lock(mutex_);
        wake_ = std::move(wake);
        return WakeGuard(this);
    }

private:
    mutable std::mutex mutex_;
    std::deque<T> items_;
    bool closed_ = false;
    std::function<void()> wake_;
};

}  // namespace util
