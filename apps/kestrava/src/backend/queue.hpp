#pragma once
// An unbounded queue with any number of senders on any thread and one
// receiver on the network thread. Sending never blocks; once the queue is
// closed, what is sent is dropped.

#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

namespace kestrava::backend {

template <class T>
class Queue {
public:
    // False when the queue was closed and the item dropped.
    bool push(T item) {
        std::lock_guard lock(mutex_);
        if (closed_) return false;
        items_.push_back(std::move(item));
        if (wake_) wake_();
        return true;
    }

    // What was queued before stays to be taken.
    void close() {
        std::lock_guard lock(mutex_);
        closed_ = true;
        if (wake_) wake_();
    }

    struct Taken {
        std::optional<T> item;  // none: empty, or closed when `closed`
        bool closed = false;
    };
    Taken try_pop() {
        std::lock_guard lock(mutex_);
        if (items_.empty()) return {std::nullopt, closed_};
        Taken taken{std::move(items_.front()), false};
        items_.pop_front();
        return taken;
    }

    // Receiver only: runs on the sender's thread, under the queue's lock, after
    // each push and on close; it must only hand a wake-up to the receiver.
    // Once set_wake returns, the previous wake-up is no longer running.
    void set_wake(std::function<void()> wake) {
        std::lock_guard lock(mutex_);
        wake_ = std::move(wake);
    }

private:
    std::mutex mutex_;
    std::deque<T> items_;
    bool closed_ = false;
    std::function<void()> wake_;
};

}  // namespace kestrava::backend
