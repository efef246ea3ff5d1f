#pragma once
// A queue with a capacity over the program's queue: web view handlers push
// without waiting (an item that finds it full is dropped), the frame drains.

#include <atomic>
#include <cstddef>
#include <memory>
#include <optional>

#include "util/queue.hpp"

namespace kestrava::login {

template <class T>
class BoundedQueue {
public:
    explicit BoundedQueue(std::size_t capacity) : capacity_(capacity) {}

    // False when full (the item is dropped).
    bool push(T item) {
        if (count_.fetch_add(1) >= capacity_) {
            count_.fetch_sub(1);
            return false;
        }
        queue_.push(std::move(item));
        return true;
    }

    std::optional<T> try_pop() {
        auto taken = queue_.try_pop();
        if (taken.item) count_.fetch_sub(1);
        return std::move(taken.item);
    }

private:
    const std::size_t capacity_;
    std::atomic<std::size_t> count_{0};
    util::Queue<T> queue_;
};

}  // namespace kestrava::login
